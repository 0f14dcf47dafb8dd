/*
 * Gives animation tests a running scene with a loaded armature file, and a recorder that turns
 * player callbacks into strings that are easy to compare. Setup loads data before the scene runs,
 * tests add armatures and step frames, and teardown clears the shared stores so that one test's
 * data cannot reach the next. A recorder must be attached before the events it is meant to see.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/PoolManager.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace animtest {

// A running scene and the fixture armature file loaded with its atlas.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Harness::Options o;
        o.resourceRoot = ENGINE_FIXTURES "/anim";
        // The harness comes first because its options carry the resource root under which
        // skeleton.json is looked up. A failed load ends the setup, and the test body does not
        // run.
        harness_ = std::make_unique<engine::testing::Harness>(o);
        engine::ArmatureStore::getInstance()->purge();
        ASSERT_TRUE(engine::ArmatureStore::getInstance()->addFile("skeleton.json"));
        scene_ = engine::Scene::create();
        harness_->runScene(scene_);
    }
    void TearDown() override {
        // Resetting the harness first ends the logs() reference as well. The pool is drained last
        // so that objects left in it by the earlier steps are released too.
        harness_.reset();
        engine::ArmatureStore::destroyInstance();
        engine::FrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::PoolManager::drain();
    }

    // Returns null, with nothing added to the scene, when the armature cannot be created, so
    // callers can test failure.
    engine::Armature* add(const std::string& name) {
        engine::Armature* a = engine::Armature::create(name);
        if (a) scene_->addChild(a);
        return a;
    }
    void step(int frames = 1) { harness_->step(frames); }
    engine::testing::LogCapture& logs() { return harness_->logs(); }

    std::unique_ptr<engine::testing::Harness> harness_;
    engine::Scene* scene_ = nullptr;
};

// Records movement and frame events as text: "Start once", "Complete once", "ev:e4@4".
struct Recorder {
    std::vector<std::string> seen;
    void attach(engine::ArmaturePlayer* p) {
        // Both callbacks capture this, so the recorder must neither move nor die while the player
        // can still fire them.
        p->setMovementCallback([this](engine::Armature*, engine::MovementEventType type, const std::string& m) {
            // Indexed by the enum's value, so the order here must match MovementEventType.
            static const char* const names[] = {"Start", "Complete", "LoopComplete"};
            seen.push_back(std::string(names[static_cast<int>(type)]) + " " + m);
        });
        p->setFrameCallback([this](engine::Bone*, const std::string& e, int origin, int) {
            seen.push_back("ev:" + e + "@" + std::to_string(origin));
        });
    }
    // Matches whole strings, so "Complete once" does not count "LoopComplete once".
    std::size_t count(const std::string& s) const {
        std::size_t n = 0;
        for (const auto& x : seen) n += x == s;
        return n;
    }
};

}  // namespace animtest
