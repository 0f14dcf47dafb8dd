#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "KVData/KVAniTbl.h"
#include "KVData/KVParticleTbl.h"
#include "KVData/KVStaticUITbl.h"
#include "KVResetList.h"
#include "KVScene/KVLayoutLogic.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Program.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timelines.h"

// A screen logic that counts its end calls.
class CountingLogic : public KVLayoutLogic {
public:
    CountingLogic() : KVLayoutLogic(kLayoutHomePage) {}
    void Done() { ++done_; }
    int done_ = 0;
};

// A running scene on the effects fixture (small tables, a layout, two pictures) with the sample
// pack behind it (armature, particle and shader files), and one screen logic.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Harness::Options options;
        options.resourceRoot = std::string(GAME_FIXTURES) + "/effects";
        options.context = wants_context_;
        harness_ = std::make_unique<engine::testing::Harness>(options);
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        fu->addSearchPath("ui");
        fu->addSearchPath(GAME_RESOURCES);
        scene_ = h().runScene(engine::Scene::create());
        logic_ = new CountingLogic;
        logic_->release();  // the RefPtr holds the one reference
    }
    void TearDown() override {
        logic_ = nullptr;
        scene_ = nullptr;
        KVResetSingletons();
        engine::ArmatureStore::destroyInstance();
        engine::PoolManager::drain();
        harness_.reset();
        engine::FrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    engine::testing::Harness& h() { return *harness_; }
    CountingLogic* logic() { return logic_.get(); }

    // A fresh node in the running scene at (100, 100).
    engine::Node* AddNode() {
        engine::Node* n = engine::Node::create();
        n->setPosition(100, 100);
        scene_->addChild(n);
        return n;
    }

    // Steps frames of 10 ms from the moment of the last Start() until t seconds have passed.
    static constexpr float kStep = 0.01f;
    void Start() { steps_ = 0; }
    void At(float t) {
        const int target = static_cast<int>(std::lround(t / kStep));
        if (target > steps_) h().step(target - steps_, kStep);
        steps_ = target > steps_ ? target : steps_;
    }

    bool wants_context_ = false;
    std::unique_ptr<engine::testing::Harness> harness_;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<CountingLogic> logic_;
    int steps_ = 0;
};
