/*
 * Checks that cloning a widget gives a second tree that matches the first but shares no widgets
 * with it. The first test compares a loaded tree and its clone node by node, then changes each
 * side and reads the other. The second clones a panel built by hand and sends touches to the
 * clone, to show what is carried over and what is left behind.
 */
#include "UiFixture.h"

#include "engine/render/NineSlice.h"
#include "engine/render/Sprite.h"

using namespace uitest;

TEST_F(UiTest, CloneKeepsKindsPropertiesAndCallbacksAndIsIndependent) {
    Widget* src = LayoutReader::getInstance()->load("all_kinds.json");
    ASSERT_NE(src, nullptr);
    Widget* copy = src->clone();
    ASSERT_NE(copy, nullptr);
    // Same kinds, names and order all the way down.
    std::function<void(Node*, Node*)> same = [&](Node* a, Node* b) {
        // An ASSERT inside the lambda returns only from that call, so a kind mismatch stops this
        // subtree while its siblings and the rest of the test go on.
        ASSERT_EQ(typeid(*a), typeid(*b)) << a->getName();
        EXPECT_EQ(a->getName(), b->getName());
        EXPECT_EQ(a->getPosition(), b->getPosition()) << a->getName();
        EXPECT_EQ(a->getContentSize(), b->getContentSize()) << a->getName();
        EXPECT_EQ(a->getAnchorPoint(), b->getAnchorPoint()) << a->getName();
        // Must be fatal, since the loop indexes both child lists with a's count.
        ASSERT_EQ(a->childrenCount(), b->childrenCount()) << a->getName();
        for (std::size_t i = 0; i < a->childrenCount(); ++i) same(a->children()[i], b->children()[i]);
    };
    same(src, copy);

    auto* img = dynamic_cast<ImageView*>(findByName(copy, "Image_a"));
    auto* srcImg = dynamic_cast<ImageView*>(findByName(src, "Image_a"));
    ASSERT_TRUE(img && srcImg);
    EXPECT_NE(img, srcImg);
    EXPECT_EQ(img->textureFile(), "pics/red.png");
    EXPECT_EQ(img->rendererSprite()->texture(), srcImg->rendererSprite()->texture());  // shared
    EXPECT_NE(img->renderer(), srcImg->renderer());
    EXPECT_EQ(img->getScaleY(), 3);
    EXPECT_TRUE(img->isFlippedX());
    auto* check = dynamic_cast<CheckBox*>(findByName(copy, "CheckBox"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isSelected());
    EXPECT_FALSE(check->isTouchEnabled());
    auto* panel = dynamic_cast<Panel*>(findByName(copy, "Panel_img"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->backgroundImageFile(), "pics/blue.png");
    EXPECT_NE(panel->backgroundImageSprite(), nullptr);
    auto* list = dynamic_cast<ListView*>(findByName(copy, "ListView_Items"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items().size(), 2u);
    EXPECT_EQ(list->itemAt(1)->getPosition(), Vec2(0, 245));

    // Changing the copy leaves the source alone, and the other way round.
    img->setPosition(Vec2(1, 1));
    img->loadTexture("pics/green.png");
    check->setSelected(false);
    list->removeItem(0);
    // This edit is on the source, the four above on the copy, so both directions are tested.
    srcImg->setOpacity(3);
    EXPECT_EQ(srcImg->getPosition(), Vec2(50, 25));
    EXPECT_EQ(srcImg->textureFile(), "pics/red.png");
    EXPECT_TRUE(dynamic_cast<CheckBox*>(findByName(src, "CheckBox"))->isSelected());
    EXPECT_EQ(dynamic_cast<ListView*>(findByName(src, "ListView_Items"))->items().size(), 2u);
    EXPECT_EQ(img->getOpacity(), 255);
}

TEST_F(UiTest, CloneCopiesCallbacksButNotOtherChildrenOrActions) {
    Panel* p = box(scene, "cell", Vec2(0, 0), Size(50, 50));
    p->addChild(Node::create());  // not a widget
    p->addChild(Panel::create());
    p->scheduleOnce([](float) {}, 1.0f, "later");
    auto* c = static_cast<Panel*>(p->clone());
    ASSERT_NE(c, nullptr);
    // The plain Node is dropped and the Panel kept, so 2 children become 1.
    EXPECT_EQ(c->childrenCount(), 1u);
    EXPECT_FALSE(c->isScheduled("later"));
    EXPECT_TRUE(c->isTouchEnabled());
    // With the original out of the scene, only the clone can answer the touches. It sits at (100,
    // 100) and is 50 x 50, so (120, 120) hits it.
    p->removeFromParent();
    c->setPosition(Vec2(100, 100));
    scene->addChild(c);
    h.touchDown(0, Vec2(120, 120));
    h.step();
    h.touchUp(0, Vec2(120, 120));
    h.step();
    EXPECT_EQ(take(), (Trace{"cell.began", "cell.ended", "cell.click"}));
}
