// Blending as the painting boards use it, on render textures.
#include <cmath>

#include "GLFixture.h"
#include "engine/render/Image.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"

using namespace engine;
using rendertest::GLTest;
using rendertest::near;

namespace {

// A w x h texture of one straight-alpha colour (premultiplied at load, as files are).
Texture* solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
    Image img;
    img.initWithRGBA(w, h, px);
    return Texture::createWithImage(img);
}

int channel(double v) { return int(std::lround(v)); }

}  // namespace

TEST_F(GLTest, BlendPairsOfThePaintingBoards) {
    struct Case {
        const char* what;
        BlendFunc blend;
        Color4F target;     // cleared to, premultiplied 0..1
        Color4B stamp;      // straight colour of the stamp's texture
    };
    const Case cases[] = {
        {"brush over paint", {gl::ONE, gl::ONE_MINUS_SRC_ALPHA}, {1, 0, 0, 1}, {0, 0, 255, 128}},
        {"eraser", {gl::ZERO, gl::ONE_MINUS_SRC_ALPHA}, {0.8f, 0.4f, 0.2f, 0.8f}, {255, 255, 255, 128}},
        {"slow-clear disc", {gl::ZERO, gl::SRC_ALPHA}, {0.8f, 0.4f, 0.2f, 0.8f}, {0, 0, 0, 64}},
        {"replace display", {gl::ONE, gl::SRC_ALPHA}, {0.4f, 0.4f, 0.4f, 0.4f}, {80, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = Sprite::createWithTexture(solid(4, 4, c.stamp.r, c.stamp.g, c.stamp.b, c.stamp.a));
        ASSERT_NE(s, nullptr);
        s->setBlendFunc(c.blend);
        s->setPosition(4, 4);  // covers 2..6 of an 8 x 8 target
        auto px = render(s, 8, 8, c.target);

        // Expected from the GL blend equation with the premultiplied source.
        const double sa = c.stamp.a / 255.0;
        const double src[4] = {c.stamp.r * sa, c.stamp.g * sa, c.stamp.b * sa, double(c.stamp.a)};
        const double dst[4] = {c.target.r * 255.0, c.target.g * 255.0, c.target.b * 255.0, c.target.a * 255.0};
        auto factor = [&](unsigned f) {
            switch (f) {
            case gl::ZERO: return 0.0;
            case gl::ONE: return 1.0;
            case gl::SRC_ALPHA: return sa;
            default: return 1.0 - sa;  // ONE_MINUS_SRC_ALPHA
            }
        };
        int e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = std::min(255, channel(src[k] * factor(c.blend.src) + dst[k] * factor(c.blend.dst)));
        EXPECT_TRUE(near(at(px, 8, 3, 3), e[0], e[1], e[2], e[3], 2));
        // Outside the stamp the target is untouched.
        EXPECT_TRUE(near(at(px, 8, 0, 7), channel(dst[0]), channel(dst[1]), channel(dst[2]), channel(dst[3]), 1));
    }
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, HalfPremultipliedOverRed) {
    Sprite* s = Sprite::create("half_red.png");  // straight (255, 0, 0, 128)
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->blendFunc(), BlendFunc::PREMULTIPLIED);
    s->setPosition(1, 1);
    auto px = render(s, 2, 2, Color4F(0, 0, 1, 1));
    EXPECT_TRUE(near(at(px, 2, 1, 1), 128, 0, 127, 255));

    // The colour multiplies the texels: a green tint leaves a half-transparent black.
    s->setColor(Color3B(0, 255, 0));
    px = render(s, 2, 2, Color4F(1, 0, 0, 1));
    EXPECT_TRUE(near(at(px, 2, 0, 0), 127, 0, 0, 255));
}

TEST_F(GLTest, SlowClearDiscMultipliesTheMaskInsideOnly) {
    // Paint everywhere, then the disc of the slow clear at 25 %: inside scaled, corners kept.
    ShapeNode* disc = ShapeNode::create();
    disc->drawDot(Vec2(16, 16), 16, Color4F(0, 0, 0, 0.25f));
    disc->setBlendFunc({gl::ZERO, gl::SRC_ALPHA});
    auto px = render(disc, 32, 32, Color4F(0, 0.8f, 0, 0.8f));
    EXPECT_TRUE(near(at(px, 32, 16, 16), 0, 51, 0, 51, 1));
    EXPECT_TRUE(near(at(px, 32, 16, 30), 0, 51, 0, 51, 1));  // just inside the edge
    EXPECT_TRUE(near(at(px, 32, 0, 0), 0, 204, 0, 204, 0));   // corner outside the disc
    EXPECT_TRUE(near(at(px, 32, 31, 31), 0, 204, 0, 204, 0));

    // The default blend covers toward opaque black instead (the eraser mode's clear).
    disc->setBlendFunc(BlendFunc::PREMULTIPLIED);
    disc->clear();
    disc->drawDot(Vec2(16, 16), 16, Color4F(0, 0, 0, 1));
    px = render(disc, 32, 32, Color4F(0, 0, 0, 0));
    EXPECT_TRUE(near(at(px, 32, 16, 16), 0, 0, 0, 255, 0));
    EXPECT_TRUE(near(at(px, 32, 0, 0), 0, 0, 0, 0, 0));
}

TEST_F(GLTest, ShapeColoursAreStraightAndOpacityScalesAlpha) {
    ShapeNode* tri = ShapeNode::create();
    tri->drawPolygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, Color4F(1, 1, 0, 1));
    tri->setOpacity(128);
    tri->setBlendFunc({gl::ONE, gl::ZERO});  // shows the vertex colour as it is
    auto px = render(tri, 8, 8);
    EXPECT_TRUE(near(at(px, 8, 4, 4), 255, 255, 0, 128));
}
