// The shader files of the pack on the engine's GLES2 context: every pair compiles and links
// with the uniforms the game sets, and the board modes combine picture and mask as meant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Program.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/testing/LogCapture.h"

namespace {

using namespace engine;

// Runs on a renderer of its own, on the GL context shared by the tests. SetUp registers the
// renderer with the Director, draw() renders through it off screen, and TearDown unregisters it
// before destroying it.
class ShaderFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setResourceRoot(GAME_RESOURCES);
        // The skip returns from SetUp here, so the test body does not run and renderer_ stays
        // null. TearDown still runs, and everything it does must cope with that.
        if (!engine::testing::sharedRenderContext()) GTEST_SKIP() << "no GL context on this machine";
        renderer_ = std::make_unique<Renderer>();
        Director::getInstance()->setRenderer(renderer_.get());
    }
    void TearDown() override {
        PoolManager::drain();
        // The Director holds a raw pointer, so it is cleared before renderer_ is destroyed and
        // cannot dangle into the next test.
        Director::getInstance()->setRenderer(nullptr);
        renderer_.reset();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }

    // One premultiplied texel drawn 2 x 2 with the program; the pixel it gives.
    std::vector<int> draw(Program* p, const uint8_t picture[4], const uint8_t mask[4] = nullptr) {
        // The texel is scaled to 2 x 2 and placed at (1, 1), the middle of the 2 x 2 target, so
        // the picture covers it whole.
        Sprite* s = Sprite::createWithTexture(Texture::fromRGBA(1, 1, picture, true));
        s->setScale(2);
        s->setPosition(1, 1);
        ProgramState* ps = ProgramState::create(p);
        // Only the board programs read a second texture. The others are drawn with a null mask,
        // and u_texture1 is then left unset.
        if (mask) ps->setTexture("u_texture1", Texture::fromRGBA(1, 1, mask, true));
        s->setProgramState(ps);
        RenderTarget* rt = RenderTarget::create(2, 2, false);
        // The target starts transparent, so the pixel read back is the program's output with no
        // background mixed in: an alpha of 100 comes back as about 100.
        rt->beginWithClear(0, 0, 0, 0);
        s->visit();
        rt->end();
        std::vector<uint8_t> px = rt->readPixels();
        // The first four bytes are one RGBA pixel. One is enough, since a single texel colours the
        // whole target.
        return {px[0], px[1], px[2], px[3]};
    }

    std::unique_ptr<Renderer> renderer_;
};

::testing::AssertionResult Near(const std::vector<int>& got, std::vector<int> want) {
    // Each channel may differ by 2 either way, which absorbs rounding in the GPU: for an expected
    // 76, 74 to 78 pass.
    for (int k = 0; k < 4; ++k) {
        if (got[k] - want[k] > 2 || want[k] - got[k] > 2)
            return ::testing::AssertionFailure() << "pixel (" << got[0] << "," << got[1] << "," << got[2] << ","
                                                 << got[3] << ") expected (" << want[0] << "," << want[1] << ","
                                                 << want[2] << "," << want[3] << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ShaderFilesTest, EveryPairCompilesAndLinksWithItsUniforms) {
    struct Pair {
        std::string vsh, fsh;
        std::vector<std::string> uniforms;
    };
    // Eight sprite effects share one vertex shader. The third field lists the uniforms that must
    // be found after linking, and an empty list asks only for a clean link.
    std::vector<Pair> pairs = {
        {"Shaders/Sprite.vsh", "Shaders/SpriteGrey.fsh", {}},
        {"Shaders/Sprite.vsh", "Shaders/TextureMoveBrightness.fsh", {}},
        {"Shaders/Sprite.vsh", "Shaders/SpriteBlur.fsh", {"resolution", "blurRadius", "sampleNum"}},
        {"Shaders/Sprite.vsh", "Shaders/SpriteOutLine.fsh", {"u_outlineColor", "u_radius", "u_threshold"}},
        {"Shaders/Sprite.vsh", "Shaders/SpriteNoisy.fsh", {"resolution"}},
        {"Shaders/Sprite.vsh", "Shaders/SpriteSepia.fsh", {}},
        {"Shaders/Sprite.vsh", "Shaders/SpriteBloom.fsh", {"resolution"}},
        {"Shaders/Sprite.vsh", "Shaders/SpriteLensFlare.fsh", {"textureResolution", "resolution"}},
    };
    // Each board mode has a vertex shader of its own as well, and each must expose the mask as
    // u_texture1.
    for (const char* mode : {"Color", "ColorWithPalette", "ColorWithStencil", "Stencil", "EraserWithPalette"}) {
        std::string base = std::string("Shaders/GraphicsBoard_") + mode;
        pairs.push_back({base + ".vsh", base + ".fsh", {"u_texture1"}});
    }
    // Starts capturing before the first program is made, so that messages from any compile or link
    // end up in it.
    engine::testing::LogCapture logs;
    for (const Pair& p : pairs) {
        Program* program = Program::createWithFiles(p.vsh, p.fsh);
        ASSERT_NE(program, nullptr) << p.fsh;
        EXPECT_TRUE(program->use()) << p.fsh;
        EXPECT_EQ(glErrorFlag(), 0u) << p.fsh;
        // A negative location means the linked program has no active uniform of that name. GL may
        // drop a uniform that is declared but not used, so declaring it is not enough.
        for (const std::string& u : p.uniforms) EXPECT_GE(program->uniformLocation(u), 0) << p.fsh << ": " << u;
    }
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
}

// Opaque red picture; masks: bare, faint (below half), painted green.
TEST_F(ShaderFilesTest, BoardModesShowThePictureThroughTheMask) {
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t bare[4] = {0, 0, 0, 0}, faint[4] = {0, 0, 0, 100}, green[4] = {0, 255, 0, 255};
    struct Case {
        const char* mode;
        std::vector<int> onBare, onFaint, onPainted;
    };
    // Faint has alpha 100. Color scales red by it, 255 * 100 / 255 = 100; the palette mode shows
    // the mask's own black at that alpha; ColorWithStencil drops it, being below half; the eraser
    // keeps the rest, 255 - 100 = 155.
    const Case cases[] = {
        {"Color", {0, 0, 0, 0}, {100, 0, 0, 100}, {255, 0, 0, 255}},
        {"ColorWithPalette", {0, 0, 0, 0}, {0, 0, 0, 100}, {0, 255, 0, 255}},
        {"ColorWithStencil", {0, 0, 0, 0}, {0, 0, 0, 0}, {255, 0, 0, 255}},
        {"Stencil", {0, 0, 0, 0}, {100, 0, 0, 100}, {255, 0, 0, 255}},
        {"EraserWithPalette", {255, 0, 0, 255}, {155, 0, 0, 155}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::string base = std::string("Shaders/GraphicsBoard_") + c.mode;
        Program* p = Program::createWithFiles(base + ".vsh", base + ".fsh");
        ASSERT_NE(p, nullptr) << c.mode;
        EXPECT_TRUE(Near(draw(p, red, bare), c.onBare)) << c.mode << " on a bare mask";
        EXPECT_TRUE(Near(draw(p, red, faint), c.onFaint)) << c.mode << " on a faint mask";
        EXPECT_TRUE(Near(draw(p, red, green), c.onPainted)) << c.mode << " on a painted mask";
    }
}

TEST_F(ShaderFilesTest, ToneEffectsKeepAlpha) {
    // Colours are premultiplied, so halfWhite is white at alpha 128, not an opaque grey.
    const uint8_t red[4] = {255, 0, 0, 255}, white[4] = {255, 255, 255, 255}, halfWhite[4] = {128, 128, 128, 128};
    Program* grey = Program::createWithFiles("Shaders/Sprite.vsh", "Shaders/SpriteGrey.fsh");
    Program* sepia = Program::createWithFiles("Shaders/Sprite.vsh", "Shaders/SpriteSepia.fsh");
    ASSERT_TRUE(grey && sepia);
    EXPECT_TRUE(Near(draw(grey, red), {76, 76, 76, 255}));
    EXPECT_TRUE(Near(draw(grey, halfWhite), {128, 128, 128, 128}));
    EXPECT_TRUE(Near(draw(sepia, white), {255, 255, 239, 255}));
    // The half-transparent result is the opaque one scaled by alpha: blue 239 * 128 / 255 gives
    // 120, and alpha itself stays 128.
    EXPECT_TRUE(Near(draw(sepia, halfWhite), {128, 128, 120, 128}));
}

}  // namespace
