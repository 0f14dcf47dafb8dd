// Property lists and the atlases read from them.
#include <fstream>

#include "GLFixture.h"
#include "engine/render/Plist.h"
#include "engine/render/Sprite.h"
#include "engine/testing/LogCapture.h"

using namespace engine;
using rendertest::FilesTest;
using rendertest::GLTest;
using rendertest::near;
using rendertest::Pixel;

namespace {

// The body goes in verbatim, with no escaping or balancing, so callers can pass broken markup or
// an empty string and still get the plist shell around it.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

}  // namespace

// Parses one document that holds every supported element, then reads it back through the typed
// accessors, including reads of the wrong kind.
TEST(Plist, ParsesEveryValueKind) {
    PlistValue root;
    std::string error;
    // The spaces around -12 and the line break inside the data element must be tolerated, while
    // the spaces inside the string element are content and must survive.
    ASSERT_TRUE(parsePlist(wrap("<dict>"
                                "<key>name</key><string> padded </string>"
                                "<key>count</key><integer> -12 </integer>"
                                "<key>big</key><integer>9007199254740993</integer>"
                                "<key>ratio</key><real>0.25</real>"
                                "<key>on</key><true/><key>off</key><false/>"
                                "<key>blob</key><data>aGk=\n</data>"
                                "<key>list</key><array><integer>1</integer><dict/><string/></array>"
                                "<key>count</key><integer>7</integer>"
                                "</dict>"),
                           root, &error))
        << error;
    ASSERT_TRUE(root.isDict());
    // Nine keys are written but count appears twice, so eight entries remain: name, count, big,
    // ratio, on, off, blob, list.
    EXPECT_EQ(root.size(), 8u);  // the repeated key keeps its first place
    EXPECT_EQ(root.entries()[1].first, "count");
    EXPECT_EQ(root.find("count")->asInteger(), 7);  // and its last value
    EXPECT_EQ(root.find("name")->asString(), " padded ");
    // This is 2^53 + 1, which a double cannot hold, so the check fails if integers pass through
    // floating point on the way in or out.
    EXPECT_EQ(root.find("big")->asInteger(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(root.find("ratio")->asReal(), 0.25);
    EXPECT_EQ(root.find("ratio")->asInteger(), 0);
    EXPECT_DOUBLE_EQ(root.find("count")->asReal(), 7.0);  // integers read as reals
    EXPECT_TRUE(root.find("on")->asBool());
    // The fallback is true here, so a false result can only be the stored value and not the
    // default.
    EXPECT_FALSE(root.find("off")->asBool(true));
    EXPECT_EQ(root.find("blob")->asData(), (std::vector<uint8_t>{'h', 'i'}));
    const PlistValue* list = root.find("list");
    ASSERT_TRUE(list && list->isArray());
    EXPECT_EQ(list->items().size(), 3u);
    EXPECT_TRUE(list->items()[1].isDict());
    EXPECT_EQ(list->items()[2].asString(), "");
    // Wrong kinds give the defaults.
    EXPECT_EQ(root.find("name")->asInteger(5), 5);
    EXPECT_EQ(root.find("count")->asString(), "");
    EXPECT_EQ(root.find("missing"), nullptr);
    // A lookup by key on an array gives null, just like a missing key on a dict, so callers need
    // only one check.
    EXPECT_EQ(list->find("x"), nullptr);
}

// Each case must fail with a message containing the given text. Paths are built from dict keys and
// array indexes, so "/a/0" is the first item of the array under key a.
TEST(Plist, MalformedInputIsRefusedWithTheElementPath) {
    struct Case {
        std::string xml;
        const char* error;
    };
    // The 300 levels are opened and closed evenly, so this input is well-formed XML and is refused
    // for its nesting alone.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    // The integer 99999999999999999999 is about 1e20, beyond the 64-bit limit of about 9.2e18, and
    // 1e999 is beyond the range of a double. Both must be errors, not clamped values.
    const Case cases[] = {
        {"<plist><dict>", "malformed XML"},
        {"", "malformed XML"},
        {wrap(""), "no value"},
        {wrap("<dict><key>a</key><integer>12x</integer></dict>"), "/a: bad integer"},
        {wrap("<dict><key>a</key><integer>99999999999999999999</integer></dict>"), "/a: bad integer"},
        {wrap("<dict><key>a</key><real>nan</real></dict>"), "/a: bad real"},
        {wrap("<dict><key>a</key><real>1e999</real></dict>"), "/a: bad real"},
        {wrap("<dict><key>a</key><array><data>@@@@</data></array></dict>"), "/a/0: bad base64"},
        {wrap("<dict><key>a</key><dict><key>b</key><date>x</date></dict></dict>"), "/a/b: unknown element <date>"},
        {wrap("<dict><key>a</key></dict>"), "/a: key without a value"},
        {wrap("<dict><string>a</string></dict>"), "<string> where a <key> belongs"},
        {wrap(deep), "deep"},
    };
    for (const Case& c : cases) {
        // The cut to 80 characters matters for the nested case, whose text runs to more than 4500.
        SCOPED_TRACE(c.xml.substr(0, 80));
        // The output starts with a recognisable value, so a parser that cleared it or filled in
        // part of it before failing would be caught.
        PlistValue v = PlistValue::makeInteger(42);
        std::string error;
        EXPECT_FALSE(parsePlist(c.xml, v, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(v.asInteger(), 42);  // untouched on failure
    }
}

TEST_F(FilesTest, AtlasFramesOfFormatsTwoAndThree) {
    auto* cache = FrameCache::getInstance();
    // The capture has to exist before the load, because the type complaints are logged while the
    // frames are being read.
    engine::testing::LogCapture logs;
    ASSERT_TRUE(cache->addFromPlist("atlas.plist"));
    // Wrong types are logged with their key path and read as 0.
    EXPECT_TRUE(logs.contains("atlas atlas.plist: frames/bad.png/frame is not a rect"));
    EXPECT_TRUE(logs.contains("frames/bad.png/rotated is not a bool"));

    // The frame pointer is kept so that the later load can be checked for identity, not just for
    // equal contents.
    SpriteFrame* red = cache->frame("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->rect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(red->texture()->path(), ENGINE_FIXTURES "/render/atlas.png");
    SpriteFrame* turned = cache->frame("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->rotated());
    SpriteFrame* trimmed = cache->frame("trimmed.png");
    EXPECT_EQ(trimmed->offset(), Vec2(1, -1));
    EXPECT_EQ(trimmed->originalSize(), Size(6, 6));
    // A frame with a bad rect is still registered, with an empty rect; one bad entry does not sink
    // the atlas.
    EXPECT_EQ(cache->frame("bad.png")->rect(), Rect());

    // Once per path: a second load keeps the frames it made.
    EXPECT_TRUE(cache->addFromPlist(ENGINE_FIXTURES "/render/atlas.plist"));
    // The first load used a relative name and the second the full path. Getting the same pointer
    // back shows that both resolve to one atlas.
    EXPECT_EQ(cache->frame("red.png"), red);

    // Format 3, texture named after the plist.
    ASSERT_TRUE(cache->addFromPlist("atlas3.plist"));
    EXPECT_EQ(cache->frame("green3.png")->rect(), Rect(0, 4, 4, 4));
    EXPECT_EQ(cache->frame("green3.png")->texture()->path(), ENGINE_FIXTURES "/render/atlas3.png");

    // Removal takes out the frames of this atlas only; those from atlas3.plist stay in the cache.
    cache->removeFromPlist("atlas.plist");
    EXPECT_EQ(cache->frame("red.png"), nullptr);
    EXPECT_NE(cache->frame("green3.png"), nullptr);
    EXPECT_FALSE(cache->isLoaded("atlas.plist"));
}

TEST_F(FilesTest, AtlasesThatCannotBeUsedAreRefused) {
    // The temporary stream closes at the end of its statement, so the file is complete on disk
    // before its path is returned.
    auto write = [&](const std::string& name, const std::string& body) {
        std::ofstream(writable_ + name) << wrap(body);
        return writable_ + name;
    };
    struct Case {
        std::string file;
        const char* logged;
    };
    // The files are written while this array is initialised, before the first load. A missing
    // metadata dict reads as format 0, and an atlas that names no texture falls back to its own
    // name, hence notex.png. The unclosed dict in broken.plist clashes with the closing plist tag.
    const Case cases[] = {
        {"none.plist", "atlas: cannot find none.plist"},
        {write("v1.plist", "<dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
                           "<integer>1</integer></dict></dict>"),
         "metadata/format 1 is not 2 or 3; refused"},
        {write("nometa.plist", "<dict><key>frames</key><dict/></dict>"), "metadata/format 0 is not 2 or 3"},
        {write("notex.plist", "<dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
                              "<integer>2</integer></dict></dict>"),
         "cannot load its texture notex.png"},
        {write("array.plist", "<array/>"), "the root is not a dict"},
        {write("broken.plist", "<dict><key>x</key>"), "plist: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh capture for each case keeps a message from an earlier one from satisfying the
        // check.
        engine::testing::LogCapture logs;
        EXPECT_FALSE(FrameCache::getInstance()->addFromPlist(c.file));
        EXPECT_TRUE(logs.contains(c.logged)) << (logs.lines().empty() ? "" : logs.lines().back());
    }
    EXPECT_EQ(FrameCache::getInstance()->count(), 0u);
}

TEST_F(GLTest, AnAtlasFrameDrawsOnlyItsRegion) {
    ASSERT_TRUE(FrameCache::getInstance()->addFromPlist("atlas.plist"));
    struct Case {
        const char* frame;
        Size size;
        // expected pixel (x, y from the bottom-left of the sprite) and colour
        int x, y;
        Pixel color;
    };
    const Case cases[] = {
        {"red.png", {4, 4}, 0, 0, {255, 0, 0, 255}},
        {"red.png", {4, 4}, 3, 3, {255, 0, 0, 255}},
        {"green.png", {4, 4}, 0, 3, {0, 255, 0, 255}},
        // stored turned counter-clockwise; drawn upright: top row yellow, bottom row blue
        {"turned.png", {4, 2}, 0, 1, {255, 255, 0, 255}},
        {"turned.png", {4, 2}, 3, 1, {255, 255, 0, 255}},
        {"turned.png", {4, 2}, 3, 0, {0, 0, 255, 255}},
        // trimmed 2 x 2 in a 6 x 6 original, offset (1, -1): occupies x 3..4, y 1..2
        {"trimmed.png", {6, 6}, 3, 1, {255, 0, 255, 255}},
        {"trimmed.png", {6, 6}, 4, 2, {255, 0, 255, 255}},
        {"trimmed.png", {6, 6}, 2, 2, {0, 0, 0, 0}},
        {"trimmed.png", {6, 6}, 3, 3, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Sprite* s = Sprite::createWithFrameName(c.frame);
        ASSERT_NE(s, nullptr);
        // The content size is that of the original picture, upright and untrimmed, which is why
        // trimmed.png reports 6 x 6 although only 2 x 2 pixels are stored.
        EXPECT_EQ(s->getContentSize(), c.size);
        // With the anchor at the bottom-left corner the sprite fills the target from its origin,
        // so the x and y of a case are target pixels. For trimmed.png the original's centre (3, 3)
        // plus the offset (1, -1) gives (4, 2), the centre of pixels 3..4 by 1..2.
        s->setAnchorPoint(Vec2(0, 0));
        auto px = render(s, int(c.size.width), int(c.size.height));
        // The tolerance is 0, so colour bleeding in from a neighbouring region of the atlas fails
        // the test.
        EXPECT_TRUE(near(at(px, int(c.size.width), c.x, c.y), c.color.r, c.color.g, c.color.b, c.color.a, 0));
    }
    // A sprite made from the frame a sprite shows shows the same image.
    Sprite* a = Sprite::createWithFrameName("turned.png");
    // The rotation has to travel with the frame, or the second sprite would draw the region as it
    // is stored.
    Sprite* b = Sprite::createWithFrame(a->spriteFrame());
    a->setAnchorPoint(Vec2(0, 0));
    b->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(render(a, 4, 2), render(b, 4, 2));
    EXPECT_EQ(glErrorFlag(), 0u);
}

// Atlases nested a million deep: refused with the file named, never a stack overflow.
TEST_F(FilesTest, AtlasNestedAMillionDeepIsRefusedNamingTheFile) {
    // The arrays are never closed, yet the expected message is about depth: parsing must stop at
    // the limit, long before it meets the mismatched end tag.
    std::string body = "<dict><key>frames</key>";
    for (int i = 0; i < 1000000; ++i) body += "<array>";
    const std::string path = writable_ + "deep.plist";
    std::ofstream(path) << wrap(body);
    engine::testing::LogCapture logs;
    EXPECT_FALSE(FrameCache::getInstance()->addFromPlist(path));
    EXPECT_TRUE(logs.contains("plist: " + path + ": malformed XML: Error=XML_ELEMENT_DEPTH_EXCEEDED"))
        << (logs.lines().empty() ? "" : logs.lines().front());
}
