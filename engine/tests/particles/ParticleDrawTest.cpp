// What particles draw, read back from a render target (skipped without a GL context).
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/PoolManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

// Each test gets its own Renderer, handed to the Director, while the GL context is shared by all
// of them. Without a context SetUp skips before a Renderer exists, so TearDown must cope with an
// empty renderer_.
class ParticleDraw : public ::testing::Test {
protected:
    static RenderContext* context() {
        // A function-local static: creation is tried once per process, and a null result is kept
        // too.
        static std::unique_ptr<RenderContext> ctx = RenderContext::createHeadless();
        return ctx.get();
    }
    void SetUp() override {
        if (!context()) GTEST_SKIP() << "no GL context on this machine";
        renderer_ = std::make_unique<Renderer>();
        Director::getInstance()->setRenderer(renderer_.get());
    }
    void TearDown() override {
        // The pool goes first, so objects waiting there are released while the Renderer still
        // exists; the Director then drops its pointer before the Renderer is destroyed.
        PoolManager::drain();
        Director::getInstance()->setRenderer(nullptr);
        renderer_.reset();
    }
    // The centre pixel of an 8x8 target cleared to `clear` with `node` drawn over it.
    std::vector<int> centre(Node* node, const Color4F& clear) {
        RenderTarget* rt = RenderTarget::create(8, 8);
        rt->beginWithClear(clear.r, clear.g, clear.b, clear.a);
        node->visit();
        rt->end();
        const std::vector<uint8_t> px = rt->readPixels();
        // Row 4, column 4, four bytes a pixel: (4 * 8 + 4) * 4 = 144.
        const std::size_t i = (4 * 8 + 4) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace

TEST_F(ParticleDraw, OneQuadPerParticleInItsColourThroughTheBlend) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    RefPtr<Texture> tex(Texture::fromRGBA(4, 4, white.data(), true));
    struct Case {
        const char* what;
        bool textured;
        BlendFunc blend;
        uint8_t opacity;
        Color4F clear;
        std::vector<int> pixel;
    };
    // Red at alpha 0.5 premultiplies to 127.5, read back as 128. Opacity 128 halves that to 64.
    // Additive keeps the blue of the clear, and alpha 0.5 + 1 clamps to 255.
    const Case cases[] = {
        // A straight source factor is turned to ONE: the colours are premultiplied.
        {"straight", true, BlendFunc::STRAIGHT, 255, {0, 0, 0, 0}, {128, 0, 0, 128}},
        {"opacity", true, BlendFunc::STRAIGHT, 128, {0, 0, 0, 0}, {64, 0, 0, 64}},
        {"additive", true, BlendFunc::ADDITIVE, 255, {0, 0, 1, 1}, {128, 0, 255, 255}},
        {"untextured", false, BlendFunc::PREMULTIPLIED, 255, {0, 0, 0, 0}, {128, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleConfig cfg;
        cfg.maxParticles = 60;
        cfg.lifespan = 1;  // one a frame
        cfg.duration = -1;
        cfg.startSize = cfg.finishSize = 4;
        cfg.startColor = cfg.finishColor = Color4F(1, 0, 0, 0.5f);
        cfg.hasBlend = true;
        cfg.blend = c.blend;
        RefPtr<ParticleSystem> s(ParticleSystem::create(cfg, c.textured ? tex.get() : nullptr));
        s->setPosition(4, 4);
        s->setOpacity(c.opacity);
        // 60 particles over 1 s give one in a step of 1/60 s. The system has no parent, so
        // update() is called by hand. Size 4 at (4, 4) covers 2 to 6, which includes the sampled
        // pixel.
        s->update(1 / 60.0f);
        ASSERT_EQ(s->particleCount(), 1u);
        EXPECT_EQ(centre(s.get(), c.clear), c.pixel);
        EXPECT_EQ(glErrorFlag(), 0u);
    }
}
