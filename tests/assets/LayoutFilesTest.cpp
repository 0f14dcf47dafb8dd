// The layout files of the pack, loaded through the engine's layout reader: the widgets the
// screens look up, by name among the direct children of their parent, with their kinds and
// the flags and placements the code relies on.
#include <cmath>
#include <functional>
#include <set>

#include "LayoutCheck.h"
#include "PackFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Looks layouts up by the numeric id of the game's own ui table. A test asks for a root or a path,
// and the file is loaded at the first request and shared by the later ones in that test.
class LayoutFilesTest : public packtest::PackTest {
protected:
    // The roots by layout id, kept alive for the test.
    std::map<int, RefPtr<Widget>> roots_;
    // Layout id to file name, filled from the table before the test body runs.
    std::map<int, std::string> files_;

    void SetUp() override {
        // The base class comes first, as the table is read right after it.
        packtest::PackTest::SetUp();
        rapidjson::Document ui = table("static_ui.json");
        for (const auto& row : ui.GetArray()) files_[row["ID"].GetInt()] = row["File"].GetString();
    }
    Widget* root(int id) {
        // A root already asked for is returned as it is, so pointers a test got from it earlier
        // stay good. A failed load is kept as null and not tried again.
        auto it = roots_.find(id);
        if (it != roots_.end()) return it->second.get();
        Widget* w = LayoutReader::getInstance()->load(files_[id]);
        // The map's reference is what keeps the tree alive, since the root is not added to a
        // scene.
        roots_[id] = w;
        return w;
    }
    // "A/B/C": each step a direct child of the one before.
    Node* at(int id, const std::string& path) {
        // Takes one name per turn. For "Panel_loading/Image_loading_bg" the first slash is at 13,
        // so the first step is the 13 characters before it and the next starts at 14; there no
        // slash is found, and that step is the last. A root that failed to load or a name not
        // found makes the result null and ends the loop.
        Node* n = root(id);
        std::size_t start = 0;
        while (n && start <= path.size()) {
            std::size_t slash = path.find('/', start);
            std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            n = n->getChildByName(step);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return n;
    }
};

// One letter per widget class, as used in the table of required widgets. A null node gives false
// for each letter, since dynamic_cast of null is null, and so does an unknown letter.
bool IsKind(Node* n, char kind) {
    switch (kind) {
        // A scroll view that also passes as a panel is ruled out here, so that 'P' and 'S' do not
        // overlap.
        case 'P': return dynamic_cast<Panel*>(n) && !dynamic_cast<ScrollView*>(n);
        case 'I': return dynamic_cast<ImageView*>(n) != nullptr;
        case 'B': return dynamic_cast<Button*>(n) != nullptr;
        case 'T': return dynamic_cast<Text*>(n) != nullptr;
        case 'S': return dynamic_cast<ScrollView*>(n) != nullptr;
        case 'C': return dynamic_cast<CheckBox*>(n) != nullptr;
    }
    return false;
}

TEST_F(LayoutFilesTest, EveryLayoutLoadsAsAPanelWithoutALogLine) {
    // A layout added to the table changes this count, a reminder to give it entries in the lists
    // below.
    ASSERT_EQ(files_.size(), 11u);
    for (const auto& f : files_) {
        Widget* r = root(f.first);
        ASSERT_NE(r, nullptr) << f.second;
        EXPECT_TRUE(IsKind(r, 'P')) << f.second;
        // Layout 9 is the one that starts outside the frame: -192 and -288 are half of 640 - 1024
        // and of 960 - 1536, which centres a 1024 x 1536 area on a 640 x 960 one.
        EXPECT_EQ(r->getPosition(), Vec2(f.first == 9 ? -192 : 0, f.first == 9 ? -288 : 0)) << f.second;
        EXPECT_EQ(r->getScaleX(), 1.0f) << f.second;
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(h.logs().lines().empty()) << h.logs().lines().front();
    // The home page carries the one timeline, under its file name.
    EXPECT_NE(Timelines::getInstance()->get(files_[3], "idle"), nullptr);
}

// The logo and loading layouts are built before any atlas is loaded: picture files only.
TEST_F(LayoutFilesTest, LogoAndLoadingUsePictureFilesOnly) {
    // Drops the frames before either layout is loaded. A widget that names a frame would then not
    // find it, and the log would no longer be empty.
    FrameCache::destroyInstance();
    ASSERT_NE(root(1), nullptr);
    ASSERT_NE(root(2), nullptr);
    EXPECT_TRUE(h.logs().lines().empty()) << h.logs().lines().front();
    // The loading screen's shutdown removes its textures by these exact names.
    auto* curtain = dynamic_cast<Panel*>(at(2, "Panel_loading"));
    auto* plate = dynamic_cast<ImageView*>(at(2, "Panel_loading/Image_loading_bg"));
    auto* dot = dynamic_cast<ImageView*>(at(2, "Panel_loading/Image_loading_bg/Image_dot1"));
    // Tested together, before the names are read through the three pointers.
    ASSERT_TRUE(curtain && plate && dot);
    EXPECT_EQ(curtain->backgroundImageFile(), "loading/loading.png");
    EXPECT_EQ(plate->textureFile(), "loading/loading_bg.png");
    EXPECT_EQ(dot->textureFile(), "loading/dot.png");
}

// One widget a screen looks up: the layout's id, the path from its root, and the letter of its
// kind.
struct Entry {
    int layout;
    std::string path;
    char kind;
};

// The single widgets stand in the table; families under one parent are added by the loops after
// it. A path may repeat a name, as in "Panel_menu/Panel_menu", because each step looks only among
// the direct children of the one before.
std::vector<Entry> RequiredWidgets() {
    std::vector<Entry> e = {
        {2, "Panel_loading", 'P'}, {2, "Panel_loading/Image_loading_bg", 'I'},
        {2, "Panel_loading/Image_loading_bg/Image_dot1", 'I'}, {2, "Panel_loading/Image_loading_bg/Image_dot2", 'I'},
        {2, "Panel_loading/Image_loading_bg/Image_dot3", 'I'}, {2, "Panel_loading/Panel_ad", 'P'},
        {3, "Button_share", 'B'}, {3, "Button_music_on", 'B'}, {3, "Button_music_off", 'B'}, {3, "Button_rate", 'B'},
        {3, "Button_start", 'B'}, {3, "Button_parent", 'B'}, {3, "Image_gift", 'I'}, {3, "Button_minigame", 'B'},
        {4, "Button_home", 'B'}, {4, "Panel_room", 'P'}, {4, "Panel_room/Image_spa", 'I'},
        {4, "Panel_room/Image_makeover", 'I'}, {4, "Panel_room/Image_dressup", 'I'}, {4, "Panel_role", 'P'},
        {4, "Panel_role/Image_role_1", 'I'}, {4, "Panel_role/Image_role_2", 'I'}, {4, "Panel_role/Image_role_3", 'I'},
        {5, "Image_bg", 'I'},
        {6, "Panel_spa/Image_role", 'I'}, {6, "Panel_make_over/Image_role", 'I'},
        {6, "Panel_dress_up/Image_shadow", 'I'}, {6, "Panel_dress_up/Image_role", 'I'},
        {7, "Panel_touch", 'P'}, {7, "Panel_menu", 'P'}, {7, "Panel_menu/Panel_menu", 'P'},
        {7, "Panel_menu/Panel_menu/Image_bg", 'I'}, {7, "Panel_menu/Panel_menu/CheckBox", 'C'},
        {7, "Panel_menu/Panel_menu/Panel_dot", 'P'}, {7, "Panel_menu/Panel_menu/Panel_spa_items", 'P'},
        {7, "Panel_menu/Panel_menu/Panel_makeover_items", 'P'}, {7, "Panel_menu/Panel_dressup", 'P'},
        {7, "Panel_menu/Panel_dressup/Image_bg", 'I'}, {7, "Panel_submenu", 'P'}, {7, "Panel_submenu/ScrollView", 'S'},
        {7, "Panel_submenu/Image_template", 'I'}, {7, "Panel_submenu/Image_template/Image_lock", 'I'},
        {8, "Image_bg", 'I'}, {8, "Panel_photo", 'P'}, {8, "Panel_photo/Button_close", 'B'},
        {8, "Panel_photo/Button_email", 'B'}, {8, "Panel_photo/Button_photo", 'B'}, {8, "Panel_photo/Panel_draw", 'P'},
        {9, "ImageView_bg", 'I'}, {9, "ImageView_bg/Image_title", 'I'}, {9, "ImageView_bg/Image_title/Image_words", 'I'},
        {9, "ImageView_bg/Button_reset", 'B'}, {9, "Image_shadow", 'I'}, {9, "Panel_ad", 'P'},
        {10, "ImageView_bg", 'I'}, {10, "ImageView_bg/Label_text", 'T'}, {10, "ImageView_bg/Image_rate_star", 'I'},
        {10, "ImageView_bg/Image_free_close", 'I'}, {10, "Panel_ad", 'P'},
        {11, "Panel_menu_btns", 'P'}, {11, "Image_gift", 'I'}, {11, "Button_done", 'B'},
        {11, "Image_arrow_left", 'I'}, {11, "Image_arrow_right", 'I'}, {11, "Button_camera", 'B'},
        {11, "Panel_gift", 'P'}, {11, "Panel_gift/ImageView_bg", 'I'}, {11, "Panel_gift/ImageView_bg/Image_title", 'I'},
        {11, "Panel_gift/ImageView_bg/Image_skin_bg", 'I'}, {11, "Panel_gift/ImageView_bg/Image_unlock_skin", 'I'},
    };
    for (const char* b : {"Button_spa", "Button_makeover", "Button_dressup", "Button_photograph", "Button_select"})
        e.push_back({9, std::string("ImageView_bg/") + b, 'B'});
    for (const char* b : {"Button_ok", "Button_yes", "Button_no", "Button_free", "Button_win", "Button_rate"})
        e.push_back({10, std::string("ImageView_bg/") + b, 'B'});
    for (const char* b : {"Button_menu", "Button_close", "Button_map", "Button_sound_on", "Button_sound_off",
                          "Button_camera", "Button_more", "Button_reset", "Button_scene"})
        e.push_back({11, std::string("Panel_menu_btns/") + b, 'B'});
    for (const char* w : {"Image_words_choose", "Image_words_get", "Image_words_empty"})
        e.push_back({11, std::string("Panel_gift/ImageView_bg/Image_title/") + w, 'I'});
    // These names are numbered from 1, as in the files.
    for (int k = 1; k <= 3; ++k) e.push_back({11, "Panel_gift/ImageView_bg/Image_gift" + std::to_string(k), 'I'});
    for (int k = 1; k <= 4; ++k) e.push_back({7, "Panel_menu/Image_clear" + std::to_string(k), 'I'});
    return e;
}

TEST_F(LayoutFilesTest, TreesHoldTheWidgetsTheScreensLookUp) {
    for (const Entry& e : RequiredWidgets()) {
        Node* n = at(e.layout, e.path);
        // Does not stop at the first miss, so one run lists each widget that is missing or of the
        // wrong kind.
        EXPECT_TRUE(n && IsKind(n, e.kind)) << files_[e.layout] << ": " << e.path << " missing or not of kind " << e.kind;
    }
}

// The spa, makeover and dress-up heroines carry their targets' images as direct children.
const char* const kSpaTargets[] = {
    "Image_shuizhu1", "Image_shuizhu2", "Image_shuizhu3", "Image_shuizhu4", "Image_zangtoufa", "Image_shitoufa",
    "Image_gantoufa"};
// The spa list is cut into pieces because the numbered families go between them.
const char* const kSpaTargetsLater[] = {
    "Image_juyou", "Image_toujin", "Image_zangdongxi", "Image_ximiannai", "Image_mianmo1", "Image_mianmo2"};
const char* const kSpaFaceTargets[] = {"Image_biyan", "Image_tiepian_left", "Image_tiepian_right", "Image_yandai"};
const char* const kMakeoverTargets[] = {"Image_toufa",  "Image_yangjing", "Image_yanxian",   "Image_yanying",
                                        "Image_jiemao", "Image_saihong",  "Image_kouhong",   "Image_erhuan",
                                        "Image_xianglian", "Image_yifu",  "Image_toushi"};
const char* const kDressupTargets[] = {"Image_yifu",    "Image_xie",    "Image_toushi", "Image_xianglian",
                                       "Image_erhuan",  "Image_mojing", "Image_toufa",  "Image_yangjing",
                                       "Image_yanxian", "Image_yanying", "Image_jiemao", "Image_saihong",
                                       "Image_kouhong"};

// The position in this list is the target's type, counted from 0, so the order matters as much as
// the names. The spa has 0..76: 7 names, 38 numbered "xiangbo", 6 more, two families of 7 from 51
// and 58, 4 face targets from 65 and 8 brows. The makeover's 11 follow as 77..87 and the
// dress-up's 13 as 88..100. A name put in or taken out shifts the numbers after it, and with them
// the painted set and the sizes looked up further down.
std::vector<std::string> TargetNames() {
    std::vector<std::string> n(std::begin(kSpaTargets), std::end(kSpaTargets));
    for (int k = 1; k <= 38; ++k) n.push_back("Image_xiangbo" + std::to_string(k));
    n.insert(n.end(), std::begin(kSpaTargetsLater), std::end(kSpaTargetsLater));
    for (int k = 1; k <= 7; ++k) n.push_back("Image_dou_" + std::to_string(k));
    for (int k = 1; k <= 7; ++k) n.push_back("Image_dou_shang_" + std::to_string(k));
    n.insert(n.end(), std::begin(kSpaFaceTargets), std::end(kSpaFaceTargets));
    for (int k = 1; k <= 4; ++k) n.push_back("Image_left_brow" + std::to_string(k));
    for (int k = 1; k <= 4; ++k) n.push_back("Image_right_brow" + std::to_string(k));
    n.insert(n.end(), std::begin(kMakeoverTargets), std::end(kMakeoverTargets));
    n.insert(n.end(), std::begin(kDressupTargets), std::end(kDressupTargets));
    return n;
}

// The limits are the first makeover target, 77, and the first dress-up target, 88, in the list
// above. Some names occur in both rooms, so the panel is needed to tell them apart.
const char* PanelOfTarget(int t) { return t < 77 ? "Panel_spa" : t < 88 ? "Panel_make_over" : "Panel_dress_up"; }

// Checks the heroines first, then each target against its heroine, the frame, the painted set and,
// for a copy, its source.
TEST_F(LayoutFilesTest, TargetImagesLieInsideTheirHeroine) {
    std::vector<std::string> names = TargetNames();
    // The loop below and the fixed numbers rely on this count: 77 + 11 + 13.
    ASSERT_EQ(names.size(), 101u);
    // Painted targets (a board) and the makeover targets the dress-up room copies.
    std::set<int> painted = {45, 48, 49, 50, 68, 79, 80, 81, 82, 83, 96, 97, 98, 99, 100};
    std::map<int, int> copies;
    rapidjson::Document targets = table("static_monster.json");
    for (const auto& row : targets.GetArray()) {
        std::string ev = row["EventsParm"].GetString();
        std::size_t at24 = ev.find("{24,");
        // The number after "{24," is the source target. Both it and the class id count from 1, so
        // each is lowered by one: class 97 with "{24,80" would give target 96 copying target 79.
        // The 4 skips the marker's own characters, and stoi stops at the first character that is
        // no digit.
        if (at24 != std::string::npos) copies[row["ClassID"].GetInt() - 1] = std::stoi(ev.substr(at24 + 4)) - 1;
    }
    for (const char* panel : {"Panel_spa", "Panel_make_over", "Panel_dress_up"}) {
        Node* p = at(6, panel);
        Node* heroine = at(6, std::string(panel) + "/Image_role");
        ASSERT_TRUE(p && heroine) << panel;
        // With panel and heroine unscaled, sizes and offsets inside the heroine are the same as in
        // the world.
        EXPECT_EQ(p->getScaleX(), 1.0f);
        EXPECT_EQ(heroine->getScaleX(), 1.0f);
        EXPECT_EQ(heroine->getRotation(), 0.0f);
        EXPECT_EQ(heroine->getContentSize(), Size(520, 760));
    }
    for (int t = 0; t < 101; ++t) {
        std::string path = std::string(PanelOfTarget(t)) + "/Image_role/" + names[t];
        auto* img = dynamic_cast<ImageView*>(at(6, path));
        ASSERT_NE(img, nullptr) << path;
        Node* heroine = img->getParent();
        // The box is in the heroine's own space, so it is compared with 0 and her size rather than
        // with her position.
        Rect box = img->boundingBox();
        Size hs = heroine->getContentSize();
        EXPECT_TRUE(box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= hs.width && box.getMaxY() <= hs.height)
            << path << " leaves its heroine";
        // The same image measured in the world, against the 640 x 960 frame the layouts are drawn
        // in.
        Rect world = img->worldBoundingBox();
        EXPECT_TRUE(world.getMinX() >= 0 && world.getMinY() >= 0 && world.getMaxX() <= 640 && world.getMaxY() <= 960)
            << path << " leaves the editor frame";
        EXPECT_EQ(img->getAnchorPoint(), Vec2(0.5f, 0.5f)) << path;
        // A painted target must show its picture at its own size and upright, so that a point on
        // the image is the same point in the picture.
        if (painted.count(t)) {
            EXPECT_EQ(img->textureKind(), TextureKind::File) << path << " feeds a board: a picture file";
            EXPECT_EQ(img->getScaleX(), 1.0f) << path;
            EXPECT_EQ(img->getScaleY(), 1.0f) << path;
            EXPECT_EQ(img->getRotation(), 0.0f) << path;
        }
        auto copy = copies.find(t);
        if (copy != copies.end()) {
            std::string source = std::string(PanelOfTarget(copy->second)) + "/Image_role/" + names[copy->second];
            Node* src = at(6, source);
            ASSERT_NE(src, nullptr) << source;
            // Positions are relative to each one's own heroine. They can be compared directly
            // because the heroines have one size.
            EXPECT_EQ(img->getPosition(), src->getPosition()) << path << " copies " << source;
            EXPECT_EQ(img->getContentSize(), src->getContentSize()) << path << " copies " << source;
        }
    }
    // Counts the rows found, so that a change in the table's format cannot skip the comparison
    // unnoticed. The makeover's 11 names are also the ones the dress-up list repeats.
    EXPECT_EQ(copies.size(), 11u);
}

using datacheck::ItemPlace;
using datacheck::ItemPlaces;

// The list of items and their pages comes from the data check's own code, so the check and this
// test expect the pictures in the same places.
TEST_F(LayoutFilesTest, ItemPicturesStandOnTheirPageWithAPassMark) {
    std::vector<ItemPlace> items = ItemPlaces();
    ASSERT_EQ(items.size(), 63u);
    for (const ItemPlace& it : items) {
        std::string path = it.path + "/" + it.name;
        auto* pic = dynamic_cast<ImageView*>(at(7, path));
        ASSERT_NE(pic, nullptr) << path;
        Node* pass = pic->getChildByName("Image_pass");
        ASSERT_TRUE(pass && IsKind(pass, 'I')) << path << " has no pass mark";
        // The mark is in the file but starts hidden.
        EXPECT_FALSE(pass->isVisible()) << path;
        EXPECT_EQ(pass->getScaleX(), 1.0f) << path;
        // A negative page means the item stands on no page, so its x is not checked.
        if (it.page >= 0) {
            float x = pic->getPositionX();
            // For page 0 the range is 40..640 less the last 40, so 40..600; for page 1 it is
            // 808..1368. The x is in the space of the picture's parent.
            EXPECT_TRUE(x >= 768 * it.page + 40 && x <= 768 * it.page + 600) << path << " off page " << it.page;
        }
        // Every ancestor up to the root unscaled and unrotated: the glide adds world offsets.
        for (Node* n = pic->getParent(); n; n = n->getParent()) {
            EXPECT_EQ(n->getScaleX(), 1.0f) << path;
            EXPECT_EQ(n->getScaleY(), 1.0f) << path;
            EXPECT_EQ(n->getRotation(), 0.0f) << path;
        }
    }
    // The template's x lies over the scroll view: the cells take it in the view's space.
    Node* view = at(7, "Panel_submenu/ScrollView");
    Node* cell = at(7, "Panel_submenu/Image_template");
    ASSERT_TRUE(view && cell);
    // Both are children of the same panel, so their x values can be compared as they are.
    EXPECT_GE(cell->getPositionX(), view->getPositionX());
    EXPECT_LE(cell->getPositionX(), view->getPositionX() + view->getContentSize().width);
}

// Touch flags are listed with the value they must have, false included: a panel that takes touches
// where the code expects none would keep them from what lies behind it.
TEST_F(LayoutFilesTest, TouchFlagsAndAnchorsTheCodeRelies) {
    struct Touch {
        int layout;
        std::string path;
        bool enabled;
    };
    const Touch touches[] = {
        {2, "Panel_loading", true}, {3, "Image_gift", true}, {4, "Panel_room/Image_spa", true},
        {4, "Panel_room/Image_makeover", true}, {4, "Panel_room/Image_dressup", true},
        {4, "Panel_role/Image_role_1", true}, {4, "Panel_role/Image_role_2", true},
        {4, "Panel_role/Image_role_3", true}, {7, "Panel_touch", false}, {7, "Panel_submenu/Image_template", true},
        {7, "Panel_menu/Panel_menu/CheckBox", false}, {10, "ImageView_bg/Image_free_close", true},
        {11, "Image_gift", true}, {11, "Image_arrow_left", true}, {11, "Image_arrow_right", true},
        {11, "Panel_gift", true}, {11, "Panel_gift/ImageView_bg/Image_unlock_skin", true},
    };
    for (const Touch& t : touches) {
        auto* w = dynamic_cast<Widget*>(at(t.layout, t.path));
        // Stops the test, as the flag is read through the pointer on the next line. A node that is
        // no widget fails here too.
        ASSERT_NE(w, nullptr) << t.path;
        EXPECT_EQ(w->isTouchEnabled(), t.enabled) << files_[t.layout] << ": " << t.path;
    }
    for (int k = 1; k <= 3; ++k) {
        auto* gift = dynamic_cast<Widget*>(at(11, "Panel_gift/ImageView_bg/Image_gift" + std::to_string(k)));
        ASSERT_NE(gift, nullptr);
        EXPECT_TRUE(gift->isTouchEnabled());
    }
    // The roots are asked for directly, since a path names only what is below them. Layouts 7, 9
    // and 10 take touches over their own area, while 11 must let them through.
    EXPECT_TRUE(root(7)->isTouchEnabled());
    EXPECT_FALSE(root(11)->isTouchEnabled());
    EXPECT_TRUE(root(9)->isTouchEnabled());
    EXPECT_TRUE(root(10)->isTouchEnabled());

    struct Anchor {
        int layout;
        std::string path;
    };
    // Widgets that must be anchored at their middle.
    const Anchor centred[] = {{2, "Panel_loading"}, {2, "Panel_loading/Panel_ad"}, {9, "ImageView_bg"},
                              {9, "Panel_ad"}, {9, "Image_shadow"}, {10, "ImageView_bg"}, {10, "Panel_ad"},
                              {11, "Panel_gift"}, {11, "Panel_menu_btns/Button_scene"}, {8, "Image_bg"}};
    for (const Anchor& a : centred) {
        Node* n = at(a.layout, a.path);
        ASSERT_NE(n, nullptr) << a.path;
        EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 0.5f)) << files_[a.layout] << ": " << a.path;
    }
    // The close button is placed from the frame's anchor point: the photo panel's origin is there.
    Node* frame = at(8, "Image_bg");
    Node* photo = at(8, "Panel_photo");
    ASSERT_TRUE(frame && photo);
    // Equal positions mean the same point only because both have the same parent, the root.
    EXPECT_EQ(photo->getPosition(), frame->getPosition());
    EXPECT_EQ(photo->getAnchorPoint(), Vec2(0, 0));
}

// Pictures the game loads into images at run time have the size those images have in the files:
// targets, painting boards, brush points and trigger rectangles are measured in it.
TEST_F(LayoutFilesTest, RunTimePicturesHaveTheSizeOfTheirImages) {
    // The tables name targets and items by number, and these two lists turn a number into a
    // widget's path.
    std::vector<std::string> targetNames = TargetNames();
    std::vector<ItemPlace> items = ItemPlaces();
    // Takes a type counted from 0. A missing widget gives an empty size, so the comparison fails
    // with a message instead of reading through null.
    auto targetSize = [&](int type) {
        Node* n = at(6, std::string(PanelOfTarget(type)) + "/Image_role/" + targetNames[type]);
        return n ? n->getContentSize() : Size();
    };
    // The same for items, which all live in layout 7.
    auto itemSize = [&](int type) {
        Node* n = at(7, items[type].path + "/" + items[type].name);
        return n ? n->getContentSize() : Size();
    };
    std::map<int, std::pair<std::string, bool>> res;  // game resource -> picture, is a frame
    rapidjson::Document game = table("static_game_res.json");
    for (const auto& r : game.GetArray())
        res[r["ID"].GetInt()] = {r["Res"].GetString(), r["TextureResType"].GetInt() == 1};
    // Counts the pictures really compared, for the check at the end.
    int checked = 0;
    // Looks the resource up and compares its picture's size with the image's. The ASSERT leaves
    // only this lambda, so an unknown id is reported and the rest of the tables is still checked.
    auto expect = [&](int gid, const Size& size, const std::string& why) {
        auto it = res.find(gid);
        ASSERT_NE(it, res.end()) << "game resource " << gid << " (" << why << ")";
        EXPECT_EQ(pictureSize(it->second.first, it->second.second), size)
            << "game resource " << gid << " " << it->second.first << " for " << why;
        ++checked;
    };
    rapidjson::Document roles = table("static_role.json");
    for (const auto& r : roles.GetArray()) {
        std::vector<int> ids = ints(r["Res"].GetString());
        // The six are used by position below, so a row of another length must stop here.
        ASSERT_EQ(ids.size(), 6u);
        expect(ids[0], Size(520, 760), "the heroine");
        expect(ids[1], Size(520, 760), "the dressed heroine");
        // 51 and 58 are the first of two families of seven; the first stands for its whole family.
        // 68 and 65 are single face targets.
        expect(ids[2], targetSize(51), "the pimples");
        expect(ids[3], targetSize(58), "the pimple marks");
        expect(ids[4], targetSize(68), "the eye bags");
        expect(ids[5], targetSize(65), "the closed eyes");
    }
    rapidjson::Document targets = table("static_monster.json");
    for (const auto& r : targets.GetArray()) {
        std::string ev = r["EventsParm"].GetString();
        // An entry can hold several blocks, so the search goes on behind each hit. The comma in
        // the marker keeps blocks such as "{61," out.
        for (std::size_t at6 = ev.find("{6,"); at6 != std::string::npos; at6 = ev.find("{6,", at6 + 1)) {
            std::vector<int> row = ints(ev.substr(at6, ev.find('}', at6) - at6));
            // In a block, the number after the 6 is the target counted from 1, and the next one is
            // the resource it is shown with.
            expect(row[2], targetSize(row[1] - 1), "a target's refreshed picture");
        }
    }
    // Items: variants dressed onto targets (61), boards and skins (62, 63, 68, 73).
    rapidjson::Document icons = table("static_icon_res.json");
    std::map<int, std::vector<int>> maps;
    for (const auto& r : icons.GetArray()) maps[r["ID"].GetInt()] = ints(r["Map"].GetString());
    std::map<int, std::vector<std::vector<int>>> rowsOf;  // item type -> its behaviour rows
    std::map<int, std::vector<int>> targetsOf, iconsOf;
    rapidjson::Document itemRows = table("static_item.json");
    for (const auto& r : itemRows.GetArray()) {
        // Class ids count from 1, the item list from 0.
        int type = r["ClassID"].GetInt() - 1;
        std::string ev = r["HandleEvents"].GetString();
        for (std::size_t open = ev.find('{'); open != std::string::npos; open = ev.find('{', open + 1))
            rowsOf[type].push_back(ints(ev.substr(open, ev.find('}', open) - open)));
        // Targets and icons are replaced by a later row of the same class, while the behaviour
        // rows above are added up.
        targetsOf[type] = ints(r["Target"].GetString());
        iconsOf[type] = ints(r["IconResID"].GetString());
    }
    // Finds the target of an item's board from its 68 row, lowered by one; -1 stands for an item
    // without such a row. It can be asked about any item, so it is used only after the whole table
    // has been read.
    auto boardTarget = [&](int type) {
        for (const auto& row : rowsOf[type]) {
            if (row[0] == 68) return row[1] - 1;
        }
        return -1;
    };
    // The first number of a row says what the behaviour is, and with it which of the other numbers
    // are resources and which image they must fit. Looking items up by [] may add an empty entry
    // to the map while it is walked, which std::map allows.
    for (const auto& entry : rowsOf) {
        int type = entry.first;
        for (const auto& row : entry.second) {
            // Each icon's first picture is put on the last target in the item's list, so that
            // target gives the size. An item without targets has nothing to compare.
            if (row[0] == 61 && !targetsOf[type].empty()) {
                for (int icon : iconsOf[type]) expect(maps[icon][0], targetSize(targetsOf[type].back() - 1), "a look");
            } else if (row[0] == 62) {
                // This item offers variants for another one, whose number counts from 1. The first
                // picture of each icon goes onto that item's board and must fit its target; the
                // second replaces the item's own picture and must fit that.
                int other = row[1] - 1;
                for (int icon : iconsOf[type]) {
                    expect(maps[icon][0], targetSize(boardTarget(other)), "board graphics");
                    expect(maps[icon][1], itemSize(other), "a skin");
                }
            } else if (row[0] == 63 && row[1] > 0) {
                // Reached only when the row names an item; a 0 there would turn into -1 and name
                // none.
                expect(row[2], itemSize(row[1] - 1), "a skin");
            } else if (row[0] == 68) {
                // Here the target stands in the row itself, so the board need not be looked up.
                expect(row[3], targetSize(row[1] - 1), "default board graphics");
            } else if (row[0] == 73) {
                // The row gives only the picture; the target comes from the same item's 68 row.
                expect(row[1], targetSize(boardTarget(type)), "board graphics by index");
            }
        }
    }
    // Tables that came out empty would pass each comparison above without making one, and this
    // makes that fail.
    EXPECT_GT(checked, 200);
}

// No widget of the files carries a tag the code looks for as a child.
TEST_F(LayoutFilesTest, NoReservedTags) {
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(Node*, const std::string&)> walk = [&](Node* n, const std::string& file) {
        // A child lookup by tag would find such a widget in place of the node the code added
        // itself.
        for (int tag : {20000, 70002, 100045, 102984}) EXPECT_NE(n->getTag(), tag) << file << ": " << n->getName();
        for (Node* c : n->children()) walk(c, file);
    };
    // Starts at the root, so its own tag is checked along with those below it.
    for (const auto& f : files_) walk(root(f.first), f.second);
}

}  // namespace
