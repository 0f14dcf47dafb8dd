// The mini-games' files at their fixed paths: layouts searched by name through the whole
// tree, the atlases and armatures the games load themselves, the fish and number pictures.
#include <functional>
#include <set>

#include "PackFixture.h"
#include "engine/anim/ArmatureData.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Adds nothing to the pack fixture but a suite name. GoogleTest builds a new object of it for each
// test, so no member value passes from one test to the next.
class MinigameFilesTest : public packtest::PackTest {
};

// The order matters, because the tests pick entries by index: the wants table uses all eight, 5 to
// 7 also receive the shared top-bar widgets, and the field-size test loads 5 as the cat field, 6
// as the mouse field and 7 as the fishing field. An entry inserted in the middle shifts all of
// these.
const char* const kLayouts[] = {"Minigames/Mini_UI_Loading.json",   "Minigames/Mini_UI_List.json",
                                "Minigames/Mini_UI_Select.json",    "Minigames/Mini_Game_Pause.json",
                                "Minigames/Mini_Game_GameOver.json", "Minigames/Mini_Game_FindCat.json",
                                "Minigames/Mini_Game_HitMouse.json", "Minigames/Mini_Game_Fishing.json"};

// Widget, its kind ('P' panel, 'I' image, 'B' button, 'A' character-atlas label, 'L' list view)
// and, where the code places it from the window size, the anchor it relies on.
struct Want {
    const char* name;
    char kind;
    // A negative ax means the anchor is not checked. Zero cannot serve for that, as (0, 0) is an
    // anchor many rows ask for. Only ax is tested, so a row gives both values or neither.
    float ax = -1, ay = -1;
};

// A null node gives false for each kind, since dynamic_cast of null is null. An unknown letter
// also gives false, so a mistyped kind in the table fails the test instead of passing unnoticed.
bool IsKind(Node* n, char k) {
    switch (k) {
        case 'P': return dynamic_cast<Panel*>(n) && !dynamic_cast<ScrollView*>(n);
        case 'I': return dynamic_cast<ImageView*>(n) != nullptr;
        case 'B': return dynamic_cast<Button*>(n) != nullptr;
        case 'A': return dynamic_cast<TextAtlas*>(n) != nullptr;
        case 'L': return dynamic_cast<ListView*>(n) != nullptr;
        // Accepts either an image or a panel that does not scroll; Img_Center in the pause and
        // game-over layouts is looked up this way.
        case 'X': return dynamic_cast<ImageView*>(n) || (dynamic_cast<Panel*>(n) && !dynamic_cast<ScrollView*>(n));
    }
    return false;
}

TEST_F(MinigameFilesTest, LayoutsUsePictureFilesAndHoldUniquelyNamedWidgets) {
    // Built before any atlas of the module is loaded: frames would be missing.
    FrameCache::destroyInstance();
    // Widgets the three game layouts share; they are appended to those layouts' own lists below.
    const std::vector<Want> top = {{"Panel_Top", 'P', 0, 0}, {"Img_Bar_Bg", 'I', 0, 0}, {"Button_Pause", 'B', 0.5f, 0.5f},
                                   {"Label_Coin", 'A'}, {"Label_Target", 'A'}};
    // The keys are strings, so the later lookup by file compares the text of the path. A layout
    // added to kLayouts without a row here would get an empty list and be checked for its root and
    // unique names alone.
    std::map<std::string, std::vector<Want>> wants = {
        {kLayouts[0], {{"Image_Bg", 'I'}, {"Image_Loading", 'I'}, {"Image_Loading_Dot1", 'I'},
                       {"Image_Loading_Dot2", 'I'}, {"Image_Loading_Dot3", 'I'}}},
        {kLayouts[1], {{"Image_Bg", 'I'}, {"Image_CoinBg", 'I'}, {"Panel_Top", 'P', 0, 0},
                       {"Button_Close", 'B', 0.5f, 0.5f}, {"Image_Bar", 'I', 0, 0}, {"ListView_Items", 'L', 0, 0},
                       {"Panel_Row", 'P'}, {"Item_1", 'I', 0.5f, 0.5f}, {"Item_2", 'I', 0.5f, 0.5f},
                       {"Item_3", 'I', 0.5f, 0.5f}}},
        {kLayouts[2], {{"Image_Bg", 'I'}, {"Panel_Top", 'P', 0, 0}, {"Button_Start", 'B'}, {"Image_Bar", 'I', 0, 0},
                       {"Image_Preview", 'I', 0.5f, 0.5f}, {"Image_Game", 'I'}, {"Image_Name_Title", 'I'}}},
        {kLayouts[3], {{"Img_Center", 'X', 0.5f, 0.5f}, {"Panel_Board", 'P', 0.5f, 0.5f},
                       {"Panel_Board_Top", 'P', 0, 0}, {"Panel_Board_Bottom", 'P', 0, 0}, {"Img_Title", 'I'},
                       {"Button_Restart", 'B'}, {"Button_Quit", 'B'}, {"Button_Close", 'B'}}},
        {kLayouts[4], {{"Img_Center", 'X', 0.5f, 0.5f}, {"Panel_Board", 'P', 0.5f, 0.5f},
                       {"Panel_Board_Top", 'P', 0, 0}, {"Panel_Board_Bottom", 'P', 0, 0},
                       {"Img_Success_Title", 'I'}, {"Img_Fail_Title", 'I'}, {"Img_Board_Bg", 'I'}, {"Img_Bonus", 'I'},
                       {"Label_Ticket_1", 'A'}, {"Label_Ticket_2", 'A'}, {"Img_Target", 'I'},
                       {"Label_Ticket_3", 'A'}, {"Button_Retry", 'B'}, {"Button_Quit", 'B'}}},
        {kLayouts[5], {{"Panel_Game", 'P', 0, 0}, {"Label_Round", 'A'}, {"Image_Bg", 'I', 0.5f, 0.5f}}},
        {kLayouts[6], {{"Panel_Game", 'P', 0, 0}, {"Label_Time", 'A'}, {"Image_Bg", 'I', 0, 0},
                       {"Image_House", 'I', 0.5f, 1}, {"Image_Line", 'I', 0.5f, 0.5f},
                       {"Image_Board", 'I', 0.5f, 0.5f}}},
        {kLayouts[7], {{"Label_Time", 'A'}, {"Image_Sea", 'I', 0, 0}, {"Image_Sky", 'I', 0, 1}}},
    };
    // Appends the shared rows after the layout's own: the fishing layout, for example, goes from 3
    // wanted widgets to 8.
    for (int game = 5; game < 8; ++game) wants[kLayouts[game]].insert(wants[kLayouts[game]].end(), top.begin(), top.end());

    for (const char* file : kLayouts) {
        // The reference held here keeps the tree alive for one pass of the loop; the plain Node
        // pointers found below are valid only that long.
        RefPtr<Widget> root = LayoutReader::getInstance()->load(file);
        ASSERT_TRUE(root) << file;
        EXPECT_EQ(root->getPosition(), Vec2(0, 0)) << file;
        EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0)) << file;
        EXPECT_EQ(root->getScaleX(), 1.0f) << file;
        std::map<std::string, int> names;
        // A std::function, because the lambda has to call itself by name. Nodes without a name are
        // skipped, so any number of them may occur.
        std::function<void(Node*)> count = [&](Node* n) {
            if (!n->getName().empty()) names[n->getName()]++;
            for (Node* c : n->children()) count(c);
        };
        count(root.get());
        // Lookups by name return a single node, so with two widgets of one name it would depend on
        // the search order which one the caller gets.
        for (const auto& n : names) EXPECT_EQ(n.second, 1) << file << ": " << n.first << " is not unique";
        for (const Want& w : wants[file]) {
            Node* n = findByName(root.get(), w.name);
            // Stops the test at a missing or wrong widget, because the anchor check that follows
            // dereferences n.
            ASSERT_TRUE(n && IsKind(n, w.kind)) << file << ": " << w.name;
            if (w.ax >= 0) {
                EXPECT_EQ(n->getAnchorPoint(), Vec2(w.ax, w.ay)) << file << ": " << w.name;
            }
        }
    }
    EXPECT_TRUE(h.logs().lines().empty()) << h.logs().lines().front();
}

TEST_F(MinigameFilesTest, GameFieldsHaveTheSizesTheCodeMeasures) {
    RefPtr<Widget> mouse = LayoutReader::getInstance()->load(kLayouts[6]);
    RefPtr<Widget> fishing = LayoutReader::getInstance()->load(kLayouts[7]);
    RefPtr<Widget> cat = LayoutReader::getInstance()->load(kLayouts[5]);
    ASSERT_TRUE(mouse && fishing && cat);
    // The hit band at 540-640 lies inside the field; four lanes of a quarter of the board.
    EXPECT_GT(findByName(mouse.get(), "Image_Bg")->getContentSize().height, 640.0f);
    // A quarter of 560 makes each lane 140 wide.
    EXPECT_EQ(findByName(mouse.get(), "Image_Board")->getContentSize().width, 560.0f);
    Node* panel = findByName(mouse.get(), "Panel_Game");
    // At the origin and with scale 1, the panel adds no offset or horizontal stretch to the
    // positions of what it holds.
    EXPECT_EQ(panel->getPosition(), Vec2(0, 0));
    EXPECT_EQ(panel->getScaleX(), 1.0f);
    // The bar background must lie inside the game panel (it is searched there).
    EXPECT_NE(findByName(findByName(cat.get(), "Panel_Game"), "Img_Bar_Bg"), nullptr);
    EXPECT_NE(findByName(findByName(mouse.get(), "Panel_Game"), "Img_Bar_Bg"), nullptr);
    EXPECT_EQ(findByName(fishing.get(), "Image_Sea")->getContentSize().height, 700.0f);
    // Every character-atlas label draws from the number picture, '0' first.
    Size atlas = pictureSize("Minigames/Common/num_atlas.png", false);
    for (const char* file : kLayouts) {
        RefPtr<Widget> root = LayoutReader::getInstance()->load(file);
        // Goes through the whole tree, so labels are checked at any depth and whether or not the
        // wants table lists them.
        std::function<void(Node*)> walk = [&](Node* n) {
            if (auto* t = dynamic_cast<TextAtlas*>(n)) {
                EXPECT_EQ(t->charMap(), "Minigames/Common/num_atlas.png") << file << ": " << t->getName();
                EXPECT_EQ(t->startChar(), '0') << file << ": " << t->getName();
                // The row has 11 characters, and ':' directly follows '9' in ASCII, so it is the
                // eleventh cell when counting from '0'. With items of 20 by 30, the picture would
                // have to be exactly 220 by 30.
                EXPECT_EQ(atlas, Size(11.0f * t->itemWidth(), float(t->itemHeight()))) << "\"0123456789:\" in one row";
            }
            for (Node* c : n->children()) walk(c);
        };
        walk(root.get());
    }
    Size rope = pictureSize("Minigames/Fishing/fishrope.png", false);
    EXPECT_GE(rope.width, 8.0f);
    EXPECT_GE(rope.height, 2.0f);
}

TEST_F(MinigameFilesTest, AtlasesHoldTheFramesTheGamesName) {
    for (const char* a : {"Minigames/FindCat/FindCatAni.plist", "Minigames/HitMouse/hitmouse.plist",
                          "Minigames/Fishing/Fishing.plist"})
        ASSERT_TRUE(FrameCache::getInstance()->addFromPlist(a)) << a;
    FrameCache* fc = FrameCache::getInstance();
    for (const char* f : {"ani_suzi_2s.png", "ani_suzi_5s.png", "ani_suzi_10s.png", "fishing_ani_chuang.png",
                          "fishing_ani_hook.png", "fish_attack_effect.png", "fish_sub_5s.png", "fish_sub_10s.png",
                          "fish_add_5s.png", "fish_add_10s.png"})
        EXPECT_NE(fc->frame(f), nullptr) << f;
    // Fish: at most 176 points tall, so that a new one always finds room beside the last.
    for (int k = 1; k <= 9; ++k) {
        // The two-digit padding yields 01 to 09, so nine pictures must exist.
        std::string name = engine::format("fishing_ani_fiah_%02d.png", k);
        SpriteFrame* f = fc->frame(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_LE(f->rect().size.height, 176.0f) << name;
    }
    // Frame animations: numbered from 01 without a gap (reading stops at the first missing one).
    for (const char* stem : {"fish_ani_zengyi_", "fish_ani_jianyi_"}) {
        // Counts the unbroken run from 01. With frames 01 to 05 the probe for 06 fails and n stays
        // 5.
        int n = 0;
        while (fc->frame(engine::format("%s%02d.png", stem, n + 1))) ++n;
        EXPECT_GE(n, 2) << stem;
        // At 98 the first missing number is 99, the last that fits two digits, so the run still
        // ends inside the numbering.
        EXPECT_LE(n, 98) << stem;
        // Starts at n + 2 because n + 1 is already known to be missing. A frame found here lies
        // behind a gap: with 01 to 05 and 07 present, n is 5 and k = 7 fails.
        for (int k = n + 2; k <= 99; ++k) EXPECT_EQ(fc->frame(engine::format("%s%02d.png", stem, k)), nullptr) << stem << k;
    }
}

TEST_F(MinigameFilesTest, ArmaturesPlayTheirMovementsByIndex) {
    ArmatureStore* store = ArmatureStore::getInstance();
    ASSERT_TRUE(store->addFile("Minigames/FindCat/FindCatAni.json"));
    ASSERT_TRUE(store->addFile("Minigames/HitMouse/HitMouseAni.json"));
    auto cat = store->data("FindCatAni");
    auto mouse = store->data("HitMouseAni");
    ASSERT_TRUE(cat && mouse);
    EXPECT_GE(cat->movements.size(), 7u);
    // Stops the test if there are fewer than 8, as the checks below read mouse movements up to
    // index 7.
    ASSERT_GE(mouse->movements.size(), 8u);
    // Runs loop; a hit mouse is removed when its die movement completes.
    for (int run : {2, 4, 6}) EXPECT_TRUE(mouse->movements[run].loop) << mouse->movements[run].name;
    // Each die movement stands right after a run: 2 and 3, 4 and 5, 6 and 7. A looping one would
    // not come to an end, and the removal waits for that end.
    for (int die : {3, 5, 7}) EXPECT_FALSE(mouse->movements[die].loop) << mouse->movements[die].name;
    EXPECT_FALSE(mouse->movements[0].loop);
    for (int open : {0, 1, 4, 5, 6}) EXPECT_FALSE(cat->movements[open].loop) << cat->movements[open].name;
    // Collision rectangles come from the content size, centred on the position.
    EXPECT_EQ(cat->bounds, Rect(-75, -75, 150, 150));
    // The origin is minus half the size: -45 for a width of 90 and -60 for a height of 120.
    EXPECT_EQ(mouse->bounds, Rect(-45, -60, 90, 120));
    for (const auto& data : {cat, mouse}) {
        for (const BoneData& b : data->bones) {
            // This test adds no atlas itself, so the frames must have reached the cache through
            // addFile or an earlier load.
            for (const DisplayData& d : b.displays) EXPECT_NE(FrameCache::getInstance()->frame(d.name), nullptr) << d.name;
        }
    }
    // Comes last so that it covers both loads and the lookups. The message after << is evaluated
    // only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(h.logs().lines().empty()) << h.logs().lines().front();
}

}  // namespace
