// The palette nodes and the blend sprite: stroke spacing and area, what each blend does to the
// paint texture, what shows on the screen, the slow clears.
#include "BoardTestSupport.h"
#include "Custom/BlendSprite.h"
#include "Custom/PaletteNode.h"
#include "engine/render/ClipNode.h"
#include "engine/render/Sprite.h"

using boardtest::MaskPixels;
using boardtest::Near;
using boardtest::Px;
using engine::Sprite;
using engine::Vec2;

namespace {

// An unpainted texel reads fully transparent, whereas an empty spot on the screen reads opaque
// black. The two are not interchangeable in the checks.
const Px kClear{0, 0, 0, 0};
const Px kWhite{255, 255, 255, 255};
const Px kBlack{0, 0, 0, 255};

// Fixture for the palette nodes and, by inheritance, for the blend sprite. The pictures are a few
// pixels wide, so stamp counts and covered columns can be worked out by hand. Texture checks can
// follow a stroke at once; screen checks need a stepped frame.
class PaletteTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // A skip in the base SetUp does not end this one, so it is tested again.
        if (IsSkipped()) return;
        dot_ = Solid("dot.png", 1, 1, {255, 255, 255, 255});
        brush_ = Solid("brush.png", 8, 8, {255, 255, 255, 255});
        palette_ = Solid("palette.png", 20, 10, {0, 200, 0, 255});
        // Columns 0 to 9 are opaque green and 10 to 19 transparent, which lets one stroke cross
        // both kinds of texel.
        half_ = Picture("half.png", 20, 10, [](int x, int) { return x < 10 ? Px{0, 200, 0, 255} : Px{0, 0, 0, 0}; });
    }
    // Makes a new sprite on each call, so a colour, opacity or blend set on one brush does not
    // reach another made from the same file.
    Sprite* S(const std::string& file) { return Sprite::create(file); }
    std::string dot_, brush_, palette_, half_;
};

TEST_F(PaletteTest, StrokesStampOneUnitApartFromTheStartAndOnlyInsideTheArea) {
    struct Case {
        const char* what;
        Vec2 from, to;
        int painted;
    };
    // With the 1 x 1 dot, painted pixels are stamps. A move has to be longer than 1 to stamp at
    // all. 10.7 units give stamps at offsets 0 to 9, columns 2 to 11. From 15.5 the ten stamps
    // would reach column 24, but the palette is 20 wide, so columns 15 to 19 take five.
    const Case cases[] = {
        {"exactly 1 stamps nothing", {2.5f, 5.5f}, {3.5f, 5.5f}, 0},
        {"10.7 stamps 10", {2.5f, 5.5f}, {13.2f, 5.5f}, 10},
        {"leaving the area stamps only inside", {15.5f, 5.5f}, {25.5f, 5.5f}, 5},
        {"wholly outside stamps nothing", {25.5f, 5.5f}, {35.5f, 5.5f}, 0},
    };
    StencilPaletteNode* node = StencilPaletteNode::create(S(dot_), S(palette_));
    ASSERT_NE(node, nullptr);
    scene_->addChild(node);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node->ClearRenderTexture();
        node->BrushMove(c.from, c.to);
        const MaskPixels m(node->getRenderTexture());
        EXPECT_EQ(m.painted(), c.painted);
        // y 5.5 lands on row 5 of 10. In a texture stored upside down it would be row 4, so this
        // row tells the two layouts apart.
        if (c.painted == 10) {
            for (int x = 2; x < 12; ++x) EXPECT_EQ(m.at(x, 5), kWhite) << x;  // not flipped
            EXPECT_EQ(m.at(12, 5), kClear);
        }
    }
    node->ClearRenderTexture();
    node->setPosition({100, 100});
    // Positions are given outside the node and turned into its own: with the node at (100, 100),
    // (104.5, 102.5) becomes (4.5, 2.5), texel (4, 2). The next click becomes x -0.5, just left of
    // the area.
    node->BrushClick({104.5f, 102.5f});
    node->BrushClick({99.5f, 102.5f});  // outside
    const MaskPixels m(node->getRenderTexture());
    EXPECT_EQ(m.painted(), 1);
    EXPECT_EQ(m.at(4, 2), kWhite);
}

// The paint texture starts as a copy of the palette picture, and a stroke recolours it without
// raising alpha where the palette has none. The shape thus limits the paint, with no clipping
// needed.
TEST_F(PaletteTest, TheColourPaletteTakesPaintOnlyOnItsShape) {
    Sprite* red = S(brush_);
    red->setColor({255, 0, 0});
    ColorPaletteNode* node = ColorPaletteNode::create(red, S(half_));
    ASSERT_NE(node, nullptr);
    scene_->addChild(node);
    const MaskPixels start(node->getRenderTexture());
    EXPECT_EQ(start.at(2, 5), (Px{0, 200, 0, 255}));
    EXPECT_EQ(start.at(15, 5), kClear);
    // The 8 x 8 brush covers rows 1 to 8 at y 5 and crosses both halves. Row 9 stays out of reach,
    // which is why the last screen check, at local y 9.5, still finds the palette's green.
    node->BrushMove({1, 5}, {19, 5});
    const MaskPixels m(node->getRenderTexture());
    EXPECT_EQ(m.at(5, 5), (Px{255, 0, 0, 255}));
    EXPECT_EQ(m.at(15, 5), kClear) << "no paint where the palette is transparent";
    node->setPosition({300, 300});
    h().step();
    EXPECT_TRUE(Near(Screen(305.5f, 305.5f), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Screen(301.5f, 309.5f), {0, 200, 0, 255}));
}

// The palette picture is clipped by the alpha of the painted texture: it shows where that alpha
// passes a threshold, 0.85 for painting and 0.15 with the brush inverted. Paint at alpha 128 / 255
// = 0.5 lies between the two, so it is hidden in one mode and shown in the other.
TEST_F(PaletteTest, TheStencilPaletteShowsWherePaintedAboveItsThreshold) {
    StencilPaletteNode* node = StencilPaletteNode::create(S(brush_), S(palette_));
    ASSERT_NE(node, nullptr);
    node->setPosition({200, 200});
    scene_->addChild(node);
    ASSERT_NE(node->getClippingNode(), nullptr);
    EXPECT_FLOAT_EQ(node->getClippingNode()->alphaThreshold(), 0.85f);
    h().step();
    EXPECT_TRUE(Near(Screen(205, 205), kBlack)) << "nothing painted, nothing shown";
    node->BrushClick({205, 205});
    Sprite* faint = S(brush_);
    faint->setOpacity(128);
    node->setBrush(faint);
    EXPECT_EQ(node->getBrush(), faint);
    // Ten units from the first click, so the two 8-wide stamps do not overlap and each keeps its
    // own alpha.
    node->BrushClick({215, 205});
    h().step();
    EXPECT_TRUE(Near(Screen(205, 205), {0, 200, 0, 255}));
    EXPECT_TRUE(Near(Screen(215, 205), kBlack)) << "half-alpha paint is under the threshold";
    // Changes the threshold and the brush's blend together and leaves existing paint as it is. The
    // faint stamp appears through the lower threshold alone.
    node->setBrushInverted(true);
    EXPECT_FLOAT_EQ(node->getClippingNode()->alphaThreshold(), 0.15f);
    EXPECT_EQ(node->getBrushBlendFunc().src, engine::gl::ZERO);
    h().step();
    EXPECT_TRUE(Near(Screen(215, 205), {0, 200, 0, 255})) << "over the lower threshold it shows";
    node->BrushClick({205, 205});  // the faint brush cuts the stencil by half
    // The inverted brush adds nothing and scales what is there by one minus its alpha: 255 * (1 -
    // 128 / 255) = 127.
    EXPECT_EQ(MaskPixels(node->getRenderTexture()).at(5, 5).a, 127);
}

TEST_F(PaletteTest, TheEraserPaletteStartsEmptyOrPaintedAndErasesWhileCleaning) {
    Sprite* eraser = S(brush_);
    // The last argument picks the start: false leaves the texture empty, true draws the palette
    // picture into it.
    EraserPaletteNode* empty = EraserPaletteNode::create(S(brush_), S(palette_), eraser, false);
    ASSERT_NE(empty, nullptr);
    scene_->addChild(empty);
    EXPECT_EQ(MaskPixels(empty->getRenderTexture()).painted(), 0);
    EraserPaletteNode* node = EraserPaletteNode::create(S(dot_), S(palette_), S(brush_), true);
    ASSERT_NE(node, nullptr);
    scene_->addChild(node);
    EXPECT_EQ(MaskPixels(node->getRenderTexture()).at(3, 3), (Px{0, 200, 0, 255}));
    // The brush adds (ONE, ONE).
    node->BrushClick({3.5f, 3.5f});
    // The sum is clamped per channel: green 200 + 255 stops at 255, so the dot comes out white
    // instead of mixed with the palette.
    EXPECT_EQ(MaskPixels(node->getRenderTexture()).at(3, 3), (Px{255, 255, 255, 255}));
    // From here BrushClick stamps the eraser sprite in place of the brush. At (10, 5) its 8 x 8
    // square covers columns 6 to 13 and rows 1 to 8, so texel (1, 1) keeps the palette's colour.
    node->setCleaning(true);
    EXPECT_TRUE(node->isCleaning());
    node->BrushClick({10, 5});
    const MaskPixels m(node->getRenderTexture());
    EXPECT_EQ(m.at(10, 5), kClear);
    EXPECT_EQ(m.at(1, 1), (Px{0, 200, 0, 255}));
    // A new eraser keeps the eraser blend.
    Sprite* next = S(dot_);
    node->setEraser(next);
    EXPECT_EQ(node->getEraser(), next);
    EXPECT_EQ(next->blendFunc().src, engine::gl::ZERO);
    EXPECT_EQ(next->blendFunc().dst, engine::gl::ONE_MINUS_SRC_ALPHA);
}

// create still returns a node when a sprite is null, so callers cannot tell failure from the
// pointer. The sign is the log, and the later calls must cope with a node that has no texture.
// Logs are cleared between groups so that a message is known to come from the calls just made.
TEST_F(PaletteTest, MissingSpritesAreLoggedAndNothingIsDrawn) {
    h().logs().clear();
    ColorPaletteNode* node = ColorPaletteNode::create(nullptr, nullptr);
    ASSERT_NE(node, nullptr);
    scene_->addChild(node);
    EXPECT_TRUE(h().logs().contains("Assert failed: pBrush can not be null"));
    EXPECT_TRUE(h().logs().contains("Assert failed: pPalette can not be null"));
    h().logs().clear();
    node->BrushMove({0, 0}, {10, 10});
    EXPECT_TRUE(h().logs().contains("Assert failed: m_pRenderTex can not be null"));
    node->ClearRenderTextureSlowly();
    node->setBrush(S(dot_));
    EXPECT_TRUE(h().logs().contains("Assert failed: m_pBrush can not be null!"));
    // Lets frames pass in case the slow clear asked for above does work later, with no texture to
    // work on.
    h().step(3);
    h().logs().clear();
    EraserPaletteNode* eraserless = EraserPaletteNode::create(S(dot_), S(palette_), nullptr, false);
    EXPECT_TRUE(h().logs().contains("Assert failed: pEraser can not be null"));
    // This node has a brush and a texture and lacks just the eraser. In cleaning mode a click logs
    // and leaves the texture alone; it does not fall back to painting with the brush.
    eraserless->setCleaning(true);
    eraserless->BrushClick({3, 3});
    EXPECT_TRUE(h().logs().contains("Assert failed: m_pEraser can not be null"));
    EXPECT_EQ(MaskPixels(eraserless->getRenderTexture()).painted(), 0);
}

TEST_F(PaletteTest, TheSlowClearFadesTheDiscInTwoSeconds) {
    StencilPaletteNode* node = StencilPaletteNode::create(S(dot_), S(palette_));
    ASSERT_NE(node, nullptr);
    scene_->addChild(node);
    // A full texture gives the fade something to remove. Texel (10, 5) is at the middle of the
    // disc and (0, 0) at a corner beyond it.
    node->getRenderTexture()->clear(1, 1, 1, 1);
    node->ClearRenderTextureSlowly();
    h().step(60);
    EXPECT_GT(MaskPixels(node->getRenderTexture()).at(10, 5).a, 0) << "one second in, some is left";
    h().step(60);
    const MaskPixels m(node->getRenderTexture());
    EXPECT_EQ(m.at(10, 5), kClear);
    EXPECT_EQ(m.at(0, 0), kWhite) << "outside the disc";
    h().step(2);  // about two seconds: rounding may leave one more step
    // Filled again once the clear has run out. If it were still scheduled, the next two frames
    // would eat into the middle texel.
    node->getRenderTexture()->clear(1, 1, 1, 1);
    h().step(2);
    EXPECT_EQ(MaskPixels(node->getRenderTexture()).at(10, 5), kWhite) << "stopped";
}

// GLMin(true) gives the palette sprite a program that ignores the picture and writes the vertex
// colour, white for an untinted sprite. GLMin(false) puts back the shared sprite program, compared
// here by pointer.
TEST_F(PaletteTest, GLMinDrawsThePaletteAsItsVertexColour) {
    EraserPaletteNode* node = EraserPaletteNode::create(S(dot_), S(half_), S(dot_), false);
    ASSERT_NE(node, nullptr);
    h().logs().clear();
    node->GLMin(true);
    Sprite* palette = node->getPalette();
    ASSERT_NE(palette->programState(), nullptr);
    EXPECT_EQ(palette->programState()->program()->label(), "palette.min");
    engine::RefPtr<engine::RenderTexture> rt(engine::RenderTexture::create(20, 10));
    rt->clear(0, 0, 0, 0);
    // Centres the sprite over a scratch texture of its own size. Between begin and end, visit
    // draws straight into that texture, so no frame has to be stepped.
    palette->setPosition({10, 5});
    rt->begin();
    palette->visit();
    rt->end();
    EXPECT_EQ(MaskPixels(rt.get()).at(15, 5), kWhite) << "even where the picture is transparent";
    node->GLMin(false);
    EXPECT_EQ(palette->programState(), engine::ProgramCache::getInstance()->state(engine::kProgramSprite));
    EXPECT_FALSE(h().logs().contains("OpenGL error"));
}

// Adds blend sprites to the palette fixture and reuses its brushes.
class BlendSpriteTest : public PaletteTest {
protected:
    // Puts the lower-left corner at the given position, so a point in the picture is the screen
    // point minus that position. A null sprite passes through for the test's ASSERT to report.
    BlendSprite* Add(BlendSprite* s, Vec2 at) {
        if (!s) return nullptr;
        s->setAnchorPoint({0, 0});
        s->setPosition(at);
        scene_->addChild(s);
        return s;
    }
};

TEST_F(BlendSpriteTest, ThePictureShowsOnlyWhereTheMaskIsPainted) {
    const std::string blue = Solid("blue.png", 40, 20, {0, 0, 200, 255});
    BlendSprite* s = Add(BlendSprite::Create(brush_.c_str(), blue.c_str()), {200, 400});
    ASSERT_NE(s, nullptr);
    h().step();
    EXPECT_TRUE(Near(Screen(210, 410), kBlack));
    // Local (5, 5), and the 8 x 8 brush covers y 1 to 8. The mask is 20 high and stored upside
    // down, so those are rows 11 to 18: row 15 is painted and row 5 is not.
    s->BrushClick({205, 405});
    const MaskPixels m(s->render_texture());
    EXPECT_EQ(m.at(5, 15).a, 255) << "the mask lies upside down";
    EXPECT_EQ(m.at(5, 5).a, 0);
    h().step();
    EXPECT_TRUE(Near(Screen(205, 405), {0, 0, 200, 255}));
    EXPECT_TRUE(Near(Screen(205, 415), kBlack));
    s->ShowStencil();
    h().step();
    EXPECT_TRUE(Near(Screen(235, 415), {0, 0, 200, 255})) << "an opaque mask shows the whole picture";
    // A half-alpha eraser halves the mask.
    Sprite* eraser = S(brush_);
    eraser->setOpacity(128);
    s->SetEraser(eraser);
    s->BrushClick({220, 410});
    // The erased middle, (20, 10) of 40 x 20, reads the same whichever way up the mask lies. What
    // is left is 255 * (1 - 128 / 255) = 127, give or take one for rounding.
    EXPECT_TRUE(Near(MaskPixels(s->render_texture()).at(20, 10), {0, 0, 0, 127}, 1));
    s->ClearRenderTexture();
    EXPECT_EQ(MaskPixels(s->render_texture()).painted(), 0);
    EXPECT_TRUE(s->SaveBlendTex());
}

TEST_F(BlendSpriteTest, StrokesStampOncePerUnitAndOnlyInsideTheArea) {
    const std::string blue = Solid("blue.png", 40, 20, {0, 0, 200, 255});
    BlendSprite* s = Add(BlendSprite::Create(dot_.c_str(), blue.c_str()), {0, 0});
    ASSERT_NE(s, nullptr);
    // x 45 is past the 40-wide picture, and the move below lies wholly beyond it.
    s->BrushClick({45, 5});
    s->BrushMove({50.5f, 5.5f}, {60.5f, 5.5f});
    EXPECT_EQ(MaskPixels(s->render_texture()).painted(), 0) << "outside the area";
    s->BrushMove({2.5f, 5.5f}, {6.0f, 5.5f});  // 3.5: stamps at 0, 1 and 2 units
    const MaskPixels m(s->render_texture());
    EXPECT_EQ(m.painted(), 3);
    // Three stamps at x 2.5, 3.5 and 4.5 fill columns 2 to 4. y 5.5 is row 5 from the bottom,
    // hence 20 - 6 = 14 in the upside-down mask.
    for (int x = 2; x < 5; ++x) EXPECT_EQ(m.at(x, 20 - 6).a, 255) << x;
}

TEST_F(BlendSpriteTest, TheColourModeIsAHalfToneOfItsColour) {
    // This form has no picture: the rectangle gives the size of the node and of its mask.
    BlendSprite* s = Add(BlendSprite::Create(brush_.c_str(), {255, 0, 0, 255}, engine::Rect(0, 0, 30, 10)), {100, 600});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize().width, 30);
    ASSERT_NE(s->render_texture(), nullptr);
    EXPECT_EQ(s->render_texture()->pixelsWide(), 30);
    s->setColor({200, 100, 50});
    h().step();
    // Half of (200, 100, 50) over black is (100, 50, 25). It shows without a stroke, and setColor
    // has replaced the red given at creation.
    EXPECT_TRUE(Near(Screen(110, 605), {100, 50, 25, 255}, 2));
    EXPECT_EQ(BlendSprite::Create("missing.png", palette_.c_str()), nullptr);
    EXPECT_EQ(BlendSprite::Create(brush_.c_str(), "missing.png"), nullptr);
}

TEST_F(BlendSpriteTest, TheSlowClearFadesInTwoSecondsAndStops) {
    const std::string blue = Solid("blue.png", 40, 20, {0, 0, 200, 255});
    BlendSprite* s = Add(BlendSprite::Create(dot_.c_str(), blue.c_str()), {0, 0});
    ASSERT_NE(s, nullptr);
    // An opaque mask to start from, so the fade in the middle and the untouched corner can both be
    // read.
    s->ShowStencil();
    s->ClearRenderTextureSlowly();
    h().step(120);
    const MaskPixels m(s->render_texture());
    EXPECT_EQ(m.at(20, 10).a, 0);
    EXPECT_EQ(m.at(0, 0).a, 255);
    h().step(2);  // about two seconds: rounding may leave one more step
    // Makes the mask opaque again after the clear has ended. The middle staying at 255 for two
    // more frames shows that no further fading is scheduled.
    s->ShowStencil();
    h().step(2);
    EXPECT_EQ(MaskPixels(s->render_texture()).at(20, 10).a, 255) << "stopped";
}

}  // namespace
