// The data check's layout findings: one change to a copy of the pack per case, named by
// the check.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DataCheck.h"

namespace {

namespace fs = std::filesystem;

// Read in binary, so that writing the text back restores the file byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Searches depth first and tests a widget before its children, so of several widgets with one name
// it gives the first on that path. The pointer leads into the document and is good only as long as
// that part of the document stays as it is. Values that are not objects, and widgets without a
// children array, end the search on their branch.
rapidjson::Value* FindWidget(rapidjson::Value& w, const std::string& name) {
    if (!w.IsObject()) return nullptr;
    auto n = w.FindMember("name");
    if (n != w.MemberEnd() && n->value.IsString() && name == n->value.GetString()) return &w;
    auto c = w.FindMember("children");
    if (c == w.MemberEnd() || !c->value.IsArray()) return nullptr;
    for (auto& child : c->value.GetArray()) {
        if (rapidjson::Value* f = FindWidget(child, name)) return f;
    }
    return nullptr;
}

// Each test works on its own copy of the game's resources in a new temporary directory, so the
// edits do not touch the real pack.
class LayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/velmora-layoutcheck-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::copy(GAME_RESOURCES, root_, fs::copy_options::recursive);
    }
    void TearDown() override {
        // With an error code the removal reports a failure here instead of throwing out of the
        // tear-down.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Checks the directory as it is on disk now, so an edit has to be written and closed before
    // this is called.
    datacheck::Report Run() {
        datacheck::Options o;
        o.root = root_.string();
        return datacheck::Check(o);
    }
    // Sets one key of the first widget of that name; gives the file's old text.
    std::string Edit(const std::string& file, const std::string& widget, const std::string& key, const std::string& json) {
        // Kept as text because the writer below lays the JSON out anew; only this string can bring
        // the old file back exactly.
        std::string pristine = ReadText(root_ / file);
        rapidjson::Document doc;
        doc.Parse(pristine.c_str());
        rapidjson::Value* w = FindWidget(doc["root"], widget);
        // Not an ASSERT, which works only in functions returning void. The return below leaves the
        // file unchanged, and the failure is already recorded.
        EXPECT_NE(w, nullptr) << file << ": " << widget;
        if (!w) return pristine;
        // The parsed value uses the document's allocator, so its memory lives as long as the
        // document it goes into.
        rapidjson::Document value(&doc.GetAllocator());
        value.Parse(json.c_str());
        // A key the widget already has is overwritten; a missing one is added, which lets a case
        // set something the file leaves at its default.
        auto m = w->FindMember(key.c_str());
        if (m != w->MemberEnd()) {
            m->value.CopyFrom(value, doc.GetAllocator());
        } else {
            // The key is copied into the document's memory, since the characters belong to the
            // caller's string.
            w->AddMember(rapidjson::Value(key.c_str(), doc.GetAllocator()), rapidjson::Value(value, doc.GetAllocator()),
                         doc.GetAllocator());
        }
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the next check reads the file.
        std::ofstream(root_ / file, std::ios::binary) << out.GetString();
        return pristine;
    }
    fs::path root_;
};

// Goes through the cases on one copy of the pack: edit one key, run the check, look for the
// finding, put the old text back. A case asks only that its finding is among those reported, as
// one change may well cause others too.
TEST_F(LayoutCheckTest, EachLayoutFaultIsNamed) {
    struct Case {
        const char* file;
        const char* widget;
        const char* key;
        const char* json;
        // The rule's id and a part of its message. Both are needed, because several cases share an
        // id and only the text tells which fault was found.
        const char* id;
        const char* fragment;
    };
    // The page case in numbers: pages are 768 wide and a picture may stand from 40 to 600 on its
    // page, so page 1 runs from 768 + 40 = 808 to 768 + 600 = 1368, and x 100 is outside it.
    const Case cases[] = {
        {"ui/layout_home.json", "Button_start", "name", "\"Button_begin\"", "L2",
         "layout_home.json root Button_start: no direct child \"Button_start\" (Button)"},
        {"ui/layout_play_menu.json", "Panel_touch", "touchEnabled", "true", "L3", "Panel_touch touchEnabled: must be false"},
        {"ui/layout_menu_frame.json", "Layer_menu_frame", "touchEnabled", "true", "L3", "root touchEnabled: must be false"},
        {"ui/layout_pass.json", "ImageView_bg", "anchor", "[0, 0]", "L4", "root/ImageView_bg anchor: must be (0.5, 0.5)"},
        {"ui/layout_play_menu.json", "Image_huasa", "children", "[]", "L5",
         "Panel_spa_items/Image_huasa children: an item picture needs its image \"Image_pass\""},
        {"ui/layout_play_menu.json", "Image_jutou", "position", "[100, 90]", "L5", "x 100 is off page 1 (808 ... 1368)"},
        {"ui/layout_play_menu.json", "Panel_spa_items", "scale", "[0.5, 0.5]", "L5", "must be unscaled and unrotated"},
        {"ui/layout_play_area.json", "Image_juyou", "picture", R"({"file": "target_044.png", "kind": "frame"})", "L6",
         "Image_juyou picture: a painted target shows a picture file"},
        {"ui/layout_play_area.json", "Image_dou_1", "position", "[600, 500]", "L6",
         "Image_dou_1 position: the target image must lie inside its heroine"},
        {"ui/layout_play_area.json", "Image_toufa", "position", "[260, 590]", "L6",
         "Panel_dress_up/Image_role/Image_toufa position: a copy needs its source's size, anchor and position"},
        {"ui/layout_play_area.json", "Image_yanxian", "anchor", "[0, 0]", "L6", "an overlay board needs anchor (0.5, 0.5)"},
        {"ui/layout_play_menu.json", "Image_qudou", "tag", "20000", "L7", "20000 is a tag the code looks for as a child"},
        {"ui/layout_play_menu.json", "Image_template", "position", "[200, 640]", "L8", "its x must lie over the scroll view"},
        {"ui/layout_snapshot.json", "Panel_photo", "position", "[300, 480]", "L8", "its origin must be at Image_bg's anchor"},
        {"ui/layout_loading.json", "Panel_loading", "size", "[640, 960]", "L9", "a modal panel should cover 1024 x 1536"},
        {"ui/layout_logo.json", "Layer_logo", "background", R"({"image": {"file": "gift_icon.png", "kind": "frame"}})",
         "F5", "shows the frame \"gift_icon.png\": this layout is built before the atlases"},
        {"ui/layout_message_box.json", "Image_rate_star", "picture", R"({"file": "none_such.png", "kind": "file"})", "F1",
         "names picture file \"none_such.png\", which does not exist"},
        {"ui/layout_home.json", "Image_gift", "picture", R"({"file": "none_such.png", "kind": "frame"})", "F4",
         "frame \"none_such.png\" is in no loaded atlas"},
        {"Minigames/Mini_Game_Fishing.json", "Image_Sea", "anchor", "[0.5, 0.5]", "L4", "Image_Sea anchor: must be (0, 0)"},
        {"Minigames/Mini_UI_List.json", "Item_2", "name", "\"Item_1\"", "L2", "names must be unique in the file"},
        {"Minigames/Mini_Game_Pause.json", "Img_Title", "picture", R"({"file": "gift_icon.png", "kind": "frame"})", "F5",
         "this layout is built before the atlases"},
    };
    // The untouched copy must give no findings, or a case could pass on a fault that was there
    // before its edit.
    ASSERT_EQ(Run().findings.size(), 0u);
    for (const Case& c : cases) {
        std::string pristine = Edit(c.file, c.widget, c.key, c.json);
        datacheck::Report report = Run();
        EXPECT_TRUE(report.Has(c.id, c.fragment)) << c.file << " " << c.widget << "." << c.key << ": expected " << c.id
                                                   << " \"" << c.fragment << "\"";
        // Prints what the check did report, so that a changed wording can be told from a rule that
        // did not fire.
        if (!report.Has(c.id, c.fragment)) {
            for (const datacheck::Finding& f : report.findings) std::cout << "  " << datacheck::FormatFinding(f) << "\n";
        }
        // Restored before the next case; otherwise the faults would pile up and a later case could
        // match an earlier one's finding.
        std::ofstream(root_ / c.file, std::ios::binary) << pristine;
    }
    // Shows that each edit was undone and that the cases ran independently.
    EXPECT_EQ(Run().findings.size(), 0u);
}

}  // namespace
