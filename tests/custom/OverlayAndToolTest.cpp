// The overlay board's layers and strokes, and the board tool's undo stack.
#include "BoardTestSupport.h"
#include "Custom/GraphicsBoardTool.h"
#include "Custom/OverlayGraphicsBoard.h"
#include "engine/render/Sprite.h"

using boardtest::MaskPixels;
using boardtest::Near;
using boardtest::Px;
using engine::Vec2;

namespace {

const engine::Color4B kWhite4(255, 255, 255, 255);

// Fixture for the overlay tests and, through ToolTest, for the undo tool. SetUp writes small solid
// pictures in distinct colours, so the layer that shows can be told from one pixel. Paint is
// checked by two routes: MaskPixels reads a layer's mask as soon as a stroke returns, while Screen
// needs a stepped frame first.
class OverlayTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so it has to be asked for
        // again here before pictures are made.
        if (IsSkipped()) return;
        wide_ = Solid("wide.png", 200, 100, {0, 0, 200, 255});
        a_ = Solid("a.png", 200, 100, {200, 0, 0, 255});
        b_ = Solid("b.png", 200, 100, {0, 200, 0, 255});
        dot_ = Solid("dot.png", 1, 1, {255, 255, 255, 255});
        brush_ = Solid("brush.png", 8, 8, {255, 255, 255, 255});
    }
    // Adds the overlay to the scene and returns a plain pointer, which is good for as long as the
    // scene or another holder keeps the overlay. A failed Create comes back as null for the test's
    // own ASSERT to report. The position is where the picture's middle goes, because the anchor is
    // (0.5, 0.5).
    OverlayGraphicsBoard* AddOverlay(const std::string& picture, Vec2 at) {
        OverlayGraphicsBoard* o = OverlayGraphicsBoard::Create(picture.c_str(), brush_.c_str(), kWhite4);
        if (!o) return nullptr;
        o->setPosition(at);
        scene_->addChild(o);
        return o;
    }
    std::string wide_, a_, b_, dot_, brush_;
};

TEST_F(OverlayTest, ANewOverlayHasOneStencilLayerNamedByItsPicture) {
    OverlayGraphicsBoard* o = AddOverlay(wide_, {100, 100});
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->graphics_boards().size(), 1u);
    EXPECT_EQ(o->graphics_boards()[0]->graphics_board_mode(), kGraphicsBoardModeStencil);
    EXPECT_EQ(o->graphics_boards()[0]->getParent(), o);
    EXPECT_FALSE(o->IsNullNative());
    EXPECT_TRUE(o->IsCurrentNative(wide_));
    EXPECT_FALSE(o->IsCurrentNative(a_));
    EXPECT_EQ(o->getAnchorPoint().x, 0.5f);
    // A layer that cannot be made is not pushed and the name stays.
    h().logs().clear();
    EXPECT_EQ(o->ChangeGraphicsBoard("missing.png", brush_.c_str(), kWhite4), nullptr);
    EXPECT_TRUE(h().logs().contains("Classes/Custom/OverlayGraphicsBoard function:ChangeGraphicsBoard line:"));
    EXPECT_EQ(o->graphics_boards().size(), 1u);
    EXPECT_TRUE(o->IsCurrentNative(wide_));
}

TEST_F(OverlayTest, StrokesReachTheTopLayerShiftedByThePicturesAnchoredSize) {
    // At (100, 100), anchor (0.5, 0.5), a 200 x 100 picture: its bottom-left is (0, 50).
    OverlayGraphicsBoard* o = AddOverlay(wide_, {100, 100});
    ASSERT_NE(o, nullptr);
    GraphicsBoard* bottom = o->graphics_boards()[0];
    // The new top layer gets the 1 x 1 brush, so one stamp paints one pixel and the painted count
    // equals the stamp count. The half-unit coordinates below put the dot squarely on one texel.
    GraphicsBoard* top = o->ChangeGraphicsBoard(a_.c_str(), dot_.c_str(), kWhite4);
    ASSERT_NE(top, nullptr);
    o->BrushClick({100.5f, 100.5f});  // the middle of the picture
    o->BrushClick({60.5f, 130.5f});   // 60 from the left, 80 from the bottom
    // Take off the bottom-left (0, 50), then count rows from the top: (60.5, 130.5) becomes (60.5,
    // 80.5) in the picture, which is column 60 and mask row 100 - 1 - 80 = 19.
    const MaskPixels m(top->render_texture());
    EXPECT_EQ(m.at(100, 49), (Px{255, 255, 255, 255})) << "picture y 50 at mask row H - 51";
    EXPECT_EQ(m.at(60, 19), (Px{255, 255, 255, 255}));
    EXPECT_EQ(m.painted(), 2);
    EXPECT_EQ(MaskPixels(bottom->render_texture()).painted(), 0) << "only the top layer is painted";
    // Ten units add ten pixels, not eleven, to the two already there. The stroke lies at picture y
    // 10.5, well away from both clicks, so no pixel is counted twice.
    o->BrushMove({20.5f, 60.5f}, {30.5f, 60.5f});
    EXPECT_EQ(MaskPixels(top->render_texture()).painted(), 12);
    h().step();
    EXPECT_TRUE(Near(Screen(60.5f, 130.5f), {200, 0, 0, 255})) << "the stroke shows the top picture there";
    // One column beside the dot neither layer shows: the top mask is unpainted there, and the
    // bottom layer's mask is still empty.
    EXPECT_TRUE(Near(Screen(61.5f, 130.5f), {0, 0, 0, 255}));
}

TEST_F(OverlayTest, WithoutLayersEveryOperationDoesNothing) {
    OverlayGraphicsBoard* o = AddOverlay(wide_, {100, 100});
    ASSERT_NE(o, nullptr);
    // Takes away the layer that Create made, its child node and its name with it. The calls that
    // follow must cope with an empty stack instead of reaching for a top layer.
    o->ClearGraphicsBoards();
    EXPECT_TRUE(o->graphics_boards().empty());
    EXPECT_EQ(o->childrenCount(), 0u);
    EXPECT_TRUE(o->IsNullNative());
    // Cleared here so that the last check proves the calls below do not even log.
    h().logs().clear();
    o->BrushClick({100, 100});
    o->BrushMove({0, 0}, {100, 100});
    o->SetBrush(engine::Sprite::create(dot_), kWhite4);
    o->SetEraser(engine::Sprite::create(dot_), true);
    EXPECT_FALSE(o->IsEraser());
    o->ClearGraphicsBoardsSlowly();
    // 90 frames are 1.5 s, past the roughly 1.3 s after which a slow clear drops layers, so the
    // delayed part also runs on an empty stack.
    h().step(90);
    EXPECT_TRUE(h().logs().lines().empty());
}

TEST_F(OverlayTest, BrushAndEraserActOnTheTopLayer) {
    OverlayGraphicsBoard* o = AddOverlay(wide_, {100, 100});
    ASSERT_NE(o, nullptr);
    GraphicsBoard* bottom = o->graphics_boards()[0];
    GraphicsBoard* top = o->ChangeGraphicsBoard(a_.c_str(), brush_.c_str(), kWhite4);
    // A null sprite is accepted and still switches the mode. The true flag leaves the top mask
    // fully painted, 200 x 100 = 20000 pixels, so that the eraser has something to take away.
    o->SetEraser(nullptr, true);
    EXPECT_TRUE(o->IsEraser());
    EXPECT_TRUE(top->IsEraser());
    EXPECT_FALSE(bottom->IsEraser());
    EXPECT_EQ(MaskPixels(top->render_texture()).painted(), 200 * 100);
    o->SetBrush(nullptr, kWhite4);
    EXPECT_FALSE(o->IsEraser());
}

// The slow clear has two stages: the masks fade over about 1.2 s, then the layers below the top
// are removed at about 1.3 s. The frame counts bracket the removal: 77 frames (1.283 s) still show
// three layers, 79 (1.316 s) show one. Changing either duration means recounting these steps.
TEST_F(OverlayTest, TheSlowClearFadesEveryLayerAndKeepsOnlyTheTopOne) {
    OverlayGraphicsBoard* o = AddOverlay(wide_, {100, 100});
    ASSERT_NE(o, nullptr);
    o->ChangeGraphicsBoard(a_.c_str(), brush_.c_str(), kWhite4);
    GraphicsBoard* third = o->ChangeGraphicsBoard(b_.c_str(), brush_.c_str(), kWhite4);
    // Holds the bottom layer past its removal, so that its parent can still be read at the end.
    engine::RefPtr<GraphicsBoard> first(o->graphics_boards()[0]);
    // Opaque masks make the fade measurable. An unpainted mask would read alpha 0 from the start
    // and prove nothing.
    for (GraphicsBoard* layer : o->graphics_boards()) layer->render_texture()->clear(1, 1, 1, 1);
    o->ClearGraphicsBoardsSlowly();
    h().step(72);  // 1.2 s
    for (GraphicsBoard* layer : o->graphics_boards()) {
        // The middle of the mask is inside the fading disc and the corner outside it, so the
        // corner keeps its full alpha.
        const MaskPixels m(layer->render_texture());
        EXPECT_EQ(m.at(100, 50).a, 0) << "every layer faded inside the disc";
        EXPECT_EQ(m.at(0, 0).a, 255);
    }
    EXPECT_EQ(o->graphics_boards().size(), 3u);
    h().step(5);  // 1.283 s
    EXPECT_EQ(o->graphics_boards().size(), 3u);
    h().step(2);  // 1.316 s
    ASSERT_EQ(o->graphics_boards().size(), 1u);
    EXPECT_EQ(o->graphics_boards()[0], third);
    EXPECT_EQ(o->childrenCount(), 1u);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_TRUE(o->IsCurrentNative(b_)) << "the name stays";
}

// Which layer stays is settled when the removal happens, not when the clear begins. The fade,
// though, was started on the layers present at the call, so one pushed half a second later keeps
// its paint.
TEST_F(OverlayTest, ALayerPushedDuringTheSlowClearIsTheOneThatStays) {
    OverlayGraphicsBoard* o = AddOverlay(wide_, {100, 100});
    ASSERT_NE(o, nullptr);
    o->ChangeGraphicsBoard(a_.c_str(), brush_.c_str(), kWhite4);
    o->ClearGraphicsBoardsSlowly();
    h().step(30);
    GraphicsBoard* late = o->ChangeGraphicsBoard(b_.c_str(), brush_.c_str(), kWhite4);
    late->render_texture()->clear(1, 1, 1, 1);
    // 30 + 60 frames make 1.5 s since the clear began, which is past the removal.
    h().step(60);
    ASSERT_EQ(o->graphics_boards().size(), 1u);
    EXPECT_EQ(o->graphics_boards()[0], late);
    EXPECT_EQ(MaskPixels(late->render_texture()).at(100, 50).a, 255) << "it was not fading";
}

// A bare layer has no picture and no mask yet. Its slow clear must still run out its 1.2 s (80
// frames are 1.33 s) without needing a texture or making one.
TEST_F(OverlayTest, ABareLayerCanBePlacedAndClearedSlowlyBeforeItIsCopiedInto) {
    OverlayGraphicsBoard* o = AddOverlay(wide_, {100, 100});
    ASSERT_NE(o, nullptr);
    GraphicsBoard* bare = o->ChangeGraphicsBoardNull();
    EXPECT_TRUE(o->IsCurrentNative(wide_)) << "a bare layer keeps the name";
    bare->setPosition({5, 5});
    bare->ClearRenderTextureSlowly(1.2f);
    o->BrushMove({10, 10}, {50, 50});  // logs: the top layer has no mask
    h().step(80);
    EXPECT_EQ(bare->render_texture(), nullptr);
}

TEST_F(OverlayTest, CopyRebuildsTheStackAndThePaintArrivesAFrameLater) {
    OverlayGraphicsBoard* from = AddOverlay(wide_, {100, 100});
    ASSERT_NE(from, nullptr);
    from->ChangeGraphicsBoard(a_.c_str(), brush_.c_str(), kWhite4);
    from->ChangeGraphicsBoard(b_.c_str(), brush_.c_str(), kWhite4);
    std::vector<std::vector<uint8_t>> painted;
    for (std::size_t i = 0; i < from->graphics_boards().size(); ++i) {
        GraphicsBoard* layer = from->graphics_boards()[i];
        // The clicks differ by layer, at x 20, 50 and 80, so layers copied in the wrong order
        // would not match their saved pixels.
        layer->BrushClick({20.0f + 30 * i, 20});
        painted.push_back(layer->render_texture()->readPixels());
    }
    // The target starts with a layer and a name of its own. Ending with three layers and the name
    // b_ shows that CopyFrom replaces the old stack and does not add to it.
    OverlayGraphicsBoard* to = AddOverlay(a_, {300, 300});
    ASSERT_NE(to, nullptr);
    to->CopyFrom(from);
    ASSERT_EQ(to->graphics_boards().size(), 3u);
    EXPECT_TRUE(to->IsCurrentNative(b_));
    for (GraphicsBoard* layer : to->graphics_boards()) EXPECT_EQ(MaskPixels(layer->render_texture()).painted(), 0);
    // The source leaves the scene before the frame that delivers the paint, so the copy may not
    // count on its still being there.
    from->removeFromParent();
    engine::PoolManager::drain();
    h().step();
    for (std::size_t i = 0; i < 3; ++i) {
        GraphicsBoard* layer = to->graphics_boards()[i];
        EXPECT_EQ(layer->graphics_board_mode(), kGraphicsBoardModeStencil);
        EXPECT_EQ(layer->native_sprite()->getAnchorPoint().x, 0.5f);
        EXPECT_EQ(layer->render_texture()->readPixels(), painted[i]) << i;
    }
    // Copying from itself, or from nothing, changes nothing.
    to->CopyFrom(to);
    to->CopyFrom(nullptr);
    EXPECT_EQ(to->graphics_boards().size(), 3u);
    h().step();
    EXPECT_EQ(to->graphics_boards()[2]->render_texture()->readPixels(), painted[2]);
}

class ToolTest : public OverlayTest {};

TEST_F(ToolTest, PushPaintPopRestoresTheMaskBitForBit) {
    // Alpha 180 together with the eraser stroke across it leaves partly transparent pixels. Those
    // are the ones that would change if a snapshot were blended over the mask instead of replacing
    // it.
    GraphicsBoard* board = AddBoard(a_, brush_, kGraphicsBoardModeColor, {0, 0}, {255, 128, 0, 180});
    ASSERT_NE(board, nullptr);
    board->BrushMove({10, 10}, {90, 70});
    board->SetEraser(nullptr, false);
    board->BrushMove({10, 70}, {90, 10});  // alphas of many kinds
    const std::vector<uint8_t> before = board->render_texture()->readPixels();
    GraphicsBoardTool* tool = GraphicsBoardTool::Create(board);
    ASSERT_NE(tool, nullptr);
    // The tool is not a node in the scene, so the test has to hold it itself.
    engine::RefPtr<GraphicsBoardTool> hold(tool);
    tool->PushRender();
    ASSERT_EQ(tool->render_sprites().size(), 1u);
    board->SetBrush(nullptr, {0, 0, 255, 255});
    board->BrushMove({0, 0}, {190, 90});
    board->BrushClick({150, 20});
    // Proves that the strokes after the snapshot changed the mask. Without this the equality after
    // PopRender could hold for no reason.
    ASSERT_NE(board->render_texture()->readPixels(), before);
    tool->PopRender();
    EXPECT_TRUE(tool->render_sprites().empty());
    EXPECT_EQ(board->render_texture()->readPixels(), before);
    tool->PopRender();  // nothing left: nothing changes
    EXPECT_EQ(board->render_texture()->readPixels(), before);
    EXPECT_EQ(tool->CountDrawRate(), 0);
    EXPECT_EQ(tool->last_draw_rate(), 0);
}

TEST_F(ToolTest, ClearRendersDropsTheStackAndClearsTheBoardWhenAsked) {
    GraphicsBoard* board = AddBoard(a_, brush_, kGraphicsBoardModeColor, {0, 0});
    ASSERT_NE(board, nullptr);
    engine::RefPtr<GraphicsBoardTool> tool(GraphicsBoardTool::Create(board));
    board->BrushClick({30, 30});
    tool->PushRender();
    tool->PushRender();
    // Drops both snapshots without applying them: the one 8 x 8 click stays, 64 pixels.
    tool->ClearRenders(false);
    EXPECT_TRUE(tool->render_sprites().empty());
    EXPECT_EQ(MaskPixels(board->render_texture()).painted(), 64);
    tool->PushRender();
    tool->ClearRenders(true);
    EXPECT_TRUE(tool->render_sprites().empty());
    EXPECT_EQ(MaskPixels(board->render_texture()).painted(), 0);
    // The tool holds its board.
    board->removeFromParent();
    engine::PoolManager::drain();
    EXPECT_EQ(tool->graphics_board()->graphics_board_size().width, 200);
}

// A null board is refused with a log and a null tool. A board without a mask is accepted, but
// PushRender has nothing to read from it, so the stack stays empty and PopRender has no effect.
TEST_F(ToolTest, ANullBoardOrABareOneMakesNoSnapshot) {
    h().logs().clear();
    EXPECT_EQ(GraphicsBoardTool::Create(nullptr), nullptr);
    EXPECT_TRUE(h().logs().contains("Assert failed: graphics board can not be null"));
    engine::RefPtr<GraphicsBoardTool> tool(GraphicsBoardTool::Create(GraphicsBoard::Create()));
    tool->PushRender();
    EXPECT_TRUE(tool->render_sprites().empty());
    tool->PopRender();
}

}  // namespace

namespace {

// Game logic runs without drawing too (headless tests of the target widgets): boards are made,
// stroked, copied and cleared, and their sizes are known.
TEST(BoardsWithoutRenderer, WorkAsNodesAndDrawNothing) {
    // This test sets up its own harness with default options in place of the board fixture, and so
    // checks node state and counts, not pixels.
    engine::testing::Harness::Options options;
    options.resourceRoot = GAME_RESOURCES;
    engine::testing::Harness h(options);
    engine::RefPtr<engine::Scene> scene(h.runScene(engine::Scene::create()));
    std::vector<uint8_t> px(40 * 20 * 4, 255);
    engine::Image image;
    image.initWithRGBA(40, 20, px);
    const std::string picture = h.writableDir() + "p.png";
    ASSERT_TRUE(image.saveToFile(picture));
    OverlayGraphicsBoard* o = OverlayGraphicsBoard::Create(picture.c_str(), picture.c_str(), kWhite4);
    ASSERT_NE(o, nullptr);
    scene->addChild(o);
    GraphicsBoard* b = GraphicsBoard::Create(picture.c_str(), picture.c_str(), kGraphicsBoardModeColor, kWhite4);
    ASSERT_NE(b, nullptr);
    scene->addChild(b);
    EXPECT_EQ(b->graphics_board_size().width, 40);
    b->BrushMove({0, 0}, {30, 10});
    // The stroke is sqrt(30 * 30 + 10 * 10) = 31.6 units long, and its whole units give 31 stamps.
    // Brush sprites are therefore laid out even when nothing can be drawn.
    EXPECT_EQ(b->brush_sprites().size(), 31u);
    // This stroke is spread over frames, so its end is checked after the 90 steps. Two clears are
    // started on the same board meanwhile, to run alongside it.
    b->BrushMoveIntelligent({0, 0}, {400, 0});
    b->ClearRenderTextureSlowly(0.5f);
    b->ClearRenderTextureNextFrame();
    o->BrushMove({0, 0}, {30, 10});
    o->ClearGraphicsBoardsSlowly();
    OverlayGraphicsBoard* copy = OverlayGraphicsBoard::Create(picture.c_str(), picture.c_str(), kWhite4);
    scene->addChild(copy);
    // Copied while the source is in the middle of its slow clear. The source has one layer, so the
    // copy ends with one.
    copy->CopyFrom(o);
    engine::RefPtr<GraphicsBoardTool> tool(GraphicsBoardTool::Create(b));
    tool->PushRender();  // nothing to read back: logged, nothing pushed
    EXPECT_TRUE(tool->render_sprites().empty());
    h.step(90);
    EXPECT_TRUE(b->IsBrushIntelligentDone());
    EXPECT_EQ(copy->graphics_boards().size(), 1u);
    // Lets go of the test's scene and empties the pool while the harness still exists. The harness
    // is declared before the nodes' holders and so is destroyed after them.
    scene = nullptr;
    engine::PoolManager::drain();
}

}  // namespace
