// Particle files, emission, motion, finishing and removal, stepped through the frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScriptedRandom.h"

using namespace engine;

namespace {

// Builds a fresh Harness over the particle fixtures for each test and runs an empty Scene in it.
// Tests put systems in that scene through add() or by hand, advance frames with step(), then read
// counts, positions and the captured log. The expected counts rest on frames of 1/60 s: each step
// emits maxParticles / lifespan / 60 particles.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Harness::Options o;
        o.resourceRoot = ENGINE_FIXTURES "/particles";
        harness_ = std::make_unique<engine::testing::Harness>(o);
        scene_ = Scene::create();
        harness_->runScene(scene_);
    }
    void TearDown() override {
        // The harness goes first, while the cached textures and pooled nodes still exist; then the
        // cache and the pool are emptied so that they do not carry over to the next test.
        harness_.reset();
        TextureCache::destroyInstance();
        PoolManager::drain();
    }
    void step(int n = 1) { harness_->step(n); }
    engine::testing::LogCapture& logs() { return harness_->logs(); }

    // A still emitter: particles stay where they are born for `life` seconds.
    static ParticleConfig still(int max, float life, float duration = -1) {
        ParticleConfig c;
        c.maxParticles = max;
        c.lifespan = life;
        c.duration = duration;
        c.startSize = 4;
        // -1 keeps the start size for the whole life. Speed and gravity stay at their defaults,
        // which leaves a particle where it was born.
        c.finishSize = -1;
        c.startColor = Color4F(1, 1, 1, 1);
        c.finishColor = Color4F(1, 1, 1, 1);
        return c;
    }
    // Puts the system under scene_ unless another parent is given. The returned pointer is
    // borrowed: a test that goes on using the system after its removal must hold it in a RefPtr.
    ParticleSystem* add(const ParticleConfig& c, Node* parent = nullptr) {
        ParticleSystem* s = ParticleSystem::create(c);
        (parent ? parent : scene_)->addChild(s);
        return s;
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    Scene* scene_ = nullptr;
};

::testing::AssertionResult near(const Vec2& p, float x, float y, float tol = 1e-3f) {
    if (std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") expected (" << x << ", " << y << ")";
}

}  // namespace

TEST_F(Particles, ReadsEveryKeyOfItsFile) {
    ParticleSystem* s = ParticleSystem::createWithFile("sparkle.plist");
    ASSERT_NE(s, nullptr);
    const ParticleConfig& c = s->config();
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 1.5f);
    EXPECT_EQ(c.positionType, ParticleConfig::PositionType::Relative);
    EXPECT_EQ(c.sourcePositionVariance, Vec2(3, 4));
    const std::pair<float, float> pairs[] = {
        {c.lifespan, 0.8f},         {c.lifespanVariance, 0.2f},   {c.angle, 90},
        {c.angleVariance, 10},      {c.speed, 50},                {c.speedVariance, 5},
        {c.gravity.x, 1},           {c.gravity.y, -20},           {c.radialAcceleration, 2},
        {c.radialAccelVariance, 0.5f}, {c.tangentialAcceleration, 3}, {c.tangentialAccelVariance, 0.25f},
        {c.startSize, 12},          {c.startSizeVariance, 2},     {c.finishSize, 4},
        {c.finishSizeVariance, 1},  {c.rotationStart, 15},        {c.rotationStartVariance, 5},
        {c.rotationEnd, 180},       {c.rotationEndVariance, 20},
    };
    for (std::size_t i = 0; i < std::size(pairs); ++i) EXPECT_FLOAT_EQ(pairs[i].first, pairs[i].second) << "value " << i;
    EXPECT_EQ(c.startColor, Color4F(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(c.startColorVariance, Color4F(0.1f, 0.1f, 0.1f, 0));
    EXPECT_EQ(c.finishColor, Color4F(0, 0.25f, 1, 0));
    EXPECT_EQ(c.finishColorVariance, Color4F(0.05f, 0, 0, 0));
    EXPECT_FALSE(c.rotationIsDir);
    EXPECT_EQ(s->blendFunc(), BlendFunc::ADDITIVE);
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_EQ(s->texture()->pixelsWide(), 4);
    // The name as it was passed in, not the path it was found at.
    EXPECT_EQ(s->file(), "sparkle.plist");
    EXPECT_FALSE(s->isAutoRemoveOnFinish());
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));

    EXPECT_EQ(ParticleSystem::createWithFile("nothing.plist"), nullptr);
}

TEST_F(Particles, FileNestedAMillionDeepIsRefusedNamingTheFile) {
    std::string text = "<plist><dict><key>maxParticles</key>";
    // No tag is closed, so about 18 million characters of open dicts pile up. The parser must stop
    // at its depth limit and report that, before it gets as far as the missing end tags.
    for (int i = 0; i < 1000000; ++i) text += "<dict><key>a</key>";
    const std::string path = harness_->writableDir() + "deep.plist";
    std::ofstream(path) << text;
    EXPECT_EQ(ParticleSystem::createWithFile(path), nullptr);
    EXPECT_TRUE(logs().contains("plist: " + path + ": malformed XML: Error=XML_ELEMENT_DEPTH_EXCEEDED"))
        << (logs().lines().empty() ? "" : logs().lines().front());
}

TEST_F(Particles, WrongTypesTakeTheDefaultNamingFileAndKey) {
    ParticleSystem* s = ParticleSystem::createWithFile("bad_types.plist");
    ASSERT_NE(s, nullptr);
    // Each bad key costs a log line but not the system: loading goes on with the fallback for that
    // key.
    const char* const lines[] = {
        "particle bad_types.plist: maxParticles: expected a number; default used",
        "particle bad_types.plist: angle: expected a number; default used",
        "particle bad_types.plist: speed: expected a number; default used",
        "particle bad_types.plist: rotationIsDir: expected true or false; false used",
        "particle bad_types.plist: textureFileName: expected a string; ignored",
        "particle bad_types.plist: positionType: expected 0, 1 or 2; free used",
        "particle bad_types.plist: emitterType: only the gravity emitter is built; gravity used",
        "particle bad_types.plist: textureImageData: expected base64 data; drawn untextured",
    };
    for (const char* l : lines) EXPECT_TRUE(logs().contains(l)) << l;
    EXPECT_EQ(s->config().maxParticles, 0);
    EXPECT_EQ(s->config().angle, 0);
    EXPECT_EQ(s->config().positionType, ParticleConfig::PositionType::Free);
    EXPECT_EQ(s->texture(), nullptr);
    // Without blend keys: the usual blend of premultiplied pictures.
    EXPECT_EQ(s->blendFunc(), BlendFunc::PREMULTIPLIED);
    scene_->addChild(s);
    // maxParticles fell back to 0, so ten frames in the scene must emit nothing.
    step(10);
    EXPECT_EQ(s->particleCount(), 0u);
}

TEST_F(Particles, EmbeddedPictureIsUsedWhenTheNamedFileIsMissing) {
    struct Case {
        const char* file;
        bool textured;
        const char* log;
    };
    // The three good rows differ in how the picture data is packed. The broken one still yields a
    // system, only without a texture and with a log line.
    const Case cases[] = {
        {"embedded_gzip.plist", true, nullptr},
        {"embedded_zlib.plist", true, nullptr},
        {"embedded_plain.plist", true, nullptr},
        {"embedded_broken.plist", false,
         "particle embedded_broken.plist: textureImageData: not a PNG, gzip or zlib stream; drawn untextured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParticleSystem* s = ParticleSystem::createWithFile(c.file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->texture() != nullptr, c.textured);
        if (s->texture()) {
            EXPECT_EQ(s->texture()->contentSize(), Size(4, 4));
        }
        if (c.log) {
            EXPECT_TRUE(logs().contains(c.log));
        }
        // Systems of one file share its picture.
        ParticleSystem* again = ParticleSystem::createWithFile(c.file);
        // Compares pointers, so a second equal copy of the picture would fail; for the broken file
        // both are null.
        EXPECT_EQ(again->texture(), s->texture());
    }
}

TEST_F(Particles, EmitsAtMaxOverLifespanStopsAfterItsDurationAndFinishes) {
    // 15 over 0.25 s: one a frame; each lives 15 frames; emission ends after 0.5 s.
    struct Row {
        int steps;
        std::size_t count;
        bool active;
    };
    // A particle born in step n is gone in step n + 15. The births of steps 1 to 15 fill the
    // system, and from step 16 on a birth replaces a death. 0.5 s is 30 steps, so the last birth
    // is in step 30 and its death in step 45, which leaves 14 after step 31 and 1 after step 44.
    const Row rows[] = {{1, 1, true},   {10, 10, true}, {15, 15, true}, {29, 15, true},
                        {30, 15, false}, {31, 14, false}, {44, 1, false}, {45, 0, false}, {60, 0, false}};
    for (bool autoRemove : {false, true}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "kept");
        // The RefPtr keeps the system alive once it has removed itself, as the rows from step 45
        // on still read it.
        RefPtr<ParticleSystem> s(add(still(15, 0.25f, 0.5f)));
        s->setAutoRemoveOnFinish(autoRemove);
        int done = 0;
        for (const Row& r : rows) {
            // The rows give totals since the start, so only the difference is stepped: from 15 to
            // 29 is 14 steps.
            step(r.steps - done);
            done = r.steps;
            EXPECT_EQ(s->particleCount(), r.count) << "after " << r.steps;
            EXPECT_EQ(s->isActive(), r.active) << "after " << r.steps;
            // Removed in the step its last particle dies, and not before.
            const bool gone = autoRemove && r.steps >= 45;
            EXPECT_EQ(s->parent() == nullptr, gone) << "after " << r.steps;
        }
        s->removeFromParent();
    }
}

TEST_F(Particles, StopLetsParticlesFinishAndResetStartsOver) {
    ParticleSystem* s = add(still(15, 0.25f));  // forever
    step(200);
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(s->particleCount(), 15u);
    // The 15 alive were born one a frame, so after the stop they die one a frame: 14 steps leave 1
    // and the next leaves 0.
    s->stopSystem();
    step(14);
    EXPECT_EQ(s->particleCount(), 1u);
    step();
    EXPECT_EQ(s->particleCount(), 0u);
    step(10);
    EXPECT_FALSE(s->isActive());
    EXPECT_EQ(s->parent(), scene_) << "auto-remove is off by default";
    // Restarts a system that has run dry while still in the scene: emission begins from zero, 3
    // particles in 3 steps.
    s->resetSystem();
    EXPECT_TRUE(s->isActive());
    step(3);
    EXPECT_EQ(s->particleCount(), 3u);
}

TEST_F(Particles, RunsRepeatAndLeaveTheGamesRandomSourceAlone) {
    engine::testing::ScopedRandom scripted({});  // any draw from it would assert
    const unsigned asserts = assertionCount();
    auto run = [&](bool reset) {
        // Restarting the seed sequence gives the next system the same seed as in the first run;
        // without it the sequence moves on and the particles differ.
        if (reset) ParticleSystem::resetSeedSequence();
        ParticleSystem* s = ParticleSystem::createWithFile("sparkle.plist");
        scene_->addChild(s);
        s->setPosition(100, 200);
        step(40);
        // Copied before the removal, which may destroy the system.
        std::vector<ParticleSystem::Particle> out = s->particles();
        s->removeFromParent();
        return out;
    };
    const auto first = run(true);
    // Keeps the comparisons below from passing on empty lists.
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(run(true), first);
    EXPECT_NE(run(false), first) << "each new system draws from its own seed";
    EXPECT_EQ(scripted.source().used(), 0u);
    EXPECT_EQ(assertionCount(), asserts);
}

TEST_F(Particles, PositionTypesDecideWhatParticlesFollow) {
    struct Case {
        ParticleConfig::PositionType type;
        Vec2 afterNodeMoves, afterParentMoves;
    };
    // Free particles stay put in the world, Relative ones follow the parent but not the node,
    // Grouped ones follow both. The node moves 100 to the right and then the parent 50 up, so a
    // Grouped particle goes from (10, 10) to (110, 10) to (110, 60).
    const Case cases[] = {
        {ParticleConfig::PositionType::Free, {10, 10}, {10, 10}},
        {ParticleConfig::PositionType::Relative, {10, 10}, {10, 60}},
        {ParticleConfig::PositionType::Grouped, {110, 10}, {110, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Node* parent = Node::create();
        scene_->addChild(parent);
        ParticleConfig cfg = still(600, 10);  // one a frame
        cfg.positionType = c.type;
        ParticleSystem* s = add(cfg, parent);
        s->setPosition(10, 10);
        step();
        ASSERT_EQ(s->particleCount(), 1u);
        EXPECT_TRUE(near(s->worldPosition(s->particles()[0]), 10, 10));
        // No step comes between the move and the check: worldPosition() has to work from the
        // present transforms.
        s->setPosition(110, 10);
        EXPECT_TRUE(near(s->worldPosition(s->particles()[0]), c.afterNodeMoves.x, c.afterNodeMoves.y));
        parent->setPosition(0, 50);
        EXPECT_TRUE(near(s->worldPosition(s->particles()[0]), c.afterParentMoves.x, c.afterParentMoves.y));
        parent->removeFromParent();
    }
}

TEST_F(Particles, ParticlesMoveChangeAndSpinOverTheirLife) {
    const float dt = 1 / 60.0f;
    struct Case {
        const char* what;
        std::function<void(ParticleConfig&)> set;
        int steps;  // after the one that emits
        std::function<void(const ParticleSystem::Particle&)> check;
    };
    // A particle does not move in the step that emits it. Speed 60 for 10 steps of 1/60 s is 10
    // units. Gravity changes the speed before each move, so the moves add up as 1 + 2 + ... + 10 =
    // 55, about -0.917; moving first would give 45. After 30 of 60 steps colour, size and rotation
    // are halfway: size 20 between 10 and 30, rotation 45 between 0 and 90. Angles run
    // anticlockwise but rotation clockwise, so a path at 90 turns the particle to -90.
    const Case cases[] = {
        {"speed along the angle", [](ParticleConfig& c) { c.angle = 90; c.speed = 60; }, 10,
         [](const ParticleSystem::Particle& p) { EXPECT_TRUE(near(p.pos, 0, 10)); }},
        {"gravity", [](ParticleConfig& c) { c.gravity = Vec2(0, -60); }, 10,
         [dt](const ParticleSystem::Particle& p) { EXPECT_TRUE(near(p.pos, 0, -60 * dt * dt * 55)); }},
        {"colour, size and spin halfway",
         [](ParticleConfig& c) {
             c.startColor = Color4F(1, 0, 0, 1);
             c.finishColor = Color4F(0, 0, 1, 0);
             c.startSize = 10;
             c.finishSize = 30;
             c.rotationEnd = 90;
         },
         30,
         [](const ParticleSystem::Particle& p) {
             EXPECT_NEAR(p.color.r, 0.5f, 1e-4);
             EXPECT_NEAR(p.color.b, 0.5f, 1e-4);
             EXPECT_NEAR(p.color.a, 0.5f, 1e-4);
             EXPECT_NEAR(p.size, 20, 1e-3);
             EXPECT_NEAR(p.rotation, 45, 1e-3);
         }},
        {"finish size -1 keeps the start size", [](ParticleConfig& c) { c.startSize = 7; }, 30,
         [](const ParticleSystem::Particle& p) { EXPECT_FLOAT_EQ(p.size, 7); }},
        {"turned along its path", [](ParticleConfig& c) { c.angle = 90; c.speed = 10; c.rotationIsDir = true; }, 5,
         [](const ParticleSystem::Particle& p) { EXPECT_NEAR(p.rotation, -90, 1e-3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleConfig cfg = still(1, 1);  // a single particle (one a second)
        cfg.lifespan = 1;
        // 60 over a life of 1 s, so the first step emits one particle.
        cfg.maxParticles = 60;
        c.set(cfg);
        ParticleSystem* s = add(cfg);
        step();
        ASSERT_EQ(s->particleCount(), 1u);
        // Ends emission, so particles()[0] stays the only one while it goes on moving and ageing.
        s->stopSystem();
        step(c.steps);
        ASSERT_EQ(s->particleCount(), 1u);
        c.check(s->particles()[0]);
        s->removeFromParent();
    }
}

TEST_F(Particles, EmittingGoesOnAfterCleanupWhenTheSystemEntersAgain) {
    RefPtr<ParticleSystem> s(add(still(15, 0.25f)));
    step(5);
    EXPECT_EQ(s->particleCount(), 5u);
    // Removal with cleanup freezes the system: the 5 steps outside the scene change nothing.
    // Entering again resumes with the 5 particles, and 5 more steps make 10; none has yet lived
    // its 15 steps. The RefPtr keeps the system alive while it has no parent.
    s->removeFromParent(true);
    step(5);
    EXPECT_EQ(s->particleCount(), 5u);
    scene_->addChild(s.get());
    step(5);
    EXPECT_EQ(s->particleCount(), 10u);
    // A paused system emits nothing even though it stays in the scene.
    s->pause();
    step(5);
    EXPECT_EQ(s->particleCount(), 10u);
}

TEST_F(Particles, BatchHoldsSystemsOfItsTexture) {
    std::vector<uint8_t> white(16, 255);
    RefPtr<Texture> t(Texture::fromRGBA(2, 2, white.data(), true));
    // Same pixels as t but another object: the batch goes by the texture itself, not by its
    // contents.
    RefPtr<Texture> other(Texture::fromRGBA(2, 2, white.data(), true));
    ParticleBatch* batch = ParticleBatch::create(t.get(), 500);
    scene_->addChild(batch);
    EXPECT_EQ(batch->capacity(), 500u);
    EXPECT_EQ(batch->texture(), t.get());
    batch->addChild(ParticleSystem::create(still(15, 0.25f), t.get()));
    EXPECT_FALSE(logs().contains("particle batch"));
    batch->addChild(ParticleSystem::create(still(15, 0.25f), other.get()), 0, "odd");
    EXPECT_TRUE(logs().contains("particle batch: a system has another texture; drawn all the same"));
    EXPECT_EQ(batch->childrenCount(), 2u);
    // The odd system is updated like the first, so both have emitted one particle a frame.
    step(3);
    for (Node* n : batch->children()) EXPECT_EQ(static_cast<ParticleSystem*>(n)->particleCount(), 3u);
}
