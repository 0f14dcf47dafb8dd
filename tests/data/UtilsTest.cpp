/*
 * Checks the text helpers that turn table cells into numbers, points, rectangles and lists, and
 * integer lists back into text. The parsers are lenient: malformed or null input gives zeros or an
 * empty list instead of an error. The number lists are held to the same reading as the string
 * splitter followed by the single-number parsers, so a change to one side must be matched on the
 * other.
 */
#include <gtest/gtest.h>

#include <climits>

#include "KVData/Utils.h"

namespace {

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

TEST(UtilsTest, Numbers) {
    struct Case {
        const char* text;
        int i;
        float f;
    };
    // Parsing skips leading spaces and stops at the first character that does not fit, so "12abc"
    // gives 12. Integers beyond the int range are clamped to its ends, while the float keeps the
    // magnitude.
    const Case cases[] = {
        {"12", 12, 12.0f},       {"-3", -3, -3.0f},      {"12abc", 12, 12.0f},
        {"3.7", 3, 3.7f},        {"  42", 42, 42.0f},    {"+5", 5, 5.0f},
        {"0.5", 0, 0.5f},        {"", 0, 0.0f},          {"word", 0, 0.0f},
        {"99999999999", INT_MAX, 99999999999.0f},       {"-99999999999", INT_MIN, -99999999999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::toInt(c.text), c.i);
        EXPECT_FLOAT_EQ(Utils::toFloat(c.text), c.f);
    }
    EXPECT_EQ(Utils::toInt(nullptr), 0);
    EXPECT_EQ(Utils::toFloat(nullptr), 0.0f);
}

TEST(UtilsTest, PointsAndRectangles) {
    struct PointCase {
        const char* text;
        engine::Vec2 p;
    };
    // Braces are required, so "5,6" gives the origin. A missing second coordinate is 0.
    const PointCase points[] = {
        {"{10,-20.5}", {10, -20.5f}}, {"{5}", {5, 0}}, {"5,6", {0, 0}}, {"{ 1, 2}", {1, 2}}, {"", {0, 0}},
    };
    for (const PointCase& c : points) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::toPoint(c.text), c.p);
    }
    EXPECT_EQ(Utils::toPoint(nullptr), engine::Vec2(0, 0));

    struct RectCase {
        const char* text;
        engine::Rect r;
    };
    // Missing sizes are 0 and missing braces give an empty rectangle, as with the points.
    const RectCase rects[] = {
        {"{1,2,3,4}", {1, 2, 3, 4}},
        {"{1,2}", {1, 2, 0, 0}},
        {"{0,0,100,50}", {0, 0, 100, 50}},
        {"1,2,3,4", {0, 0, 0, 0}},
    };
    for (const RectCase& c : rects) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::toRect(c.text), c.r);
    }
    EXPECT_EQ(Utils::toRect(nullptr), engine::Rect::ZERO);
}

TEST(UtilsTest, InvertedFlagAndIntegerText) {
    // The flag is inverted: 0 is true, and other values, negative ones included, are false.
    EXPECT_TRUE(Utils::toBoolFromInt(0));
    EXPECT_FALSE(Utils::toBoolFromInt(1));
    EXPECT_FALSE(Utils::toBoolFromInt(-1));
    EXPECT_EQ(Utils::toStringFromInt(-12), "-12");
    EXPECT_EQ(Utils::toStringFromInt(0), "0");
}

TEST(UtilsTest, Lists) {
    struct Case {
        const char* text;
        const char* separator;
        Strings elements;
    };
    // The text is read from the opening brace to the first closing one, or to the end if there is
    // none. Empty elements between or after separators are kept, yet "{}" has no elements at all.
    // Spaces stay in the strings, and a separator may be longer than one character.
    const Case cases[] = {
        {"{3,4,7}", ",", {"3", "4", "7"}},
        {"{}", ",", {}},
        {"", ",", {}},
        {"{4}", ",", {"4"}},
        {"{4,5}tail", ",", {"4", "5"}},
        {"{4,5", ",", {"4", "5"}},
        {"{1,,3}", ",", {"1", "", "3"}},
        {"{1,2,}", ",", {"1", "2", ""}},
        {"{ 7}", ",", {" 7"}},
        {"{a;b}", ";", {"a", "b"}},
        {"{a::b}", "::", {"a", "b"}},
        {"{", ",", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::SplitString(c.text, c.separator), c.elements);
    }
    EXPECT_EQ(Utils::SplitStringToInt("{3,-4,7}", ","), (Ints{3, -4, 7}));
    EXPECT_EQ(Utils::SplitStringToFloat("{0.5,2}", ","), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(Utils::SplitStringToInt("{ 7,8}", ","), (Ints{7, 8}));
}

// The number lists read each element the way toInt and toFloat read its text alone.
TEST(UtilsTest, NumberListsReadEachElementLikeItsOwnText) {
    // These cells tempt a parser that reads in place to run past an element: split on ".",
    // "1.5.2." is 1, 5, 2 and an empty element, so 1.5 must not appear.
    const std::pair<const char*, const char*> cells[] = {
        {"{+5,-0,007,-,x1,1x,,2147483648,-99999999999, -3,1234567890,123456789,-123456789}", ","},
        {"{1,,,2,,}", ",,"}, {"{1::2:3::}", "::"}, {"{1.5.2.}", "."}, {"{0x10,1e3,-.5,inf}", ","},
        {"{12345678901234567890123456789012345678901234567890123456789012345678901234567890}", ","},
    };
    for (const auto& [text, separator] : cells) {
        SCOPED_TRACE(text);
        Ints ints;
        std::vector<float> floats;
        for (const std::string& e : Utils::SplitString(text, separator)) {
            ints.push_back(Utils::toInt(e.c_str()));
            floats.push_back(Utils::toFloat(e.c_str()));
        }
        EXPECT_EQ(Utils::SplitStringToInt(text, separator), ints);
        // The vectors are compared exactly, so both routes must round alike.
        EXPECT_EQ(Utils::SplitStringToFloat(text, separator), floats);
    }
    for (const char* rows : {"[{1,+2, 3}.{}.{x}.{-7,}.5.{9]", "[{1}..{2}]", "[.]"}) {
        SCOPED_TRACE(rows);
        std::vector<Ints> expected;
        for (const Strings& row : Utils::SplitString2d(rows, ".")) {
            Ints values;
            for (const std::string& e : row) values.push_back(Utils::toInt(e.c_str()));
            expected.push_back(values);
        }
        EXPECT_EQ(Utils::SplitString2dToInt(rows, "."), expected);
    }
}

TEST(UtilsTest, ListsOfRows) {
    struct Case {
        const char* text;
        std::vector<Ints> rows;
    };
    // An empty row is kept, but "[]" has no rows. Text after the closing bracket is ignored, and a
    // missing bracket is accepted.
    const Case cases[] = {
        {"[{62,1}.{63,5,6}]", {{62, 1}, {63, 5, 6}}},
        {"[{1,2}.{3}]", {{1, 2}, {3}}},
        {"[{1,2}.{}]", {{1, 2}, {}}},
        {"[]", {}},
        {"", {}},
        {"[{5}", {{5}}},
        {"[{5}]{6}", {{5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::SplitString2dToInt(c.text, "."), c.rows);
    }
    EXPECT_EQ(Utils::SplitString2d("[{a,b}.{c}]", "."), (std::vector<Strings>{{"a", "b"}, {"c"}}));
}

TEST(UtilsTest, IntListTextRoundTrips) {
    Ints values{3, 10, 7};
    EXPECT_EQ(Utils::IntToSplitString(values, ","), "{3,10,7}");
    // The written text uses commas whatever separator is passed, so it has to be split on a comma.
    EXPECT_EQ(Utils::IntToSplitString(values, ";"), "{3,10,7}");
    Ints none;
    EXPECT_EQ(Utils::IntToSplitString(none, ","), "{}");

    // The unlock record can be longer than a table cell: it is read whole.
    Ints all;
    for (int i = 1; i <= 169; ++i) all.push_back(i);
    std::string text = Utils::IntToSplitString(all, ",");
    // 9 + 180 + 210 digits, 168 commas and 2 braces make 569.
    EXPECT_EQ(text.size(), 569u);
    EXPECT_EQ(Utils::SplitStringToInt(text, ","), all);
}

}  // namespace
