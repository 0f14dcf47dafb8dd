// What each node kind draws, read back from render textures.
#include <functional>

#include "GLFixture.h"
#include "engine/render/ClipNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Image.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextNode.h"

using namespace engine;
using rendertest::GLTest;
using rendertest::near;
using rendertest::Pixel;

namespace {

// A texture from rows of straight RGBA colours, top row first.
Texture* picture(const std::vector<std::vector<Color4B>>& rows) {
    // The width is taken from the first row, so there must be at least one row and all rows must
    // be equally long.
    const int h = int(rows.size()), w = int(rows[0].size());
    std::vector<uint8_t> px;
    for (auto& row : rows)
        for (auto& c : row) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    Image img;
    img.initWithRGBA(w, h, px);
    return Texture::createWithImage(img);
}

Texture* solid(int w, int h, const Color4B& c) {
    return picture(std::vector<std::vector<Color4B>>(std::size_t(h), std::vector<Color4B>(std::size_t(w), c)));
}

// With the anchor at (0, 0), the position names the sprite's bottom-left corner and not its
// centre. The sprite is returned so that the call can sit inside another; it must not be null.
Sprite* placed(Sprite* s, float x, float y) {
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(x, y);
    return s;
}

ColorLayer* fill(const Color4B& c, float w, float h) { return ColorLayer::create(c, w, h); }

// The fragment stage of a masked picture: the picture through the mask's alpha.
const char* const kMaskFragment =
    "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture1;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color * texture2D(u_texture1, v_texCoord).a; }\n";

}  // namespace

TEST_F(GLTest, SpriteOrientationAndFlips) {
    struct Case {
        bool flipX, flipY;
        Pixel topLeft;
    };
    // Each flip brings another quadrant to the top-left corner: green from the right, blue from
    // below, and white from the opposite corner when both are set.
    const Case cases[] = {
        {false, false, {255, 0, 0, 255}},
        {true, false, {0, 255, 0, 255}},
        {false, true, {0, 0, 255, 255}},
        {true, true, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flipX) + std::to_string(c.flipY));
        Sprite* s = Sprite::create("quadrants.png");  // file top row: red, green
        ASSERT_NE(s, nullptr);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        s->setPosition(2, 2);
        auto px = render(s, 4, 4);
        // Row 3 is the top row of a bottom-up read of height 4.
        EXPECT_TRUE(near(GLTest::at(px, 4, 0, 3), c.topLeft.r, c.topLeft.g, c.topLeft.b, c.topLeft.a, 0));
    }
    // Scaled, turned and parented: the world transform is applied on the CPU.
    Node* parent = Node::create();
    parent->setPosition(4, 0);
    Sprite* s = Sprite::create("quadrants.png");
    s->setScale(2);
    s->setRotation(90);  // clockwise: the red top-left quadrant goes to the top-right
    // The parent's (4, 0) plus this (0, 4) puts the centre at (4, 4), and scale 2 makes the 4 x 4
    // picture 8 x 8, so it fills the target exactly.
    s->setPosition(0, 4);
    parent->addChild(s);
    auto px = render(parent, 8, 8);
    EXPECT_TRUE(near(GLTest::at(px, 8, 7, 7), 255, 0, 0, 255, 0));
    // The same quarter turn carries the white bottom-right quadrant to the bottom-left.
    EXPECT_TRUE(near(GLTest::at(px, 8, 0, 0), 255, 255, 255, 255, 0));
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, AStampAtMaskHeightMinusYShowsOnThePictureAtY) {
    // Picture 16 x 8, its mask a render texture of the same size. A stamp for picture point p is
    // drawn flipped at mask (p.x, H - p.y); the picture sampling the mask with its own texture
    // coordinates then shows the paint at p.
    struct Case {
        Vec2 point;     // picture point (y up from its bottom-left)
        Vec2 inside;    // a picture pixel the 2 x 2 stamp must cover
        Vec2 outside;   // and one it must not
    };
    // First case by numbers: the stamp is centred at mask (3, 6) and covers x 2 to 4 and y 5 to 7.
    // The picture's texture coordinates run down from its top, so those mask rows show at picture
    // y 1 to 3. Pixel (2, 1) is covered, and (2, 5), where an unmirrored mask would put the paint,
    // is not.
    const Case cases[] = {
        {{3, 2}, {2, 1}, {2, 5}},    // lower left area, not its mirror image
        {{0, 0}, {0, 0}, {0, 7}},    // the board's position: mask (0, H), the picture's bottom-left
        {{10, 8}, {9, 7}, {9, 0}},   // mask y = 0: along the picture's top edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        RenderTexture* mask = RenderTexture::create(16, 8);
        ASSERT_NE(mask, nullptr);
        Sprite* stamp = Sprite::createWithTexture(solid(2, 2, Color4B(0, 0, 0, 255)));
        stamp->setFlippedY(true);
        stamp->setPosition(c.point.x, 8 - c.point.y);
        // The clear leaves alpha 0 wherever the stamp does not reach, and that alpha is what hides
        // the picture there.
        mask->beginWithClear(0, 0, 0, 0);
        stamp->visit();
        mask->end();

        // The fragment source declares u_texture1 but not u_texture, so it depends on the program
        // to supply that declaration when it compiles.
        Program* p = Program::createWithSource(Program::kSpriteVertexSource, kMaskFragment, "mask");
        ASSERT_NE(p, nullptr);
        ProgramState* ps = ProgramState::of(p);
        // The mask goes in as a second sampler; the sprite's own texture stays the one read
        // through u_texture.
        ps->setTexture("u_texture1", mask->texture());
        Sprite* pic = placed(Sprite::createWithTexture(solid(16, 8, Color4B(255, 255, 255, 255))), 0, 0);
        pic->setProgramState(ps);
        auto px = render(pic, 16, 8);
        // White times mask alpha 1 stays white. Outside, the factor 0 clears all four channels,
        // alpha included, as premultiplied colour needs.
        EXPECT_TRUE(near(GLTest::at(px, 16, int(c.inside.x), int(c.inside.y)), 255, 255, 255, 255, 0));
        EXPECT_TRUE(near(GLTest::at(px, 16, int(c.outside.x), int(c.outside.y)), 0, 0, 0, 0, 0));
    }
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, RenderTexturesNestAndShowTheirPictureUpright) {
    RenderTexture* outer = RenderTexture::create(8, 8);
    RenderTexture* inner = RenderTexture::create(4, 4);
    ASSERT_TRUE(outer && inner);
    ColorLayer* red = fill(Color4B(255, 0, 0, 255), 2, 2);  // bottom-left corner
    ColorLayer* blue = fill(Color4B(0, 0, 255, 255), 8, 1);  // bottom row

    outer->beginWithClear(0, 0, 0, 0);
    // Beginning the inner target while the outer one is open suspends the outer one. The inner end
    // has to come before the inner picture is drawn, since a texture must not be sampled while it
    // is also the target.
    inner->beginWithClear(0, 1, 0, 1);
    red->visit();
    inner->end();
    blue->visit();  // lands in the outer one again
    inner->setPosition(6, 6);  // its flipped sprite: upright, centred on the position
    inner->visit();
    outer->end();
    // Each begin has met its end, so no target is left on the renderer's stack.
    EXPECT_EQ(renderer_->targetDepth(), 0u);

    auto px = outer->readPixels();
    EXPECT_TRUE(near(GLTest::at(px, 8, 3, 0), 0, 0, 255, 255, 0));
    // The inner 4 x 4 picture centred on (6, 6) covers 4 to 8 both ways, so its red corner fills 4
    // to 6 and its green clear shows at (7, 7).
    EXPECT_TRUE(near(GLTest::at(px, 8, 4, 4), 255, 0, 0, 255, 0));  // the inner's bottom-left
    EXPECT_TRUE(near(GLTest::at(px, 8, 7, 7), 0, 255, 0, 255, 0));
    EXPECT_TRUE(near(GLTest::at(px, 8, 1, 4), 0, 0, 0, 0, 0));

    // A clear alone, outside begin and end.
    inner->clear(1, 1, 0, 1);
    // This pixel was red from the drawing above, so yellow proves that the clear replaced the old
    // content.
    EXPECT_TRUE(near(GLTest::at(inner->readPixels(), 4, 0, 0), 255, 255, 0, 255, 0));
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, MasksCopyBitIdentically) {
    // Paint of many alphas, copied the way a board takes another's look: clear, then the other's
    // texture through a flipped sprite at half the size.
    auto copy = [](RenderTexture* from, RenderTexture* to) {
        Sprite* s = Sprite::createWithTexture(from->texture());
        // A render texture holds its bottom row first, while sprites expect the top row first.
        // Without the flip the copy would come out mirrored top to bottom.
        s->setFlippedY(true);
        s->setPosition(float(from->pixelsWide()) / 2, float(from->pixelsHigh()) / 2);
        // Over a target of zeros, premultiplied blending leaves the source bytes as they are.
        // Paint left from before would show through the half-clear parts and spoil the match.
        to->beginWithClear(0, 0, 0, 0);
        s->visit();
        to->end();
    };
    RenderTexture* a = RenderTexture::create(32, 16);
    RenderTexture* b = RenderTexture::create(32, 16);
    RenderTexture* snapshot = RenderTexture::create(32, 16);
    ASSERT_TRUE(a && b && snapshot);
    a->beginWithClear(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        ShapeNode* dot = ShapeNode::create();
        // The dots are 4 across and 2 up from one another with a radius of 5.5, so neighbours
        // overlap. Their blended areas and soft steps of 0.13 in alpha give many different values
        // to compare.
        dot->drawDot(Vec2(float(4 * i), float(2 * i)), 5.5f, Color4F(0.1f * i, 0.3f, 1.0f - 0.1f * i, 0.13f * (i + 1)));
        dot->visit();
    }
    a->end();
    const auto original = a->readPixels();

    copy(a, b);
    EXPECT_EQ(b->readPixels(), original);

    // A snapshot pushed, painted over and popped restores the mask.
    copy(a, snapshot);
    // The clear alone overwrites the whole mask with half-clear red, so the match below can come
    // from nothing but the snapshot.
    a->beginWithClear(0.5f, 0, 0, 0.5f);
    a->end();
    copy(snapshot, a);
    EXPECT_EQ(a->readPixels(), original);
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, ClipNodeShowsChildrenOnlyWhereItsStencilDraws) {
    struct Case {
        const char* what;
        bool inverted;
        float threshold;
        bool spriteStencil;  // else a 4 x 4 square shape at (2, 2)
        Pixel inside, outside;
    };
    const Pixel green{0, 255, 0, 255}, none{0, 0, 0, 0};
    // The last two rows use the same half-transparent sprite and differ in the threshold. At 1
    // alpha is not tested and the whole quad counts, so both probes are green; at 0.5 the pixels
    // of alpha 0 are dropped from the stencil and the left probe stays empty.
    const Case cases[] = {
        {"shape", false, 1, false, green, none},
        {"inverted", true, 1, false, none, green},
        {"geometry of a sprite counts whole", false, 1, true, green, green},
        {"alpha threshold drops its transparent half", false, 0.5f, true, green, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* stencil = nullptr;
        if (c.spriteStencil) {
            // 8 x 8: right half opaque, left half transparent
            const Color4B o(255, 255, 255, 255), t(255, 255, 255, 0);
            std::vector<Color4B> row = {t, t, t, t, o, o, o, o};
            stencil = placed(Sprite::createWithTexture(picture(std::vector<std::vector<Color4B>>(8, row))), 0, 0);
        } else {
            ShapeNode* sq = ShapeNode::create();
            sq->drawPolygon({{2, 2}, {6, 2}, {6, 6}, {2, 6}}, Color4F(1, 1, 1, 1));
            stencil = sq;
        }
        ClipNode* clip = ClipNode::create(stencil);
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(fill(Color4B(0, 255, 0, 255), 8, 8));
        // The target is asked for with a stencil buffer; without one the children would be drawn
        // unclipped.
        auto px = render(clip, 8, 8, Color4F(0, 0, 0, 0), true);
        // For the square, (4, 4) lies inside its 2 to 6 span and (1, 7) outside it. For the
        // sprite, x = 6 falls in the opaque half and x = 1 in the transparent one.
        const Pixel in = GLTest::at(px, 8, c.spriteStencil ? 6 : 4, 4);
        const Pixel out = GLTest::at(px, 8, 1, c.spriteStencil ? 4 : 7);
        EXPECT_TRUE(near(in, c.inside.r, c.inside.g, c.inside.b, c.inside.a, 0));
        EXPECT_TRUE(near(out, c.outside.r, c.outside.g, c.outside.b, c.outside.a, 0));
    }
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, NestedClipsIntersectAndTargetsWithoutStencilDoNotClip) {
    auto square = [](float x0, float y0, float x1, float y1) {
        ShapeNode* s = ShapeNode::create();
        s->drawPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, Color4F(1, 1, 1, 1));
        return s;
    };
    // The outer square spans x 0 to 6 and the inner one 2 to 8, so red may show from 2 to 6 only.
    // The probes at x = 1 and x = 7 each lie inside just one of the two.
    ClipNode* outer = ClipNode::create(square(0, 0, 6, 8));
    ClipNode* inner = ClipNode::create(square(2, 0, 8, 8));
    outer->addChild(inner);
    inner->addChild(fill(Color4B(255, 0, 0, 255), 8, 8));
    ColorLayer* after = fill(Color4B(0, 0, 255, 255), 8, 1);  // drawn after the clips, unclipped
    Node* root = Node::create();
    root->addChild(outer);
    root->addChild(after);
    auto px = render(root, 8, 8, Color4F(0, 0, 0, 0), true);
    EXPECT_TRUE(near(GLTest::at(px, 8, 4, 4), 255, 0, 0, 255, 0));
    EXPECT_TRUE(near(GLTest::at(px, 8, 1, 4), 0, 0, 0, 0, 0));
    EXPECT_TRUE(near(GLTest::at(px, 8, 7, 4), 0, 0, 0, 0, 0));
    // Blue at x = 7, outside the outer clip, shows that the stencil test does not linger for nodes
    // drawn after it.
    EXPECT_TRUE(near(GLTest::at(px, 8, 7, 0), 0, 0, 255, 255, 0));

    px = render(root, 8, 8, Color4F(0, 0, 0, 0), false);
    // The same tree in a target without a stencil: x = 1 was empty above and is red now.
    EXPECT_TRUE(near(GLTest::at(px, 8, 1, 4), 255, 0, 0, 255, 0));
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, NineSliceKeepsItsCornersAndStretchesTheMiddle) {
    // 6 x 6 picture of 2 x 2 cells: corners red, green, blue, yellow; edges grey; middle white.
    const Color4B R(255, 0, 0, 255), G(0, 255, 0, 255), B(0, 0, 255, 255), Y(255, 255, 0, 255),
        E(128, 128, 128, 255), W(255, 255, 255, 255);
    std::vector<std::vector<Color4B>> rows;
    auto band = [&](Color4B l, Color4B m, Color4B r) {
        // Each band is two pixel rows tall and each colour two pixels wide, which gives the 2 x 2
        // cells. The bands are added from the top down, as picture expects.
        for (int k = 0; k < 2; ++k) rows.push_back({l, l, m, m, r, r});
    };
    band(R, E, G);  // top
    band(E, W, E);
    band(B, E, Y);  // bottom
    // The insets name the middle cell, so 2 pixels remain on every side as the fixed border.
    NineSlice* n = NineSlice::createWithTexture(picture(rows), Rect(2, 2, 2, 2));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getContentSize(), Size(6, 6));
    n->setContentSize(Size(20, 12));
    n->setAnchorPoint(Vec2(0, 0));
    auto px = render(n, 20, 12);
    struct Probe {
        int x, y;
        Color4B c;
    };
    // At 20 x 12 the corners stay 2 x 2, and the middle grows to 16 x 8. Each corner is probed at
    // its outermost and innermost pixel, so a corner that was stretched less or shifted by one
    // would show; the rest probe the centre, the left edge and the top edge.
    const Probe probes[] = {{0, 11, R}, {1, 10, R}, {19, 11, G}, {18, 10, G}, {0, 0, B}, {1, 1, B},
                            {19, 0, Y}, {18, 1, Y}, {10, 6, W}, {1, 6, E},  {10, 11, E}, {0, 6, E}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(near(GLTest::at(px, 20, p.x, p.y), p.c.r, p.c.g, p.c.b, p.c.a, 1));
    }
    // Zero insets mean the middle thirds: the same cut here. Off, the whole picture stretches.
    n->setCapInsets(Rect::ZERO);
    EXPECT_EQ(render(n, 20, 12), px);
    n->setScale9Enabled(false);
    px = render(n, 20, 12);
    EXPECT_TRUE(near(GLTest::at(px, 20, 10, 6), 255, 255, 255, 255, 1));
    // Now the left third is about 6.7 pixels wide, so x = 3 falls in the grey left cell. With the
    // slices on, the border ends at x = 2 and this pixel would be white.
    EXPECT_TRUE(near(GLTest::at(px, 20, 3, 6), 128, 128, 128, 255, 1));

    // The inner sprite's program state, colour and blend reach all nine quads.
    n->setScale9Enabled(true);
    n->innerSprite()->setColor(Color3B(0, 0, 255));
    px = render(n, 20, 12);
    // Colour is multiplied channel by channel: the red corner has no blue to keep and turns black,
    // while the white middle turns blue. Alpha stays at 255.
    EXPECT_TRUE(near(GLTest::at(px, 20, 0, 11), 0, 0, 0, 255, 1));
    EXPECT_TRUE(near(GLTest::at(px, 20, 10, 6), 0, 0, 255, 255, 1));
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, OpacityCascadesAndColourLayersDrawTheirRect) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    ColorLayer* layer = fill(Color4B(0, 0, 255, 255), 4, 2);
    parent->addChild(layer);
    Sprite* s = placed(Sprite::createWithTexture(solid(4, 2, Color4B(255, 0, 0, 255))), 0, 2);
    parent->addChild(s);
    auto px = render(parent, 4, 4);
    // Opaque red at opacity 128 becomes (128, 0, 0, 128), as colour is scaled along with alpha.
    // The sprite fills rows 2 and 3 and the layer rows 0 and 1, so the two probes do not mix.
    EXPECT_TRUE(near(GLTest::at(px, 4, 1, 3), 128, 0, 0, 128));  // cascaded to the sprite
    EXPECT_TRUE(near(GLTest::at(px, 4, 1, 1), 0, 0, 128, 128));
    parent->setCascadeOpacityEnabled(false);
    px = render(parent, 4, 4);
    EXPECT_TRUE(near(GLTest::at(px, 4, 1, 3), 255, 0, 0, 255));

    // A colour layer keeps its own opacity from its children.
    ColorLayer* base = fill(Color4B(0, 0, 0, 0), 4, 4);
    // The layer's alpha is 0, yet its child must come out in full green. With an ordinary
    // cascading parent it would vanish.
    base->addChild(placed(Sprite::createWithTexture(solid(4, 4, Color4B(0, 255, 0, 255))), 0, 0));
    px = render(base, 4, 4);
    EXPECT_TRUE(near(GLTest::at(px, 4, 2, 2), 0, 255, 0, 255));
}

TEST_F(GLTest, ALabelCoversPixelsOfItsColour) {
    TextNode* t = TextNode::create("Velmora", "", 32);
    ASSERT_NE(t, nullptr);
    t->setColor(Color3B(255, 0, 0));
    const Size size = t->getContentSize();
    ASSERT_GT(size.width, 60);
    ASSERT_GT(size.height, 30);
    auto px = render(t, int(size.width), int(size.height));
    int red = 0, other = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        if (px[i + 3] == 0) continue;
        // Premultiplied red has red equal to alpha, so a soft edge pixel such as (100, 0, 0, 100)
        // still counts as red. Empty pixels were skipped above, since they would pass this test
        // too.
        if (px[i + 1] == 0 && px[i + 2] == 0 && px[i] == px[i + 3]) ++red;  // premultiplied red only
        else ++other;
    }
    EXPECT_GT(red, 150);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, LabelsWrapAlignAndRebuildOnlyOnChange) {
    TextNode* t = TextNode::create("one two three", "", 20);
    const float oneLine = t->getContentSize().height;
    // Read after the first size query, so the count already includes the build that the query
    // needed. Colour, opacity and setting the same string again must not add to it.
    const unsigned built = t->builds();
    t->setColor(Color3B(1, 2, 3));
    t->setString("one two three");
    t->setOpacity(10);
    EXPECT_EQ(t->builds(), built);

    t->setDimensions(60, 0);  // wraps at spaces
    EXPECT_EQ(t->builds(), built + 1);
    EXPECT_EQ(t->getContentSize().width, 60);
    // At 60 wide each of the three words takes its own line. The height of 0 leaves the node free
    // to grow with its lines.
    EXPECT_NEAR(t->getContentSize().height, 3 * oneLine, 1);
    t->setString("a\nb");
    EXPECT_NEAR(t->getContentSize().height, 2 * oneLine, 1);
    t->setString("abcdefghijklmnopqrstuvwxyz");  // one long word breaks between characters
    EXPECT_GT(t->getContentSize().height, 2 * oneLine);

    // Alignment inside fixed dimensions: the ink moves from the left edge to the right one.
    TextNode* box = TextNode::create("I", "", 20);
    box->setDimensions(40, 30);
    // Returns the leftmost and rightmost columns that hold any ink. The starting values lie
    // outside the 40 columns, so the first inked pixel replaces both.
    auto inkColumns = [&](TextNode* n) {
        auto px = render(n, 40, 30);
        int first = 40, last = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (GLTest::at(px, 40, x, y).a > 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::make_pair(first, last);
    };
    const auto left = inkColumns(box);
    box->setAlignment(TextHAlign::Right, TextVAlign::Center);
    const auto right = inkColumns(box);
    // The bounds mirror each other in the box: the ink ends within the first 12 of 40 columns,
    // then starts within the last 11.
    EXPECT_LT(left.second, 12);
    EXPECT_GT(right.first, 28);

    // Bad UTF-8 and an unknown font still draw something, with the default font.
    TextNode* odd = TextNode::create("a\xff\xfe" "b", "fonts/none.ttf", 20);
    // The literal is split before its last letter because b is a hex digit and would otherwise be
    // read as part of the \xfe escape.
    EXPECT_GT(odd->getContentSize().width, 0);
    // An empty string still makes a node, one with no size.
    EXPECT_TRUE(TextNode::create("", "", 20)->getContentSize() == Size::ZERO);
}

TEST_F(GLTest, AtlasTextUsesOneCellPerCharacter) {
    // 3 cells of 2 x 2 in one row: '0' red, '1' green, '2' blue.
    const Color4B R(255, 0, 0, 255), G(0, 255, 0, 255), B(0, 0, 255, 255);
    Image img;
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 2; ++y)
        for (Color4B c : {R, R, G, G, B, B}) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    img.initWithRGBA(6, 2, bytes);
    // Saved to the test's own folder because AtlasTextNode takes its picture from a path.
    ASSERT_TRUE(img.saveToFile("digits.png"));
    // The last argument is the character of the first cell, and the others follow in character
    // order: '2' is two past '0', so it takes the cell that starts at x = 4, the blue one.
    AtlasTextNode* label = AtlasTextNode::create("20x1", writable_ + "digits.png", 2, 2, '0');
    ASSERT_NE(label, nullptr);
    // Four characters of 2 pixels each make 8, so 'x' keeps its place in the line although nothing
    // is drawn for it. The '1' after it therefore starts at x = 6.
    EXPECT_EQ(label->getContentSize(), Size(8, 2));
    auto px = render(label, 8, 2);
    EXPECT_TRUE(near(GLTest::at(px, 8, 0, 0), 0, 0, 255, 255, 0));
    EXPECT_TRUE(near(GLTest::at(px, 8, 3, 1), 255, 0, 0, 255, 0));
    EXPECT_TRUE(near(GLTest::at(px, 8, 5, 0), 0, 0, 0, 0, 0));  // 'x' has no cell
    EXPECT_TRUE(near(GLTest::at(px, 8, 7, 1), 0, 255, 0, 255, 0));
    // A cell width of 0 cannot divide the picture into cells, so creation is refused.
    EXPECT_EQ(AtlasTextNode::create("1", writable_ + "digits.png", 0, 2, '0'), nullptr);
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, QuadsOfEqualStateShareOneDrawCall) {
    Texture* tex = solid(2, 2, Color4B(255, 255, 255, 255));
    Node* root = Node::create();
    // The sprites share one texture, program and blend, and differ in position alone. That they
    // overlap does not matter, as the order inside a batch is kept.
    for (int i = 0; i < 20; ++i) root->addChild(placed(Sprite::createWithTexture(tex), float(i % 8), 0));
    RenderTarget* rt = RenderTarget::create(8, 8);
    rt->begin();
    const unsigned before = renderer_->drawCalls();
    root->visit();
    // Quads may still be waiting after the visit, so the count is compared after end has sent them
    // out.
    rt->end();
    EXPECT_EQ(renderer_->drawCalls() - before, 1u);

    // A blend change between them splits the batch.
    static_cast<Sprite*>(root->children()[10])->setBlendFunc({gl::ONE, gl::ZERO});
    rt->begin();
    const unsigned again = renderer_->drawCalls();
    root->visit();
    rt->end();
    // The batches are sprites 0 to 9, sprite 10 alone, and 11 to 19. The last group cannot join
    // the first, since it must be drawn after the sprite between them.
    EXPECT_EQ(renderer_->drawCalls() - again, 3u);
}

TEST_F(GLTest, NoNodeKindLeavesAGLError) {
    // The atlas has to be loaded first: the frame sprite below finds "turned.png" by name in this
    // cache.
    ASSERT_TRUE(FrameCache::getInstance()->addFromPlist("atlas.plist"));
    // Functions and not ready nodes, so each node is made inside the loop and an error raised
    // while creating it is counted against its own name.
    const std::vector<std::pair<const char*, std::function<Node*()>>> kinds = {
        {"sprite", [] { return Sprite::create("quadrants.png"); }},
        {"colour sprite", [] {
             Sprite* s = Sprite::create();
             s->setTextureRect(Rect(0, 0, 4, 4));
             return s;
         }},
        {"frame sprite", [] { return Sprite::createWithFrameName("turned.png"); }},
        {"shape", [] {
             ShapeNode* s = ShapeNode::create();
             s->drawDot(Vec2(4, 4), 3, Color4F(1, 0, 0, 1));
             return s;
         }},
        {"clip", [] {
             ClipNode* c = ClipNode::create(Sprite::create("quadrants.png"));
             c->setAlphaThreshold(0.1f);
             c->addChild(ColorLayer::create(Color4B(1, 2, 3, 4), 8, 8));
             return c;
         }},
        {"nine-slice", [] { return NineSlice::create("quadrants.png"); }},
        {"colour layer", [] { return ColorLayer::create(Color4B(9, 9, 9, 9), 8, 8); }},
        {"colour layer with the sprite program", [] {
             ColorLayer* l = ColorLayer::create(Color4B(9, 9, 9, 9), 8, 8);
             l->setProgramState(ProgramCache::getInstance()->state(kProgramAlphaTest));
             return l;
         }},
        {"text", [] { return TextNode::create("x", "", 12); }},
        {"render texture", [] { return RenderTexture::create(4, 4, true); }},
    };
    for (auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        Node* n = make();
        ASSERT_NE(n, nullptr);
        n->setPosition(4, 4);
        // The pixels are not looked at here, only the error flag. The stencil is requested for the
        // clip node and does the other kinds no harm.
        render(n, 8, 8, Color4F(0, 0, 0, 0), true);
        EXPECT_EQ(glErrorFlag(), 0u);
    }
}
