#include "Custom/GraphicsBoard.h"
#include "Custom/OverlayGraphicsBoard.h"
#include "TargetsTestSupport.h"
#include "engine/render/Sprite.h"

namespace {

class PaintingTest : public TargetsTest {
protected:
    // A world point of the target's image, from its own unscaled coordinates.
    engine::Vec2 World(int t, float x, float y) { return Image(t)->convertToWorldSpace(engine::Vec2(x, y)); }
    std::vector<int> Types(int t) {
        std::vector<int> v;
        for (const GraphicsPassInfo& p : M(t)->graphics_pass_infos()) v.push_back(p.type());
        return v;
    }
    // Strokes from the first point through the others, as a drawing item does: the touch's
    // start point itself is never recorded.
    void Stroke(int t, const std::vector<engine::Vec2>& image_points) {
        M(t)->set_is_draw(true);
        M(t)->set_draw_touch_last_pos(World(t, image_points[0].x, image_points[0].y));
        for (std::size_t i = 1; i < image_points.size(); ++i)
            M(t)->DrawBoard(World(t, image_points[i].x, image_points[i].y));
        M(t)->set_is_draw(false);
    }
};

// Row 20 builds a board in the image's parent at the image's z-order and scale: a graphics
// board anchored at the picture's lower-left corner, or an overlay board centred on it.
TEST_F(PaintingTest, BoardsLieOverTheirPictures) {
    struct Case {
        int target;
        int mode;
        std::size_t areas;
    };
    const Case cases[] = {{45, 0, 3}, {48, 1, 3}, {49, 2, 4}, {50, 0, 2}, {68, 4, 2},
                          {79, 5, 2}, {80, 5, 2}, {81, 5, 2}, {82, 5, 2}, {83, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        engine::Node* image = Image(c.target);
        EXPECT_EQ(M(c.target)->graphics_pass_infos().size(), c.areas);
        engine::Node* board = nullptr;
        if (c.mode == kGraphicsBoardModeOverlay) {
            ASSERT_EQ(M(c.target)->graphics_board(), nullptr);
            board = M(c.target)->overlay_graphics_board();
            ASSERT_NE(board, nullptr);
            EXPECT_EQ(board->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
            EXPECT_EQ(board->getPosition(), image->getPosition());
        } else {
            ASSERT_EQ(M(c.target)->overlay_graphics_board(), nullptr);
            GraphicsBoard* g = M(c.target)->graphics_board();
            ASSERT_NE(g, nullptr);
            board = g;
            EXPECT_EQ(g->graphics_board_mode(), c.mode);
            EXPECT_EQ(board->getAnchorPoint(), engine::Vec2(0, 0));
            const engine::Vec2 corner = image->getParent()->convertToNodeSpace(image->convertToWorldSpace({0, 0}));
            EXPECT_NEAR(board->getPositionX(), corner.x, 1e-3);
            EXPECT_NEAR(board->getPositionY(), corner.y, 1e-3);
        }
        EXPECT_EQ(board->getParent(), image->getParent());
        EXPECT_EQ(board->getLocalZOrder(), image->getLocalZOrder());
        EXPECT_EQ(board->getScaleX(), image->getScaleX());
        EXPECT_EQ(board->getScaleY(), image->getScaleY());
    }
    // A rebuilt board replaces the old one in the scene.
    GraphicsBoard* old = M(48)->graphics_board();
    old->retain();
    M(48)->InitGraphics();
    EXPECT_NE(M(48)->graphics_board(), old);
    EXPECT_EQ(old->getParent(), nullptr);
    old->release();
}

// The cleanser's areas: centres (70, 80), (190, 80), (130, 180), so rectangles from (20, 30),
// (140, 30) and (80, 130), 100 x 100, edges included.
TEST_F(PaintingTest, PassAreaEdges) {
    const int t = kMonsterCleanser;
    const std::vector<GraphicsPassInfo>& areas = M(t)->graphics_pass_infos();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].rect().origin, engine::Vec2(20, 30));
    EXPECT_EQ(areas[2].rect().size, engine::Size(100, 100));
    struct Case {
        engine::Vec2 q;
        std::vector<int> types;
    };
    const Case cases[] = {
        {{20, 30}, {1, 0, 0}},     // lower-left corner
        {{120, 130}, {1, 0, 1}},   // upper-right corner of the first, lower-left of the third
        {{120.5f, 80}, {0, 0, 0}},  // between the first two
        {{140, 30}, {0, 1, 0}},
        {{19.9f, 60}, {0, 0, 0}},
        {{130, 230}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.q.x, c.q.y}));
        M(t)->ResetGraphicsBoardFulfilRecord();
        M(t)->RecordGraphicsBoardFulfil(true, c.q);
        EXPECT_EQ(Types(t), c.types);
    }
    // An eraser turns painted areas into erased ones.
    M(t)->RecordGraphicsBoardFulfil(false, engine::Vec2(130, 230));
    EXPECT_EQ(Types(t), (std::vector<int>{0, 0, 2}));
}

TEST_F(PaintingTest, StrokesAreTakenInStepsOfFortyInsideThePicture) {
    const int t = kMonsterCleanser;
    M(t)->set_is_draw(true);
    const engine::Vec2 start = World(t, 70, 40);
    M(t)->set_draw_touch_last_pos(start);
    // Within 40 of the last accepted point: nothing, however long the stroke.
    for (float dx = 5; dx < 40; dx += 5) M(t)->DrawBoard(start + engine::Vec2(dx, 0));
    EXPECT_EQ(M(t)->draw_touch_last_pos(), start);
    EXPECT_EQ(Types(t), (std::vector<int>{0, 0, 0}));
    M(t)->DrawBoard(start + engine::Vec2(0, 40));  // exactly 40: accepted, marks the first area
    EXPECT_EQ(M(t)->draw_touch_last_pos(), start + engine::Vec2(0, 40));
    EXPECT_EQ(Types(t), (std::vector<int>{1, 0, 0}));
    // Outside the picture: nothing painted, but the point becomes the last one.
    const engine::Vec2 outside = World(t, -30, 80);
    M(t)->DrawBoard(outside);
    EXPECT_EQ(M(t)->draw_touch_last_pos(), outside);
    EXPECT_EQ(Types(t), (std::vector<int>{1, 0, 0}));
    // Not drawing: nothing at all.
    M(t)->set_is_draw(false);
    M(t)->DrawBoard(World(t, 190, 80));
    EXPECT_EQ(M(t)->draw_touch_last_pos(), outside);
    EXPECT_EQ(Types(t), (std::vector<int>{1, 0, 0}));
}

TEST_F(PaintingTest, CompletionWithTheBrushAndWithTheEraser) {
    const int t = kMonsterCleanser;  // brush 101, eraser 102
    EXPECT_FALSE(M(t)->IsGraphicsBoardFulfil());
    Stroke(t, {{10, 10}, {70, 80}, {190, 80}, {130, 180}});
    EXPECT_TRUE(M(t)->IsGraphicsBoardFulfil());

    M(t)->SetBrushOrEraser(false);
    EXPECT_FALSE(M(t)->is_brush());
    EXPECT_TRUE(M(t)->graphics_board()->IsEraser());
    EXPECT_FALSE(M(t)->IsGraphicsBoardFulfil());  // painted, not erased
    Stroke(t, {{10, 10}, {70, 80}, {190, 80}});
    EXPECT_FALSE(M(t)->IsGraphicsBoardFulfil());
    Stroke(t, {{10, 10}, {130, 180}});
    EXPECT_TRUE(M(t)->IsGraphicsBoardFulfil());
    EXPECT_EQ(Types(t), (std::vector<int>{2, 2, 2}));

    M(t)->SetBrushOrEraser(true);
    EXPECT_TRUE(M(t)->is_brush());
    EXPECT_FALSE(M(t)->graphics_board()->IsEraser());

    // The eye bags have no eraser: the brush stays.
    M(kMonsterEyeBags)->SetBrushOrEraser(false);
    EXPECT_TRUE(M(kMonsterEyeBags)->is_brush());
    EXPECT_FALSE(M(kMonsterEyeBags)->graphics_board()->IsEraser());
}

TEST_F(PaintingTest, ClearsResetTheAreas) {
    const int t = kMonsterCleanser;
    Stroke(t, {{10, 10}, {70, 80}, {190, 80}, {130, 180}});
    M(t)->ClearBoardSlowly();  // at once, while the picture still fades
    EXPECT_EQ(Types(t), (std::vector<int>{0, 0, 0}));

    // A reset clears on the next frame...
    Stroke(t, {{10, 10}, {70, 80}, {190, 80}});
    M(t)->Reset();
    EXPECT_EQ(Types(t), (std::vector<int>{1, 1, 0}));
    h().step();
    EXPECT_EQ(Types(t), (std::vector<int>{0, 0, 0}));
    // ...unless the image's actions are stopped before then.
    Stroke(t, {{10, 10}, {70, 80}, {190, 80}});
    M(t)->Reset();
    Image(t)->stopAllActions();
    h().step();
    EXPECT_EQ(Types(t), (std::vector<int>{1, 1, 0}));
    M(t)->ClearBoard();
    EXPECT_EQ(Types(t), (std::vector<int>{0, 0, 0}));
}

TEST_F(PaintingTest, OverlayLayers) {
    const int t = kMonsterMakeoverEyeShadow;  // overlay, brush 104, no eraser
    OverlayGraphicsBoard* board = M(t)->overlay_graphics_board();
    ASSERT_NE(board, nullptr);
    M(t)->ChangeGraphicsBoard(121, true);  // an eye-shadow colour
    const std::size_t layers = board->graphics_boards().size();
    EXPECT_TRUE(board->IsCurrentNative("game/board/shadow_1.png"));
    M(t)->ChangeGraphicsBoard(121, true);  // the picture it shows: no new layer
    EXPECT_EQ(board->graphics_boards().size(), layers);
    M(t)->ChangeGraphicsBoard(122, true);
    EXPECT_EQ(board->graphics_boards().size(), layers + 1);
    M(t)->ChangeGraphicsBoard(121, false);  // no eraser resource: nothing
    EXPECT_EQ(board->graphics_boards().size(), layers + 1);
    EXPECT_FALSE(M(t)->IsGraphicsBoardNull());
    M(t)->ClearBoard();
    EXPECT_TRUE(M(t)->IsGraphicsBoardNull());
    EXPECT_FALSE(M(kMonsterCleanser)->IsGraphicsBoardNull());  // no overlay board

    // A missing resource pushes nothing and logs.
    h().logs().clear();
    M(t)->ChangeGraphicsBoard(99999, true);
    EXPECT_TRUE(board->graphics_boards().empty());
    EXPECT_EQ(h().logs().count("function:ChangeGraphicsBoard"), 1u);
}

// The dress-up lipstick copies the makeover lipstick's picture and its painted layers.
TEST_F(PaintingTest, ACopyTakesTheOtherBoards) {
    const int from = kMonsterMakeoverLipstick, to = kMonsterDressLipstick;
    M(from)->ChangeGraphicsBoard(151, true);
    M(from)->ChangeGraphicsBoard(152, true);
    const std::size_t layers = M(from)->overlay_graphics_board()->graphics_boards().size();
    OverlayGraphicsBoard* old = M(to)->overlay_graphics_board();
    M(to)->CopyFromMonsterEvent();
    ASSERT_NE(M(to)->overlay_graphics_board(), nullptr);
    EXPECT_NE(M(to)->overlay_graphics_board(), old);
    EXPECT_EQ(M(to)->overlay_graphics_board()->graphics_boards().size(), layers);
    EXPECT_TRUE(M(to)->overlay_graphics_board()->IsCurrentNative("game/board/lip_2.png"));
}

}  // namespace
