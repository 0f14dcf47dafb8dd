// Four particle systems of 200 particles each: one simulation step, and one draw.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

ParticleConfig fountain() {
    ParticleConfig c;
    c.maxParticles = 200;
    c.duration = -1;
    c.lifespan = 1;
    // Lives run from 0.8 to 1.2 seconds; the warm-up in fullSystems() has to outlast the longest.
    c.lifespanVariance = 0.2f;
    c.angle = 90;
    c.angleVariance = 30;
    c.speed = 120;
    c.speedVariance = 20;
    c.gravity = Vec2(0, -150);
    // Radial and tangential acceleration are both non-zero, so the update has their terms to work
    // out as well as gravity.
    c.radialAcceleration = 10;
    c.tangentialAcceleration = 5;
    c.startSize = 12;
    c.finishSize = 2;
    c.rotationEnd = 180;
    c.startColor = Color4F(1, 0.8f, 0.2f, 1);
    c.finishColor = Color4F(1, 0.2f, 0.1f, 0);
    return c;
}

// Four full systems: run long enough for 200 particles each, then hold them full.
std::vector<RefPtr<ParticleSystem>> fullSystems(Texture* texture) {
    std::vector<RefPtr<ParticleSystem>> systems;
    for (int i = 0; i < 4; ++i) {
        RefPtr<ParticleSystem> s(ParticleSystem::create(fountain(), texture));
        // Centres at x = 64, 192, 320 and 448, which all lie within the 512-pixel width of the
        // draw target.
        s->setPosition(64.0f + 128.0f * static_cast<float>(i), 64);
        // 90 steps of 1/60 are 1.5 seconds, longer than the longest life of 1.2, so particles are
        // already being replaced when timing starts.
        for (int f = 0; f < 90; ++f) s->update(1 / 60.0f);
        systems.push_back(s);
    }
    return systems;
}

}  // namespace

static void BM_ParticleUpdate(benchmark::State& state) {
    // Updating needs no texture, so this benchmark runs without a GL context.
    auto systems = fullSystems(nullptr);
    for (auto _ : state) {
        for (auto& s : systems) s->update(1 / 60.0f);
    }
    // Counted once after the loop; the item total relies on the systems staying equally full
    // throughout.
    std::size_t n = 0;
    for (auto& s : systems) n += s->particleCount();
    state.counters["particles"] = static_cast<double>(n);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
    PoolManager::drain();
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

static void BM_ParticleDraw(benchmark::State& state) {
    std::unique_ptr<RenderContext> ctx = RenderContext::createHeadless();
    if (!ctx) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        Renderer renderer;
        // The Director is given the address of a local, so it must be set back to null before this
        // block ends.
        Director::getInstance()->setRenderer(&renderer);
        std::vector<uint8_t> white(8 * 8 * 4, 255);
        RefPtr<Texture> tex(Texture::fromRGBA(8, 8, white.data(), true));
        auto systems = fullSystems(tex.get());
        RefPtr<RenderTarget> rt(RenderTarget::create(512, 256));
        // Drawing doesn't advance the simulation, so a count taken before the loop holds for every
        // iteration.
        std::size_t n = 0;
        for (auto& s : systems) n += s->particleCount();
        for (auto _ : state) {
            rt->beginWithClear(0, 0, 0, 0);
            for (auto& s : systems) s->visit();
            rt->end();
            // Flushed inside the timed loop so that queued drawing is charged to its own
            // iteration.
            renderer.flush();
        }
        state.counters["particles"] = static_cast<double>(n);
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
        // The systems go first because they use the texture. The target, the texture and whatever
        // the pool still holds follow while the renderer and the GL context are alive.
        systems.clear();
        rt.reset();
        tex.reset();
        PoolManager::drain();
        Director::getInstance()->setRenderer(nullptr);
    }
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
