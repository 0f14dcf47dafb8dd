// The graphics board on real render textures: where strokes land in the mask and on the screen,
// the eraser, the three clears on the frame clock, copying, the shader modes, boards without a
// mask or brush.
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>

#include "BoardTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

using boardtest::MaskPixels;
using boardtest::Near;
using boardtest::Px;
using engine::Vec2;

namespace {

// Premultiplied colours. kClear is a mask pixel without paint; kBlack is also what the screen
// shows where nothing is drawn.
const Px kClear{0, 0, 0, 0};
const Px kWhite{255, 255, 255, 255};
const Px kBlack{0, 0, 0, 255};

// Adds three pictures to the running scene of the base: a 64 x 32 green one, which gives a mask of
// the same size, a brush of a single pixel for counting stamps, and an 8 x 8 brush for checking
// areas.
class GraphicsBoardTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // A skip in the base only returns from the base's SetUp, so it has to be asked for again
        // here before the pictures are written.
        if (IsSkipped()) return;
        green_ = Solid("green.png", 64, 32, {0, 200, 0, 255});
        dot_ = Solid("dot.png", 1, 1, {255, 255, 255, 255});
        brush8_ = Solid("brush8.png", 8, 8, {255, 255, 255, 255});
    }
    std::string green_, dot_, brush8_;
};

// A stroke longer than 1 gets as many stamps as its length has whole units, spread evenly from the
// start. The slanted case is 3.5 long (2.1 across, 2.8 up), so 3 stamps lie about 1.17 apart.
TEST_F(GraphicsBoardTest, BrushMoveStampsAboutOneUnitApartFromTheStartAndLeavesTheEnd) {
    struct Case {
        const char* what;
        Vec2 from, to;
        int stamps;
    };
    const Case cases[] = {
        {"exactly 1 draws nothing", {10, 10}, {11, 10}, 0},
        {"under 1 draws nothing", {10, 10}, {10.5f, 10.5f}, 0},
        {"10.7 draws 10", {10, 10}, {20.7f, 10}, 10},
        {"3.5 on a slant draws 3", {10, 10}, {12.1f, 12.8f}, 3},
        {"backwards", {30, 20}, {10, 20}, 20},
    };
    // The board sits at the origin with its anchor at (0, 0), so stroke points in the scene equal
    // points on the board.
    GraphicsBoard* b = AddBoard(green_, dot_, kGraphicsBoardModeColor, {0, 0});
    ASSERT_NE(b, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty mask, because the cases without stamps are judged by counting
        // painted pixels.
        b->ClearRenderTexture();
        b->BrushMove(c.from, c.to);
        const float d = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        if (c.stamps == 0) {
            EXPECT_EQ(MaskPixels(b->render_texture()).painted(), 0);
            continue;
        }
        ASSERT_EQ(static_cast<int>(b->brush_sprites().size()), c.stamps);
        const float h = b->graphics_board_size().height;
        for (int i = 0; i < c.stamps; ++i) {
            // Stamp i lies at i / stamps of the way, so the last one stops a step short of the end
            // and the next segment can start there without a double stamp.
            const float t = static_cast<float>(i) / c.stamps;
            const Vec2 p = b->brush_sprites()[i]->getPosition();
            EXPECT_NEAR(p.x, c.from.x + (c.to.x - c.from.x) * t, 1e-3) << i;
            // The mask runs upside down to the board: on a board 32 high, a stroke at y 10 puts
            // its stamps at y 22.
            EXPECT_NEAR(p.y, h - (c.from.y + (c.to.y - c.from.y) * t), 1e-3) << i;
        }
        // Two stamps are certain here, since the smallest case that reaches this line has three.
        const Vec2 p0 = b->brush_sprites()[0]->getPosition(), p1 = b->brush_sprites()[1]->getPosition();
        EXPECT_NEAR(std::hypot(p1.x - p0.x, p1.y - p0.y), d / c.stamps, 1e-3);
    }
}

TEST_F(GraphicsBoardTest, AStrokeOfWholeUnitsPaintsEveryPixelButTheEndOne) {
    // A 1-pixel brush at pixel centres: each stamp covers one mask pixel exactly.
    GraphicsBoard* b = AddBoard(green_, dot_, kGraphicsBoardModeColor, {100, 200});
    ASSERT_NE(b, nullptr);
    // The board lies at (100, 200), so the stroke runs from x 2.5 to 12.5 at height 5.5 on the
    // picture and stamps the pixels 2 to 11.
    b->BrushMove({102.5f, 205.5f}, {112.5f, 205.5f});
    const MaskPixels m(b->render_texture());
    const int row = 32 - 6;  // picture y 5 from the bottom lies at mask row H - 6
    for (int x = 2; x < 12; ++x) EXPECT_EQ(m.at(x, row), kWhite) << x;
    EXPECT_EQ(m.at(12, row), kClear) << "the end point is the next segment's";
    EXPECT_EQ(m.at(1, row), kClear);
    EXPECT_EQ(m.painted(), 10);
    // The stamps of one stroke go to the GL as one draw.
    const unsigned draws = h().renderer()->drawCalls();
    // About 60.8 units long, so it lays 60 stamps; the draw counter must still grow by just one.
    b->BrushMove({102.5f, 215.5f}, {162.5f, 225.5f});
    EXPECT_EQ(h().renderer()->drawCalls() - draws, 1u);
}

TEST_F(GraphicsBoardTest, AClickAtTheBoardsPositionLandsAtTheMaskTopAndShowsAtThePicturesBottomLeft) {
    GraphicsBoard* b = AddBoard(green_, brush8_, kGraphicsBoardModeColor, {100, 200});
    ASSERT_NE(b, nullptr);
    // The point is the board's own origin, which becomes (0, 0) on the picture and (0, 32) in the
    // mask.
    b->BrushClick({100, 200});
    const MaskPixels m(b->render_texture());
    // The 8x8 stamp is centred on mask (0, H): its inner quarter lies at the mask's top-left.
    EXPECT_EQ(m.at(0, 31), kWhite);
    EXPECT_EQ(m.at(3, 28), kWhite);
    EXPECT_EQ(m.at(4, 27), kClear);
    EXPECT_EQ(m.at(0, 0), kClear);
    // The stamp spans x -4 to 4 and y 28 to 36, of which 4 x 4 pixels lie on the mask.
    EXPECT_EQ(m.painted(), 16);
    h().step();
    EXPECT_TRUE(Near(Screen(101, 201), {0, 200, 0, 255})) << "the picture's bottom-left shows";
    EXPECT_TRUE(Near(Screen(101, 230), kBlack)) << "its top-left does not";
    EXPECT_TRUE(Near(Screen(106, 201), kBlack));
    // The anchor reaches the picture; the mask node follows the board's world origin.
    EXPECT_EQ(b->native_sprite()->getAnchorPoint().x, 0.0f);
    // Moves the board under a parent that is itself offset, to tell a position in the world from
    // one relative to the parent.
    engine::Node* holder = engine::Node::create();
    holder->setPosition({50, 60});
    scene_->addChild(holder);
    // Keeps the board alive between leaving the scene and joining the holder, when no parent
    // refers to it.
    engine::RefPtr<GraphicsBoard> keep(b);
    b->removeFromParent();
    holder->addChild(b);
    b->setPosition({10, 20});
    // The holder's (50, 60) and the board's (10, 20) add up to (60, 80).
    EXPECT_EQ(b->render_texture()->getPosition().x, 60.0f);
    EXPECT_EQ(b->render_texture()->getPosition().y, 80.0f);
}

TEST_F(GraphicsBoardTest, TheBrushColourAndOpacityGoIntoTheMaskPremultiplied) {
    // Red at opacity 128 is stored with its colour already multiplied: 255 * 128 / 255 gives 128
    // in both red and alpha.
    GraphicsBoard* b = AddBoard(green_, brush8_, kGraphicsBoardModeColorWithPalette, {0, 0}, {255, 0, 0, 128});
    ASSERT_NE(b, nullptr);
    b->BrushClick({20, 16});
    EXPECT_TRUE(Near(MaskPixels(b->render_texture()).at(20, 16), {128, 0, 0, 128}));
    EXPECT_FALSE(b->IsEraser());
    // No sprite is given, yet the switch to erasing happens; SetBrush with null switches back in
    // the same way.
    b->SetEraser(nullptr, false);
    EXPECT_TRUE(b->IsEraser());
    b->SetBrush(nullptr, {255, 255, 255, 255});
    EXPECT_FALSE(b->IsEraser());
}

TEST_F(GraphicsBoardTest, AnEraserWithFillTurnsTheMaskOpaqueBlackThenErases) {
    GraphicsBoard* b = AddBoard(green_, brush8_, kGraphicsBoardModeEraserWithPalette, {0, 0});
    ASSERT_NE(b, nullptr);
    // The fill matters in this mode because it shows the picture where the mask is empty: an
    // opaque mask hides it, and the eraser then uncovers it.
    b->SetEraser(nullptr, true);
    const MaskPixels filled(b->render_texture());
    EXPECT_EQ(filled.painted(), 64 * 32);
    EXPECT_EQ(filled.at(0, 0), kBlack);
    EXPECT_EQ(filled.at(63, 31), kBlack);
    h().step();
    EXPECT_TRUE(Near(Screen(20, 16), kBlack)) << "an opaque mask hides the picture in mode 4";
    b->BrushClick({20, 16});
    // MaskPixels copies the pixels when it is made, so the mask has to be read again after the
    // click. The 8 x 8 stamp around x 20 does not reach x 30.
    const MaskPixels erased(b->render_texture());
    EXPECT_EQ(erased.at(20, 16), kClear);
    EXPECT_EQ(erased.at(30, 16), kBlack);
    h().step();
    EXPECT_TRUE(Near(Screen(20.5f, 16.5f), {0, 200, 0, 255})) << "erasing reveals the picture";
}

TEST_F(GraphicsBoardTest, TheSlowClearStopsAfterItsFramesAndLeavesTheCorners) {
    GraphicsBoard* b = AddBoard(green_, brush8_, kGraphicsBoardModeColor, {0, 0});
    ASSERT_NE(b, nullptr);
    engine::RenderTexture* mask = b->render_texture();
    // Paints the whole mask white, so that what the clear takes away, and what it leaves, can be
    // read from any pixel.
    mask->clear(1, 1, 1, 1);
    b->ClearRenderTextureSlowly(1.2f);
    h().step();
    // One frame multiplies the disc by 1 - (1/60) / 1.2.
    EXPECT_TRUE(Near(MaskPixels(mask).at(32, 16), {251, 251, 251, 251}, 1));
    // With the frame above this makes 72, the length of 1.2 seconds at 60 frames a second.
    h().step(71);
    // The disc's radius is half the larger side, 32, around (32, 16). Pixel (2, 16) is about 30
    // away and gets cleared; the corner (0, 0) is about 36 away and does not.
    const MaskPixels done(mask);
    EXPECT_EQ(done.at(32, 16), kClear);
    EXPECT_EQ(done.at(2, 16), kClear) << "the disc spans the larger side";
    EXPECT_EQ(done.at(0, 0), kWhite) << "corners outside the disc keep their paint";
    EXPECT_EQ(done.at(63, 31), kWhite);
    // 72 frames at 60 per second: the clear has stopped and new paint stays.
    mask->clear(1, 1, 1, 1);
    h().step(3);
    EXPECT_EQ(MaskPixels(mask).at(32, 16), kWhite);
}

TEST_F(GraphicsBoardTest, ASlowClearStartedAgainRestartsAtFullWithItsNewDuration) {
    GraphicsBoard* b = AddBoard(green_, brush8_, kGraphicsBoardModeColor, {0, 0});
    ASSERT_NE(b, nullptr);
    engine::RenderTexture* mask = b->render_texture();
    b->ClearRenderTextureSlowly(1.2f);
    // Stops 30 frames into a clear of 72, so the second call meets one that is still running.
    h().step(30);
    // Repaints the mask, so that the next frame shows one multiplication by the new clear alone.
    mask->clear(1, 1, 1, 1);
    b->ClearRenderTextureSlowly(0.1f);
    h().step();
    // 1 - (1/60) / 0.1 = 0.833: the factor started again from 1.0, not from the old one.
    EXPECT_TRUE(Near(MaskPixels(mask).at(32, 16), {212, 212, 212, 212}, 2));
    // Five more frames complete the six that 0.1 seconds takes.
    h().step(5);
    EXPECT_EQ(MaskPixels(mask).at(32, 16), kClear);
    mask->clear(1, 1, 1, 1);
    h().step(2);
    EXPECT_EQ(MaskPixels(mask).at(32, 16), kWhite) << "six frames of 0.1 s and it stops";
}

TEST_F(GraphicsBoardTest, InModeFourTheSlowClearCoversTheDiscWithOpaqueBlack) {
    GraphicsBoard* b = AddBoard(green_, brush8_, kGraphicsBoardModeEraserWithPalette, {0, 0});
    ASSERT_NE(b, nullptr);
    // The mask is still empty, which in this mode shows the whole picture. Clearing therefore
    // means adding opaque black, and the first frame already brings alpha to about 251 inside the
    // disc.
    b->ClearRenderTextureSlowly(1.2f);
    h().step();
    EXPECT_TRUE(Near(MaskPixels(b->render_texture()).at(32, 16), {0, 0, 0, 251}, 1));
    h().step(2);
    const MaskPixels m(b->render_texture());
    EXPECT_GE(m.at(32, 16).a, 254);
    // The corner lies outside the disc, so its mask stays empty and the picture goes on showing
    // there.
    EXPECT_EQ(m.at(0, 0), kClear);
    EXPECT_TRUE(Near(Screen(32, 16), kBlack, 2)) << "the picture is hidden inside the disc";
    EXPECT_TRUE(Near(Screen(0.5f, 0.5f), {0, 200, 0, 255})) << "and shows in the corners";
}

TEST_F(GraphicsBoardTest, ClearNextFrameAndTheIntelligentBrushRunOnTheFrameClock) {
    GraphicsBoard* b = AddBoard(green_, dot_, kGraphicsBoardModeColor, {0, 0});
    ASSERT_NE(b, nullptr);
    b->BrushClick({10.5f, 10.5f});
    b->ClearRenderTextureNextFrame();
    EXPECT_EQ(MaskPixels(b->render_texture()).painted(), 1) << "not before the next frame";
    h().step();
    EXPECT_EQ(MaskPixels(b->render_texture()).painted(), 0);

    // 450 units: 200, 200 and 50 on three consecutive frames.
    auto* big = GraphicsBoard::Create(Solid("wide.png", 512, 8, {0, 0, 255, 255}).c_str(), dot_.c_str(),
                                      kGraphicsBoardModeColor, {255, 255, 255, 255});
    // Made without AddBoard, so the anchor is set here; the board stays at the origin, where
    // stroke points match mask pixels in x.
    ASSERT_NE(big, nullptr);
    big->setAnchorPoint({0, 0});
    scene_->addChild(big);
    // The call only queues the stroke. Nothing is painted until a frame is stepped, and
    // IsBrushIntelligentDone() stays false while segments wait.
    big->BrushMoveIntelligent({10.5f, 4.5f}, {460.5f, 4.5f});
    EXPECT_FALSE(big->IsBrushIntelligentDone());
    EXPECT_EQ(MaskPixels(big->render_texture()).painted(), 0);
    // A short stroke while segments wait is queued behind them.
    big->BrushMoveIntelligent({470.5f, 4.5f}, {480.5f, 4.5f});
    // The first three are the long stroke, the last is the short one queued behind it: 200 + 200 +
    // 50 + 10 = 460 pixels in all.
    const int per_frame[] = {200, 200, 50, 10};
    int total = 0;
    for (int n : per_frame) {
        h().step();
        total += n;
        // brush_sprites() holds the stamps of the latest segment only, while the mask adds them
        // up. The totals match because each segment leaves its end pixel to the next, so no pixel
        // is stamped twice.
        EXPECT_EQ(static_cast<int>(big->brush_sprites().size()), n);
        EXPECT_EQ(MaskPixels(big->render_texture()).painted(), total);
    }
    EXPECT_TRUE(big->IsBrushIntelligentDone());
    // A further frame with an empty queue must not add paint.
    h().step();
    EXPECT_EQ(MaskPixels(big->render_texture()).painted(), total);
    // With nothing queued a short stroke paints at once.
    big->BrushMoveIntelligent({490.5f, 4.5f}, {495.5f, 4.5f});
    // No frame is stepped in between: the 5 pixels are there as soon as the call returns.
    EXPECT_EQ(MaskPixels(big->render_texture()).painted(), total + 5);
}

TEST_F(GraphicsBoardTest, CopyOntoABareBoardShowsThePaintAFrameLaterEvenWhenTheSourceIsGone) {
    GraphicsBoard* source = AddBoard(green_, brush8_, kGraphicsBoardModeColorWithStencil, {0, 0}, {255, 0, 0, 200});
    ASSERT_NE(source, nullptr);
    source->BrushMove({5, 5}, {40, 25});
    source->BrushClick({60, 30});
    // Taken as raw bytes while the source still exists, to compare with the copy after the source
    // has left the scene.
    const std::vector<uint8_t> painted = source->render_texture()->readPixels();

    GraphicsBoard* copy = GraphicsBoard::Create();
    copy->setPosition({100, 100});  // placing a bare board is fine
    scene_->addChild(copy);
    // Sprites, mask, mode and size are in place when the call returns; only the paint waits for a
    // frame.
    copy->CopyFrom(source);
    ASSERT_NE(copy->native_sprite(), nullptr);
    ASSERT_NE(copy->graphics_sprite(), nullptr);
    ASSERT_NE(copy->render_texture(), nullptr);
    // The source's brush is red at opacity 200, but the sprite that shows the board must stay
    // white and opaque, or the copied picture would be tinted.
    EXPECT_EQ(copy->graphics_sprite()->getColor().r, 255);
    EXPECT_EQ(copy->graphics_sprite()->getColor().g, 255);
    EXPECT_EQ(copy->graphics_sprite()->getOpacity(), 255);
    EXPECT_EQ(copy->graphics_board_mode(), kGraphicsBoardModeColorWithStencil);
    EXPECT_EQ(copy->graphics_board_size().width, 64);
    EXPECT_EQ(MaskPixels(copy->render_texture()).painted(), 0) << "the paint comes a frame later";

    source->removeFromParent();  // the scene's reference was the last one the test knows of
    // Lets go of what the pool still holds before the frame that brings the paint, so the copy
    // cannot lean on references left there.
    engine::PoolManager::drain();
    h().step();
    EXPECT_EQ(copy->render_texture()->readPixels(), painted) << "bit for bit";

    // Copying from itself keeps the paint.
    copy->CopyFrom(copy);
    // The paint of a copy arrives with the next frame, so the comparison is made only after a
    // step.
    h().step();
    EXPECT_EQ(copy->render_texture()->readPixels(), painted);
}

TEST_F(GraphicsBoardTest, ReplaceDisplayAndAPaintedBoardSaved) {
    GraphicsBoard* b = AddBoard(green_, brush8_, kGraphicsBoardModeColor, {0, 0});
    ASSERT_NE(b, nullptr);
    b->BrushClick({10, 10});
    // The picture goes into the writable directory as cc.png, from where it is loaded again below.
    EXPECT_TRUE(b->SaveBlendTex());
    engine::Image saved;
    ASSERT_TRUE(saved.initWithFile(h().writableDir() + "cc.png"));
    EXPECT_EQ(saved.width(), 64);
    EXPECT_EQ(saved.height(), 32);
    // The mask as it lies, upside down to the picture: picture y 10 from the bottom is file
    // row 10 from the top.
    EXPECT_EQ(saved.data()[(10 * 64 + 10) * 4 + 3], 255);
    // The offset is (row * width + column) * 4, plus 3 for alpha. Row 22 is where the paint would
    // lie if the file were upright.
    EXPECT_EQ(saved.data()[((32 - 10) * 64 + 10) * 4 + 3], 0);

    engine::Sprite* s = engine::Sprite::create(Solid("red.png", 64, 32, {255, 0, 0, 255}));
    // The sprite's picture is drawn into the mask itself, so all 64 * 32 pixels become red and the
    // earlier click is covered.
    b->ReplaceDisplay(s);
    const MaskPixels m(b->render_texture());
    EXPECT_EQ(m.painted(), 64 * 32);
    EXPECT_EQ(m.at(0, 0), (Px{255, 0, 0, 255}));
}

TEST_F(GraphicsBoardTest, ABoardWithoutAMaskOrBrushLogsAndDrawsNothing) {
    GraphicsBoard* bare = GraphicsBoard::Create();
    scene_->addChild(bare);
    bare->setPosition({10, 10});
    bare->setAnchorPoint({0.5f, 0.5f});
    // Clears what creating and placing the bare board may have logged, so the lines found below
    // come from the three brush calls.
    h().logs().clear();
    bare->BrushClick({1, 1});
    bare->BrushMove({1, 1}, {30, 30});
    bare->BrushMoveIntelligent({1, 1}, {300, 30});
    EXPECT_TRUE(h().logs().contains("Assert failed: render_texture_ can not be null"));
    EXPECT_TRUE(h().logs().contains("Classes/Custom/GraphicsBoard function:BrushClick line:"));
    EXPECT_TRUE(h().logs().contains("Classes/Custom/GraphicsBoard function:BrushMove line:"));
    EXPECT_TRUE(h().logs().contains("Classes/Custom/GraphicsBoard function:BrushMoveIntelligent line:"));
    // The rejected stroke must not be queued, or callers waiting for it to finish would wait on a
    // board that cannot paint.
    EXPECT_TRUE(bare->IsBrushIntelligentDone());
    bare->SetBrush(nullptr, {1, 2, 3, 4});
    bare->SetEraser(nullptr, true);
    // Without a mask the eraser request is ignored, even though a fill was asked for.
    EXPECT_FALSE(bare->IsEraser());
    bare->ClearRenderTexture();
    bare->ClearRenderTextureNextFrame();
    bare->ClearRenderTextureSlowly(1.2f);
    bare->ReplaceDisplay(nullptr);
    EXPECT_FALSE(bare->SaveBlendTex());
    // Clears again, so the line looked for next can only come from asking for the size, which
    // gives 0 and logs.
    h().logs().clear();
    EXPECT_EQ(bare->graphics_board_size().width, 0);
    EXPECT_TRUE(h().logs().contains("Classes/Custom/GraphicsBoard function:graphics_board_size line:"));
    // Lets the clears requested above meet a few frames, since two of them do their work on the
    // frame clock.
    h().step(3);

    // Pictures that cannot be loaded, or one too small for a mask, make no board.
    EXPECT_EQ(GraphicsBoard::Create("missing.png", dot_.c_str(), kGraphicsBoardModeColor, {255, 255, 255, 255}),
              nullptr);
    EXPECT_EQ(GraphicsBoard::Create(green_.c_str(), "missing.png", kGraphicsBoardModeColor, {255, 255, 255, 255}),
              nullptr);
    EXPECT_EQ(GraphicsBoard::Create(nullptr, dot_.c_str(), kGraphicsBoardModeColor, {255, 255, 255, 255}), nullptr);
    // A width of 0.5 is cut down to 0 whole pixels, so no mask can be made and creation gives
    // null.
    EXPECT_EQ(GraphicsBoard::Create(engine::Rect(0, 0, 0.5f, 20), dot_.c_str(), {255, 255, 255, 255}), nullptr);
}

TEST_F(GraphicsBoardTest, TheRectFormIsAnOpaqueBlackPictureInColourMode) {
    // Sizes are cut to whole pixels, 40.7 to 40 and 20.2 to 20.
    GraphicsBoard* b = GraphicsBoard::Create(engine::Rect(0, 0, 40.7f, 20.2f), brush8_.c_str(), {255, 255, 255, 255});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->graphics_board_mode(), kGraphicsBoardModeColor);
    EXPECT_EQ(b->graphics_board_size().width, 40);
    EXPECT_EQ(b->graphics_board_size().height, 20);
    b->setAnchorPoint({0, 0});
    b->setPosition({300, 300});
    scene_->addChild(b);
    // Paint black over a white screen area shows black where painted only.
    auto* white = engine::Sprite::create(Solid("back.png", 100, 100, {255, 255, 255, 255}));
    white->setAnchorPoint({0, 0});
    white->setPosition({290, 290});
    // Order -1 puts the white picture under the board although it is added later.
    scene_->addChild(white, -1);
    b->BrushClick({310, 310});
    h().step();
    EXPECT_TRUE(Near(Screen(310, 310), kBlack));
    // This point is on the board, which spans (300, 300) to (340, 320), but away from the stamp,
    // so the white below shows through.
    EXPECT_TRUE(Near(Screen(330, 315), kWhite));
}

// The five modes on one picture: opaque green on the left three quarters, transparent on the
// right; the mask painted red on its left half. Screenshots land in VELMORA_BOARD_SHOTS when set.
TEST_F(GraphicsBoardTest, EachModeShowsItsOwnEffect) {
    const std::string picture = Picture("shape.png", 80, 40, [](int x, int) {
        return x < 60 ? Px{0, 200, 0, 255} : Px{0, 0, 0, 0};
    });
    const std::string red = Solid("red_brush.png", 40, 40, {255, 255, 255, 255});
    struct Case {
        EGraphicsBoardMode mode;
        const char* name;
        Px painted, unpainted, outside_shape;
    };
    const Px green{0, 200, 0, 255}, redPx{255, 0, 0, 255};
    // The palette mode shows the brush's red in place of the picture, and the eraser mode swaps
    // painted and unpainted. Outside the shape all five stay black, as the picture is transparent
    // there.
    const Case cases[] = {
        {kGraphicsBoardModeColor, "color", green, kBlack, kBlack},
        {kGraphicsBoardModeColorWithPalette, "color_with_palette", redPx, kBlack, kBlack},
        {kGraphicsBoardModeColorWithStencil, "color_with_stencil", green, kBlack, kBlack},
        {kGraphicsBoardModeStencil, "stencil", green, kBlack, kBlack},
        {kGraphicsBoardModeEraserWithPalette, "eraser_with_palette", kBlack, green, kBlack},
    };
    // Null when the variable is not set; the screenshot is then left out and the checks run all
    // the same.
    const char* shots = std::getenv("VELMORA_BOARD_SHOTS");
    float y = 20;
    std::vector<GraphicsBoard*> boards;
    for (const Case& c : cases) {
        GraphicsBoard* b = AddBoard(picture, red, c.mode, {20, y}, {255, 0, 0, 255});
        ASSERT_NE(b, nullptr);
        // The 40 x 40 brush has its centres at x 20 to 39, so the paint reaches x 59 and covers
        // the left 40 of the board's 80 columns over its full height.
        b->BrushMove({20, y + 20}, {40, y + 20});
        boards.push_back(b);
        // Boards are 40 high, so steps of 60 leave a gap of 20 between them.
        y += 60;
    }
    h().step();
    y = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(Screen(30, y + 20), c.painted));
        // With boards starting at x 20, screen x 70 is picture x 50, still green but beyond the
        // paint; x 90 is picture x 70, in the transparent part.
        EXPECT_TRUE(Near(Screen(70, y + 20), c.unpainted));
        EXPECT_TRUE(Near(Screen(90, y + 20), c.outside_shape));
        y += 60;
    }
    if (shots) {
        EXPECT_TRUE(h().renderer()->screen()->saveToFile(std::string(shots) + "/board_modes.png", false));
    }
    // Two boards of one mode each show their own mask.
    boards[0]->ClearRenderTexture();
    h().step();
    EXPECT_TRUE(Near(Screen(30, 40), kBlack));
    // The fourth board starts at y 200, so its middle is at 220. Clearing the first must leave it
    // alone, although both use masks of the same size.
    EXPECT_TRUE(Near(Screen(30, 40 + 3 * 60), green));
    EXPECT_EQ(engine::glErrorFlag(), 0u);
}

TEST_F(GraphicsBoardTest, ShaderModesOutsideTheTableKeepThePicturesProgram) {
    GraphicsBoard* b = AddBoard(green_, brush8_, kGraphicsBoardModeColor, {0, 0});
    ASSERT_NE(b, nullptr);
    // The state's address serves as the test: it must stay the same when nothing is applied and
    // change when a shader is set again.
    engine::ProgramState* before = b->native_sprite()->programState();
    b->SetShader(kGraphicsBoardModeOverlay);
    // A value below the table must be turned away like one beyond it, before it is used as an
    // index.
    b->SetShader(static_cast<EGraphicsBoardMode>(-1));
    EXPECT_EQ(b->native_sprite()->programState(), before);
    // Going to the background leaves the shader alone; coming back is what sets it up anew.
    b->listenEnterToBackground(nullptr);
    EXPECT_EQ(b->native_sprite()->programState(), before);
    b->listenBackToForeground(nullptr);
    EXPECT_NE(b->native_sprite()->programState(), before) << "the mode's shader applied again";
    ASSERT_NE(b->native_sprite()->programState()->uniform("u_texture1"), nullptr);
    // The new state must be given the mask again, or the picture would be drawn without its paint.
    EXPECT_EQ(b->native_sprite()->programState()->uniform("u_texture1")->texture.get(), b->render_texture()->texture());
    // A set error flag is logged with the operation, and the board goes on.
    h().logs().clear();
    glEnable(0x1234);  // leaves GL_INVALID_ENUM set
    // SetShader finds the flag raised above and logs it under its own name. Reading a GL error
    // also resets it, hence the 0 expected afterwards.
    b->SetShader(kGraphicsBoardModeStencil);
    EXPECT_TRUE(h().logs().contains("OpenGL error 0x0500 in Classes/Custom/GraphicsBoard SetShader "));
    EXPECT_EQ(engine::glErrorFlag(), 0u);
    b->BrushClick({10, 10});
    EXPECT_GT(MaskPixels(b->render_texture()).painted(), 0);
}

}  // namespace

namespace {

// A fuller picture for the eye: a striped, round-cornered picture per mode, painted along a wave
// with a soft round brush, half of it then erased. VELMORA_BOARD_SHOTS names where it is saved.
TEST_F(GraphicsBoardTest, APaintedBoardInEveryModeOnTheScreen) {
    // A checkerboard of 20 pixel tiles with a 12 x 12 square cut from each corner. Pixel (10, 10)
    // has tile sum 0 and is blue; (30, 10) has 1 and is orange.
    const std::string picture = Picture("stripes.png", 200, 120, [](int x, int y) {
        const bool corner = (x < 12 || x > 187) && (y < 12 || y > 107);
        if (corner) return Px{0, 0, 0, 0};
        return ((x / 20 + y / 20) % 2) ? Px{240, 180, 40, 255} : Px{60, 120, 230, 255};
    });
    const std::string soft = Picture("soft.png", 24, 24, [](int x, int y) {
        // Distance from the pixel's centre to the middle of the brush, as a share of the radius
        // 12. Alpha falls as 1 - d * d, so half way out it is 191; from 1 on it is held at 0, as a
        // negative value would wrap round when stored as a byte.
        const float d = std::hypot(x + 0.5f - 12, y + 0.5f - 12) / 12;
        const int a = d >= 1 ? 0 : static_cast<int>(255 * (1 - d * d));
        return Px{255, 255, 255, a};
    });
    const EGraphicsBoardMode modes[] = {kGraphicsBoardModeColor, kGraphicsBoardModeColorWithPalette,
                                        kGraphicsBoardModeColorWithStencil, kGraphicsBoardModeStencil,
                                        kGraphicsBoardModeEraserWithPalette};
    std::vector<GraphicsBoard*> boards;
    for (int i = 0; i < 5; ++i) {
        // Two boards to a row, 300 apart: board 3 is at (320, 320), and the 200 x 120 pictures do
        // not overlap.
        const Vec2 at(20.0f + (i % 2) * 300, 20.0f + (i / 2) * 300);
        GraphicsBoard* b = AddBoard(picture, soft, modes[i], at, {230, 40, 120, 255});
        ASSERT_NE(b, nullptr);
        Vec2 last(at.x + 10, at.y + 60);
        for (int k = 1; k <= 36; ++k) {
            // 36 steps of 5 lead from x 10 to x 190, and the wave swings 40 either way around y
            // 60. Each segment begins where the last one ended, so the stroke has no gaps.
            const Vec2 next(at.x + 10 + k * 5, at.y + 60 + 40 * std::sin(k * 0.35f));
            b->BrushMove(last, next);
            last = next;
        }
        // Erase the right half of the stroke.
        b->SetEraser(engine::Sprite::create(soft), false);
        // A vertical stroke at x 110 with the 24 wide brush, which takes paint from a strip
        // between about x 98 and 122.
        b->BrushMove({at.x + 110, at.y + 10}, {at.x + 110, at.y + 110});
        boards.push_back(b);
    }
    h().step();
    // The first stamp's place: painted in every mode; far from the stroke: not.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Vec2 at(20.0f + (i % 2) * 300, 20.0f + (i / 2) * 300);
        // The first point lies beside the centre of the first stamp, at (10, 60). The second is
        // above the stroke, which reaches y 60 + 40 + 12 = 112 at most, and away from the eraser's
        // strip.
        const Px painted = Screen(at.x + 10.5f, at.y + 60.5f), unpainted = Screen(at.x + 40.5f, at.y + 115.5f);
        EXPECT_NE(painted, unpainted);
        if (modes[i] == kGraphicsBoardModeEraserWithPalette) {
            // The brush is soft, so the mask need not be fully opaque here and a little of the
            // picture may show; hence the wide tolerance.
            EXPECT_TRUE(Near(painted, kBlack, 40));
        } else {
            EXPECT_TRUE(Near(unpainted, kBlack));
        }
    }
    if (const char* shots = std::getenv("VELMORA_BOARD_SHOTS")) {
        EXPECT_TRUE(h().renderer()->screen()->saveToFile(std::string(shots) + "/board_modes_painted.png", false));
    }
}

}  // namespace
