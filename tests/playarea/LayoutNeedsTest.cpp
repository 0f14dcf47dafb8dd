// Every widget the play area looks up: the data check names it when it is missing, renamed,
// moved under another parent or of another kind.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "DataCheck.h"

namespace {

namespace fs = std::filesystem;
// Relative to the resource root, so it serves both to read the untouched layout and to write the
// edited one.
const char* const kFile = "ui/layout_play_area.json";

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A widget by its path of names below the root ("Panel_spa/Image_role").
rapidjson::Value* Find(rapidjson::Value& w, const std::string& path) {
    // For "Panel_spa/Image_role" the step is "Panel_spa" and "Image_role" is left for the
    // recursion. Without a slash cut is npos, and substr then takes the whole path as the last
    // step.
    const std::size_t cut = path.find('/');
    const std::string step = path.substr(0, cut);
    auto c = w.FindMember("children");
    if (c == w.MemberEnd() || !c->value.IsArray()) return nullptr;
    for (auto& child : c->value.GetArray()) {
        auto n = child.FindMember("name");
        // Children without a name are passed over. The first child of the right name decides: if
        // the rest of the path fails below it, later siblings of the same name are not tried.
        if (n == child.MemberEnd() || step != n->value.GetString()) continue;
        return cut == std::string::npos ? &child : Find(child, path.substr(cut + 1));
    }
    return nullptr;
}

// Works on a temporary copy of the game resources, so the edits don't touch the real ones. Each
// Edit starts from pristine_ and overwrites the layout file, which leaves one change in place at a
// time; Run then checks the whole copy.
class LayoutNeedsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/velmora-playarea-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::copy(GAME_RESOURCES, root_, fs::copy_options::recursive);
        pristine_ = ReadText(root_ / kFile);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure here instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    datacheck::Report Run() {
        datacheck::Options o;
        o.root = root_.string();
        return datacheck::Check(o);
    }
    // Sets one key of the widget at path (a fresh copy of the file each time).
    void Edit(const std::string& path, const std::string& key, const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(pristine_.c_str());
        rapidjson::Value* w = Find(doc["root"], path);
        ASSERT_NE(w, nullptr) << path;
        // Parsed with the document's allocator and then copied over the old value. The key must
        // already stand in the widget, since rapidjson's operator[] adds none.
        rapidjson::Document value(&doc.GetAllocator());
        value.Parse(json.c_str());
        (*w)[key.c_str()].CopyFrom(value, doc.GetAllocator());
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Run reads it.
        std::ofstream(root_ / kFile, std::ios::binary) << out.GetString();
    }
    fs::path root_;
    std::string pristine_;
};

TEST_F(LayoutNeedsTest, EachWidgetThePlayAreaLooksUpIsNamedWhenAbsent) {
    struct Case {
        const char* path;
        const char* key;
        const char* json;
        const char* fragment;
    };
    // A rename is reported under the parent that lost the child. The last case renames Image_yifu
    // to a name its sibling already has, and expects the duplicate to be reported.
    const Case cases[] = {
        {"Panel_spa", "name", "\"Panel_spa2\"", "root Panel_spa: no direct child \"Panel_spa\" (Panel)"},
        {"Panel_make_over", "kind", "\"ImageView\"", "root/Panel_make_over kind: must be a Panel"},
        {"Panel_dress_up/Image_role", "name", "\"Image_girl\"",
         "root/Panel_dress_up Image_role: no direct child \"Image_role\" (ImageView)"},
        {"Panel_dress_up/Image_shadow", "name", "\"Image_shade\"",
         "root/Panel_dress_up Image_shadow: no direct child \"Image_shadow\" (ImageView)"},
        {"Panel_spa/Image_role/Image_dou_3", "name", "\"Image_dou_8\"",
         "root/Panel_spa/Image_role Image_dou_3: no direct child \"Image_dou_3\" (ImageView)"},
        {"Panel_spa/Image_role/Image_xiangbo38", "name", "\"Image_xiangbo39\"",
         "Image_xiangbo38: no direct child \"Image_xiangbo38\" (ImageView)"},
        // A name that the makeover heroine also has is still needed under the dress-up one.
        {"Panel_dress_up/Image_role/Image_toufa", "name", "\"Image_toufa2\"",
         "root/Panel_dress_up/Image_role Image_toufa: no direct child \"Image_toufa\" (ImageView)"},
        {"Panel_make_over/Image_role/Image_yifu", "name", "\"Image_toushi\"",
         "root/Panel_make_over/Image_role Image_toushi: the name stands more than once under this parent"},
    };
    // The unedited copy must be free of errors, or a fragment found below could come from the pack
    // and not from the edit.
    ASSERT_EQ(Run().Count(datacheck::Severity::Error), 0u);
    for (const Case& c : cases) {
        Edit(c.path, c.key, c.json);
        const datacheck::Report report = Run();
        EXPECT_TRUE(report.Has("L2", c.fragment)) << c.path << "." << c.key << ": expected \"" << c.fragment << "\"";
        if (!report.Has("L2", c.fragment))
            for (const std::string& l : report.Lines(datacheck::Severity::Error)) std::cout << "  " << l << "\n";
    }
}

}  // namespace
