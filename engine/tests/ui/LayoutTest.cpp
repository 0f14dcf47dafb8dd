/*
 * Tests the JSON layout loader: what each kind of widget takes from its keys, which inputs are
 * refused and what is logged. The tests load either all_kinds.json or text wrapped by doc(), then
 * read the widget tree back through lookups and the messages through h.logs(). Faults come in two
 * grades: one in the document, its root or its depth gives null, while a bad key or kind further
 * down costs only that key or subtree. The last two tests cover name and tag lookup and the size
 * rules of ImageView.
 */
#include "UiFixture.h"

#include "engine/render/ColorLayer.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextNode.h"

using namespace uitest;

namespace {

// Finds a direct child by name and casts it. Both checks are EXPECTs because ASSERT needs a void
// function, so a miss is recorded with the name and null is returned.
template <typename T>
T* as(Node* parent, const std::string& name) {
    Node* n = parent ? parent->getChildByName(name) : nullptr;
    EXPECT_NE(n, nullptr) << name;
    T* t = dynamic_cast<T*>(n);
    EXPECT_NE(t, nullptr) << name << " has another kind";
    return t;
}

// Splices root in as raw text, so a caller can pass any JSON there, such as [] for a root of the
// wrong type. The fixed text before it is 50 characters long, and the offset expected in the deep
// nesting case below depends on that.
std::string doc(const std::string& root, const std::string& extra = "") {
    return R"({"format": "engine-layout", "version": 1, "root": )" + root + extra + "}";
}

}  // namespace

TEST_F(UiTest, FixtureLayoutAppliesEveryPropertyToTheRightKind) {
    Widget* w = LayoutReader::getInstance()->load("all_kinds.json");
    ASSERT_NE(w, nullptr);
    // A load can succeed with bad keys replaced by defaults, so a non-null result is not enough
    // and the log is checked too.
    for (const auto& r : h.logs().records()) EXPECT_NE(r.level, LogLevel::Error) << r.text;
    auto* root = dynamic_cast<Layout*>(w);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(root->getContentSize(), Size(640, 960));
    EXPECT_TRUE(root->isTouchEnabled());
    // The root has a background color and no picture, and Panel_img below is the reverse. The part
    // not asked for stays null.
    ASSERT_NE(root->backgroundColorLayer(), nullptr);
    EXPECT_EQ(root->backgroundImageSprite(), nullptr);
    EXPECT_EQ(root->backgroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(root->backgroundOpacity(), 120);
    EXPECT_EQ(root->backgroundColorLayer()->getContentSize(), Size(640, 960));

    auto* panel = as<Panel>(root, "Panel_img");
    EXPECT_EQ(panel->getTag(), 7);
    EXPECT_EQ(panel->getLocalZOrder(), 3);
    EXPECT_EQ(panel->getPosition(), Vec2(10, 20));
    EXPECT_EQ(panel->getOpacity(), 200);
    EXPECT_FALSE(panel->isCascadeOpacityEnabled());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_FALSE(panel->isTouchEnabled());
    EXPECT_EQ(panel->backgroundColorLayer(), nullptr);
    ASSERT_NE(panel->backgroundImageSprite(), nullptr);
    EXPECT_EQ(panel->backgroundImageFile(), "pics/blue.png");
    EXPECT_TRUE(panel->backgroundImageSprite()->isScale9Enabled());
    // Rect(4, 4, 8, 8) on the 16 x 16 picture leaves a border of 4 on each side, since 4 + 8 + 4 =
    // 16.
    EXPECT_EQ(panel->backgroundImageSprite()->capInsets(), Rect(4, 4, 8, 8));
    EXPECT_EQ(panel->backgroundImageSprite()->getContentSize(), Size(100, 50));

    auto* a = as<ImageView>(panel, "Image_a");
    EXPECT_EQ(a->textureFile(), "pics/red.png");
    EXPECT_EQ(a->textureKind(), TextureKind::File);
    // Content size is the picture's own 20 x 10; the scale of 2 and 3 does not enter into it.
    EXPECT_EQ(a->getContentSize(), Size(20, 10));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(a->getPosition(), Vec2(50, 25));
    EXPECT_EQ(a->getScaleX(), 2);
    EXPECT_EQ(a->getScaleY(), 3);
    EXPECT_EQ(a->getRotation(), 45);
    EXPECT_TRUE(a->isFlippedX());
    EXPECT_TRUE(a->isFlippedY());
    EXPECT_EQ(a->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(a->rendererSprite(), a->renderer()->innerSprite());
    auto* custom = as<ImageView>(panel, "Image_custom");
    EXPECT_TRUE(custom->isCustomSizeEnabled());
    EXPECT_EQ(custom->getContentSize(), Size(11, 12));
    auto* nine = as<ImageView>(panel, "Image_nine");
    EXPECT_TRUE(nine->isScale9Enabled());
    EXPECT_EQ(nine->capInsets(), Rect(1, 1, 2, 2));
    EXPECT_EQ(nine->getContentSize(), Size(60, 70));
    auto* frame = as<ImageView>(panel, "Image_frame");
    EXPECT_EQ(frame->textureKind(), TextureKind::Frame);
    EXPECT_EQ(frame->textureFile(), "frame_blue");
    EXPECT_EQ(frame->getContentSize(), Size(16, 16));
    EXPECT_TRUE(frame->isTouchEnabled());

    auto* button = as<Button>(root, "Button_ok");
    EXPECT_TRUE(button->isTouchEnabled());
    // Touch and enabled are separate flags: this button has touch on, yet being disabled makes it
    // show the blue picture. Its size still comes from the normal picture, 20 x 10.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(button->getContentSize(), Size(20, 10));
    EXPECT_EQ(button->normalFile(), "pics/red.png");
    EXPECT_EQ(button->pressedFile(), "pics/green.png");
    EXPECT_EQ(button->disabledFile(), "pics/blue.png");
    EXPECT_EQ(button->shownRenderer(), button->disabledRenderer());
    EXPECT_EQ(button->titleText(), "OK");
    ASSERT_NE(button->titleRenderer(), nullptr);
    EXPECT_EQ(button->titleRenderer()->fontSize(), 18);
    EXPECT_EQ(button->titleColor(), Color3B(9, 8, 7));

    auto* text = as<Text>(root, "Label_text");
    EXPECT_EQ(text->getString(), "Hello");
    EXPECT_EQ(text->fontSize(), 28);
    EXPECT_EQ(text->getContentSize(), Size(440, 180));
    EXPECT_EQ(text->textHorizontalAlignment(), TextHAlign::Center);
    EXPECT_EQ(text->textVerticalAlignment(), TextVAlign::Bottom);
    EXPECT_FALSE(text->isTouchEnabled());

    auto* num = as<TextAtlas>(root, "Label_num");
    EXPECT_EQ(num->getString(), "2:00");
    EXPECT_EQ(num->charMap(), "pics/digits.png");
    // 48 is the ASCII code of '0', and ':' (58) comes right after '9'. The four characters fill 32
    // x 10, so each is 8 wide.
    EXPECT_EQ(num->startChar(), 48);
    EXPECT_NE(num->renderer(), nullptr);
    EXPECT_EQ(num->getContentSize(), Size(32, 10));

    auto* check = as<CheckBox>(root, "CheckBox");
    EXPECT_TRUE(check->isSelected());
    EXPECT_FALSE(check->isTouchEnabled());
    EXPECT_EQ(check->backgroundFile(), "pics/red.png");
    EXPECT_EQ(check->crossFile(), "pics/green.png");
    EXPECT_EQ(check->getContentSize(), Size(20, 10));

    auto* bar = as<LoadingBar>(root, "Bar");
    EXPECT_EQ(bar->percent(), 40);
    EXPECT_EQ(bar->direction(), LoadingBarDirection::Right);
    EXPECT_EQ(bar->getContentSize(), Size(20, 10));
    // 40 percent of 20 is 8. With direction Right the shown part is the right-hand 8 columns,
    // starting at 20 - 8 = 12, while the content size stays whole.
    EXPECT_EQ(bar->renderer()->textureRect(), Rect(12, 0, 8, 10));

    auto* scroll = as<ScrollView>(root, "ScrollView");
    EXPECT_EQ(scroll->direction(), ScrollDirection::Horizontal);
    EXPECT_EQ(scroll->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(scroll->isTouchEnabled());
    EXPECT_FALSE(scroll->isInertiaScrollEnabled());
    EXPECT_FALSE(scroll->isClippingEnabled());
    EXPECT_EQ(scroll->innerContainerSize(), Size(500, 100));
    EXPECT_EQ(scroll->innerContainerPosition(), Vec2(0, 0));
    // The scroll view's children live in its inner container, yet a lookup on the scroll view
    // itself finds them.
    EXPECT_NE(dynamic_cast<ImageView*>(scroll->getChildByName("Image_cell")), nullptr);
    EXPECT_EQ(scroll->getChildByName("Image_cell")->getParent(), scroll->innerContainer());

    auto* list = as<ListView>(root, "ListView_Items");
    EXPECT_EQ(list->itemsMargin(), 5);
    EXPECT_EQ(list->gravity(), ListGravity::Left);
    ASSERT_EQ(list->items().size(), 2u);
    EXPECT_EQ(list->itemAt(0)->getName(), "Panel_Row");
    EXPECT_EQ(list->itemAt(0)->getPosition(), Vec2(0, 300));  // from the top of 400
    EXPECT_EQ(list->itemAt(1)->getPosition(), Vec2(0, 245));
}

TEST_F(UiTest, MalformedLayoutsGiveNullAndNameTheFileAndTheKey) {
    // One panel wrapped kMaxLayoutDepth times makes a tree one level past the limit. Each wrap
    // adds an object and an array, so at 64 the JSON nests only 130 deep, below the parser's 512,
    // and it is the layout limit that refuses it.
    std::string deep = R"({"kind": "Panel"})";
    for (int i = 0; i < kMaxLayoutDepth; ++i) deep = R"({"kind": "Panel", "children": [)" + deep + "]}";
    // Each row pairs an input with a piece of log text it must produce. In the last one the first
    // bracket stands at offset 50 and is level 2, inside the document object, so level 513 falls
    // at 50 + 511 = 561. Parsing stops there instead of following a million brackets down.
    struct Case {
        const char* what;
        std::string text;
        const char* line;
    } cases[] = {
        {"not JSON", "{\"format\": ", "layout bad.json: not valid JSON at offset"},
        {"not an object", "[1, 2]", "layout bad.json: the document is not an object"},
        {"another format", R"({"format": "engine-armature", "root": {"kind": "Panel"}})",
         "layout bad.json: format: expected \"engine-layout\""},
        {"newer version", R"({"format": "engine-layout", "version": 2, "root": {"kind": "Panel"}})",
         "layout bad.json: version: 2 is not supported"},
        {"no root", R"({"format": "engine-layout"})", "layout bad.json: root: missing or not an object"},
        {"root not a widget", doc("[]"), "layout bad.json: root: missing or not an object"},
        {"root without kind", doc(R"({"name": "x"})"), "layout bad.json: root.kind: missing or not a string"},
        {"root of an unknown kind", doc(R"({"kind": "PageView"})"),
         "layout bad.json: root: unknown kind \"PageView\"; subtree skipped"},
        {"too deep", doc(deep), "tree deeper than 64 levels"},
        {"nested a million deep", doc(std::string(1000000, '[') + std::string(1000000, ']')),
         "layout bad.json: not valid JSON at offset 561: nested deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that a line from an earlier one cannot satisfy the check.
        h.logs().clear();
        EXPECT_EQ(LayoutReader::getInstance()->loadFromString(c.text, "bad.json"), nullptr);
        EXPECT_TRUE(h.logs().contains(c.line)) << (h.logs().lines().empty() ? "" : h.logs().lines().front());
    }
    h.logs().clear();
    // A file that is not found is reported like bad text: null, plus a line naming it.
    EXPECT_EQ(LayoutReader::getInstance()->load("missing.json"), nullptr);
    EXPECT_TRUE(h.logs().contains("layout missing.json: file not found"));
}

TEST_F(UiTest, WrongKeysTakeTheirDefaultsAndUnknownKindsDropOnlyTheirSubtree) {
    // Panel_menu has four entries: an unknown kind, a button with several bad keys and a good one,
    // an entry with no kind, and a Text without a name. Wrong types (visible as 0), wrong lengths
    // (position with one number) and values out of range (color 300) all fall back to defaults.
    const std::string text = doc(R"({"kind": "Panel", "name": "root", "children": [
        {"kind": "Panel", "name": "Panel_menu", "children": [
          {"kind": "Mystery", "name": "x", "children": [{"kind": "Button", "name": "lost"}]},
          {"kind": "Button", "name": "kept", "opacity": "full", "tag": 2.5, "position": [1],
           "visible": 0, "color": [300, 0, 0], "normal": "pics/red.png", "scale": [2, 2]},
          {"name": "nameless kind"},
          {"kind": "Text", "fontSize": 100000, "area": [1e9, 10], "hAlign": "middle", "text": 5}
        ]}]})");
    Widget* root = LayoutReader::getInstance()->loadFromString(text, "ui/odd.json");
    ASSERT_NE(root, nullptr);
    // Paths are built from names, with the place among the siblings for a node that has none. #3
    // counts from 0 in the document's list, dropped entries included.
    const char* lines[] = {
        "layout ui/odd.json: root/Panel_menu/x: unknown kind \"Mystery\"; subtree skipped",
        "layout ui/odd.json: root/Panel_menu/kept.opacity: expected a number; default used",
        "layout ui/odd.json: root/Panel_menu/kept.tag: expected an integer; default used",
        "layout ui/odd.json: root/Panel_menu/kept.position: expected [x, y]; default used",
        "layout ui/odd.json: root/Panel_menu/kept.visible: expected true or false; default used",
        "layout ui/odd.json: root/Panel_menu/kept.color: expected [r, g, b] of 0..255; default used",
        "layout ui/odd.json: root/Panel_menu/kept.normal: expected {\"file\": name",
        "layout ui/odd.json: root/Panel_menu/nameless kind.kind: missing or not a string; subtree skipped",
        "layout ui/odd.json: root/Panel_menu/#3.fontSize: expected a number within 1..512; default used",
        "layout ui/odd.json: root/Panel_menu/#3.area: expected [w, h] within 0..4096; default used",
        "layout ui/odd.json: root/Panel_menu/#3.hAlign: expected one of \"left\" \"center\" \"right\"",
        "layout ui/odd.json: root/Panel_menu/#3.text: expected a string; default used",
    };
    for (const char* l : lines) EXPECT_TRUE(h.logs().contains(l)) << l;
    Node* menu = root->getChildByName("Panel_menu");
    ASSERT_NE(menu, nullptr);
    // Entries 0 and 2 are dropped, leaving the button and the Text, so the Text logged as #3 is
    // children()[1] below.
    ASSERT_EQ(menu->childrenCount(), 2u);
    // This button has a known kind but sits under the unknown one, so it is dropped with its
    // parent.
    EXPECT_EQ(findByName(root, "lost"), nullptr);
    auto* kept = dynamic_cast<Button*>(menu->getChildByName("kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getOpacity(), 255);
    EXPECT_EQ(kept->getTag(), -1);
    EXPECT_EQ(kept->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(kept->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(kept->getScaleX(), 2);  // a good key next to bad ones still applies
    auto* text2 = dynamic_cast<Text*>(menu->children()[1]);
    ASSERT_NE(text2, nullptr);
    EXPECT_EQ(text2->fontSize(), 20);
    EXPECT_EQ(text2->textAreaSize(), Size(0, 0));
}

TEST_F(UiTest, LookupByNameDirectOrRecursiveAndByTag) {
    // Names repeat on purpose, and the tags tell which node a lookup returned. In document order
    // the tags run 1, 2, 4, 3, 5, so a recursive search for Image_bg meets 4 first although 5 lies
    // nearest the root.
    const std::string text = doc(R"({"kind": "Panel", "children": [
        {"kind": "Panel", "name": "Panel_menu", "tag": 1, "children": [
          {"kind": "Panel", "name": "Panel_menu", "tag": 2, "children": [{"kind": "ImageView", "name": "Image_bg", "tag": 4}]},
          {"kind": "ImageView", "name": "Image_bg", "tag": 3}]},
        {"kind": "ImageView", "name": "Image_bg", "tag": 5}]})");
    Widget* root = LayoutReader::getInstance()->loadFromString(text, "dup.json");
    ASSERT_NE(root, nullptr);
    Node* outer = root->getChildByName("Panel_menu");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->getTag(), 1);
    EXPECT_EQ(outer->getChildByName("Panel_menu")->getTag(), 2);
    // Only direct children count here: the answer is 3, not the 4 that comes earlier but one level
    // further down.
    EXPECT_EQ(outer->getChildByName("Image_bg")->getTag(), 3);
    EXPECT_EQ(root->getChildByName("Image_bg")->getTag(), 5);
    // Depth-first pre-order: the first in document order.
    EXPECT_EQ(findByName(root, "Image_bg")->getTag(), 4);
    EXPECT_EQ(findByName(root, "Panel_menu")->getTag(), 1);
    EXPECT_EQ(findByTag(root, 3)->getName(), "Image_bg");
    EXPECT_EQ(findByName(root, "none"), nullptr);
    EXPECT_EQ(findByTag(root, 99), nullptr);
}

TEST_F(UiTest, ImageViewReportsWhatItShowsAndItsSizeFollowsThePicture) {
    ImageView* v = ImageView::create("pics/red.png");
    EXPECT_EQ(v->textureFile(), "pics/red.png");
    EXPECT_EQ(v->textureKind(), TextureKind::File);
    EXPECT_EQ(v->getContentSize(), Size(20, 10));
    EXPECT_TRUE(v->loadTexture("frame_blue", TextureKind::Frame));
    EXPECT_EQ(v->textureKind(), TextureKind::Frame);
    EXPECT_EQ(v->getContentSize(), Size(16, 16));
    // A failed load keeps picture, size and file name.
    Texture* shown = v->rendererSprite()->texture();
    // One failure of each kind, a missing file and an unknown frame. The first asks for a file
    // while a frame is shown, so the kind must not switch to File either.
    EXPECT_FALSE(v->loadTexture("pics/none.png"));
    EXPECT_FALSE(v->loadTexture("no_frame", TextureKind::Frame));
    EXPECT_EQ(v->textureFile(), "frame_blue");
    EXPECT_EQ(v->textureKind(), TextureKind::Frame);
    EXPECT_EQ(v->getContentSize(), Size(16, 16));
    EXPECT_EQ(v->rendererSprite()->texture(), shown);
    // Custom size and nine-slicing keep the size given.
    v->setCustomSizeEnabled(true);
    v->setContentSize(Size(5, 5));
    v->loadTexture("pics/green.png");
    EXPECT_EQ(v->getContentSize(), Size(5, 5));
    // The 5 x 5 set above survives leaving custom size and entering nine-slicing, and the 20 x 10
    // picture loaded next is fitted to it.
    v->setCustomSizeEnabled(false);
    v->setScale9Enabled(true);
    v->loadTexture("pics/red.png");
    EXPECT_EQ(v->getContentSize(), Size(5, 5));
    EXPECT_EQ(v->renderer()->getContentSize(), Size(5, 5));
    // With both modes off, the size goes back to that of the last picture loaded, red at 20 x 10.
    v->setScale9Enabled(false);
    EXPECT_EQ(v->getContentSize(), Size(20, 10));
}
