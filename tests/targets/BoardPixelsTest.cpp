#include <cstdlib>

#include "Custom/GraphicsBoard.h"
#include "Custom/OverlayGraphicsBoard.h"
#include "TargetsTestSupport.h"

namespace {

class BoardPixelsTest : public TargetsTest {
protected:
    void SetUp() override {
        wants_context_ = true;
        TargetsTest::SetUp();
        if (!h().hasRenderer()) GTEST_SKIP() << "no GL context";
    }
    engine::Vec2 World(int t, float fx, float fy) {
        const engine::Size s = Image(t)->getContentSize();
        return Image(t)->convertToWorldSpace(engine::Vec2(fx * s.width, fy * s.height));
    }
    static int Diff(const engine::Color4B& a, const engine::Color4B& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
    }
};

// A stroke across the lower part of the picture shows where it was drawn, and nowhere else: the
// board lies exactly over its picture, in a graphics board's mode and as an overlay layer.
TEST_F(BoardPixelsTest, PaintShowsWhereTheStrokeCrossedThePicture) {
    struct Case {
        int target;
        engine::ui::Layout* panel;
        int layer;  // overlay: the layer an item would put on first
        float fx, fy;  // where the stroke is looked at, as fractions of the picture
    };
    const Case cases[] = {
        {kMonsterCleanser, content()->spa_panel(), 0, 0.5f, 0.2f},
        {kMonsterMakeoverBlush, content()->makeover_panel(), 141, 0.19f, 0.5f},  // a cheek
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        for (engine::ui::Layout* p : {content()->spa_panel(), content()->makeover_panel(), content()->dressup_panel()})
            p->setVisible(p == c.panel);
        Image(c.target)->getParent()->setVisible(true);
        M(c.target)->ClearBoard();
        if (c.layer) M(c.target)->ChangeGraphicsBoard(c.layer, true);
        h().setDrawing(true);
        h().step(2);
        const engine::Vec2 centre = World(c.target, c.fx, c.fy);
        const engine::Vec2 above = World(c.target, 0.5f, 0.95f);
        const engine::Vec2 left_out = World(c.target, -0.15f, c.fy);
        const engine::Color4B before_centre = h().pixel(centre);
        const engine::Color4B before_above = h().pixel(above);
        const engine::Color4B before_out = h().pixel(left_out);

        M(c.target)->set_is_draw(true);
        M(c.target)->set_draw_touch_last_pos(World(c.target, 0.05f, c.fy));
        for (float fx = 0.25f; fx <= 0.96f; fx += 0.2f) M(c.target)->DrawBoard(World(c.target, fx, c.fy));
        M(c.target)->set_is_draw(false);
        h().step(2);

        EXPECT_GT(Diff(h().pixel(centre), before_centre), 40);
        EXPECT_LE(Diff(h().pixel(above), before_above), 8);
        EXPECT_LE(Diff(h().pixel(left_out), before_out), 8);
    }
}

}  // namespace
