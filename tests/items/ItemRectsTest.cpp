// The item's rectangle maths: trigger rectangle, item rectangle, the move-range clamp, the
// targets' rectangles and the brush point; and a drag step driven by real touches.
#include <cmath>

#include "ItemsTestSupport.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

::testing::AssertionResult SameRect(const Rect& a, const Rect& b) {
    const float eps = 1e-3f;
    if (std::fabs(a.origin.x - b.origin.x) < eps && std::fabs(a.origin.y - b.origin.y) < eps &&
        std::fabs(a.size.width - b.size.width) < eps && std::fabs(a.size.height - b.size.height) < eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.origin.x << ", " << a.origin.y << ", " << a.size.width << ", "
                                         << a.size.height << ") vs (" << b.origin.x << ", " << b.origin.y << ", "
                                         << b.size.width << ", " << b.size.height << ")";
}

class ItemRectsTest : public ItemsTest {
protected:
    // A loose picture of 100 x 80 under a panel at parentPos, bound to a spare item of the
    // shower head's record with the given "Trigger".
    GameItemWidget& Loose(const Vec2& parentPos, const Vec2& pos, const Vec2& anchor, float sx, float sy,
                          const Rect& trigger) {
        engine::ui::Panel* parent = engine::ui::Panel::create();
        parent->setPosition(parentPos);
        KVSceneManager::SharedSceneManager()->current_scene()->addChild(parent);
        picture_ = engine::ui::ImageView::create();
        picture_->setCustomSizeEnabled(true);
        picture_->setContentSize(Size(100, 80));
        picture_->setAnchorPoint(anchor);
        picture_->setPosition(pos);
        picture_->setScale(sx, sy);
        parent->addChild(picture_);
        loose_.Init(menu(), kGameItemHuasa, picture_, true);
        record(kGameItemHuasa)->set_trigger_range(trigger);
        return loose_;
    }
    GameItemWidget loose_;
    engine::ui::ImageView* picture_ = nullptr;
};

TEST_F(ItemRectsTest, TriggerAndItemRectanglesFollowThePicturesScale) {
    const struct {
        const char* what;
        Vec2 parent, pos, anchor;
        float sx, sy;
        Rect trigger, expectTrigger, expectItem;
    } cases[] = {
        {"unscaled, centred anchor", {0, 0}, {200, 300}, {0.5f, 0.5f}, 1, 1, {10, 20, 30, 40},
         {160, 280, 30, 40}, {150, 260, 100, 80}},
        {"scale 2 doubles offset and size", {0, 0}, {200, 300}, {0.5f, 0.5f}, 2, 2, {10, 20, 30, 40},
         {120, 260, 60, 80}, {100, 220, 200, 160}},
        {"each axis its own scale", {0, 0}, {200, 300}, {0.5f, 0.5f}, 2, 0.5f, {10, 20, 30, 40},
         {120, 290, 60, 20}, {100, 280, 200, 40}},
        {"lower-left anchor under a moved parent", {30, 40}, {50, 60}, {0, 0}, 1.5f, 1.5f, {10, 20, 30, 40},
         {95, 130, 45, 60}, {80, 100, 150, 120}},
    };
    for (const auto& c : cases) {
        GameItemWidget& it = Loose(c.parent, c.pos, c.anchor, c.sx, c.sy, c.trigger);
        EXPECT_TRUE(SameRect(it.TriggerRect(), c.expectTrigger)) << c.what;
        EXPECT_TRUE(SameRect(it.ItemRect(), c.expectItem)) << c.what;
    }
}

// The tip point of hit process 7: the right middle of the unscaled trigger rectangle.
TEST_F(ItemRectsTest, TipPointIsTheRightMiddleOfTheUnscaledTrigger) {
    GameItemWidget& it = Loose({0, 0}, {200, 300}, {0.5f, 0.5f}, 2, 2, {10, 20, 30, 40});
    std::vector<float> parms{1, 2, 3};
    it.UpdateDynamicParms(kHitProcessItemTip, parms);
    // Corner (100, 220) with the scale; offsets and size without it.
    ASSERT_EQ(parms.size(), 2u);
    EXPECT_FLOAT_EQ(parms[0], 100 + 10 + 30);
    EXPECT_FLOAT_EQ(parms[1], 220 + 20 + 20);
    std::vector<float> other{1, 2, 3};
    it.UpdateDynamicParms(static_cast<EGameItemHitProcessId>(0), other);
    EXPECT_EQ(other, (std::vector<float>{1, 2, 3}));
}

TEST_F(ItemRectsTest, MoveRangeClampTable) {
    const Rect range(0, 0, 640, 960);
    const struct {
        const char* what;
        Rect item;
        Vec2 expect;
    } cases[] = {
        {"inside", {100, 100, 50, 50}, {100, 100}},
        {"left edge out", {-20, 100, 50, 50}, {0, 100}},
        {"right edge out", {620, 100, 50, 50}, {590, 100}},
        {"bottom edge out", {100, -5, 50, 50}, {100, 0}},
        {"top edge out", {100, 950, 50, 50}, {100, 910}},
        {"corner out on both axes", {-10, 940, 50, 50}, {0, 910}},
        {"touching the edges counts as inside", {0, 910, 640, 50}, {0, 910}},
        // Wider or taller than the range: the left and bottom edges win, wherever the finger is.
        {"wider, left edge out", {-30, 100, 700, 50}, {0, 100}},
        {"wider, left edge in", {10, 100, 700, 50}, {0, 100}},
        {"taller, bottom edge in", {100, 10, 50, 1000}, {100, 0}},
        {"taller, bottom edge out", {100, -10, 50, 1000}, {100, 0}},
    };
    for (const auto& c : cases) {
        const Vec2 p = GameItemWidget::ClampToRange(c.item, range);
        EXPECT_FLOAT_EQ(p.x, c.expect.x) << c.what;
        EXPECT_FLOAT_EQ(p.y, c.expect.y) << c.what;
    }
    // A range that does not start at the origin.
    const Vec2 p = GameItemWidget::ClampToRange(Rect(0, 0, 20, 20), Rect(-50, 30, 640, 400));
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 30);
}

TEST_F(ItemRectsTest, TargetRectanglesIgnoreTheTargetsScaleAndCutToTheUpperHalf) {
    engine::ui::Panel* parent = engine::ui::Panel::create();
    parent->setPosition(Vec2(10, 20));
    KVSceneManager::SharedSceneManager()->current_scene()->addChild(parent);
    engine::ui::ImageView* image = engine::ui::ImageView::create();
    image->setCustomSizeEnabled(true);
    image->setContentSize(Size(100, 60));
    image->setAnchorPoint(Vec2(0.5f, 0.5f));
    image->setPosition(Vec2(300, 400));
    image->setScale(2);
    parent->addChild(image);
    // Origin (10 + 300 - 100, 20 + 400 - 60): the position takes the scale, the size does not.
    EXPECT_TRUE(SameRect(GameItemWidget::MonsterRect(image, false), Rect(210, 360, 100, 60)));
    EXPECT_TRUE(SameRect(GameItemWidget::MonsterRect(image, true), Rect(210, 390, 100, 30)));
    EXPECT_TRUE(SameRect(GameItemWidget::MonsterRect(nullptr, true), Rect()));
}

TEST_F(ItemRectsTest, BrushPointIsTheUnscaledTriggerCentreOfAPictureAnchoredOnTheTouch) {
    GameItemWidget& it = Loose({0, 0}, {200, 300}, {0.5f, 0.5f}, 3, 3, {10, 20, 30, 40});
    // (q - (50, 40)) + (25, 40): the picture's scale and position play no part.
    const Vec2 b = it.BrushPoint(Vec2(400, 500));
    EXPECT_FLOAT_EQ(b.x, 375);
    EXPECT_FLOAT_EQ(b.y, 500);
    picture_->setPosition(Vec2(-1000, 0));
    EXPECT_FLOAT_EQ(it.BrushPoint(Vec2(400, 500)).x, 375);
}

// A drag with real touches: the finger keeps its offset to the start position; the range holds.
TEST_F(ItemRectsTest, ADragStepFollowsTheFingerFromTheStartAndStaysInItsRange) {
    GameItemWidget& it = item(kGameItemHuasa);
    engine::ui::Widget* picture = it.item_ui();
    ASSERT_NE(picture, nullptr);
    picture->addTouchEventListener([&it](engine::Ref*, engine::ui::TouchPhase phase) {
        if (phase == engine::ui::TouchPhase::Moved) it.TouchMove();
    });
    const Vec2 start = it.initial_pos();
    const Vec2 world = picture->convertToWorldSpace(picture->getAnchorPointInPoints());
    // Grab it 10 points right of its anchor, as the play area would; the offset is kept from
    // the start position, not from the grab point.
    const Vec2 grab = world + Vec2(10, 0);
    h().touchDown(1, grab);
    h().step();
    h().touchMove(1, grab + Vec2(40, 200));
    h().step();
    EXPECT_FLOAT_EQ(picture->getPositionX(), start.x + 40);
    EXPECT_FLOAT_EQ(picture->getPositionY(), start.y + 200);

    // Far beyond the left and the top of the screen: kept inside the whole-screen range.
    h().touchMove(1, Vec2(-400, 2000));
    h().step();
    const Rect r = it.ItemRect();
    const Rect range = record(kGameItemHuasa)->move_range();
    EXPECT_NEAR(r.getMinX(), range.getMinX(), 1e-3);
    EXPECT_NEAR(r.getMaxY(), range.getMaxY(), 1e-3);
    h().touchUp(1, Vec2(-400, 2000));
    h().step();
}

TEST_F(ItemRectsTest, MoveTargetPutsTheUnscaledTriggerCentreOnTheTargetsAnchor) {
    GameItemWidget& it = item(kGameItemHuasa);
    engine::ui::Widget* picture = it.item_ui();
    picture->setScale(2);  // ignored by the aim
    const EGameMonsterType t = kMonsterFoam1;
    engine::ui::Widget* foam = target(t)->ui_monster();
    const Vec2 aim = foam->convertToWorldSpace(foam->getAnchorPointInPoints());
    it.MoveTarget(t);
    h().advance(0.6f);
    const Rect trig = record(kGameItemHuasa)->trigger_range();
    const Vec2 o = picture->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(o.x + trig.origin.x + trig.size.width * 0.5f, aim.x, 0.01);
    EXPECT_NEAR(o.y + trig.origin.y + trig.size.height * 0.5f, aim.y, 0.01);
}

}  // namespace
