/*
 * Takes the application through its own launch to the home page and from there to the game screen,
 * and gives tests access to the screens, the harness and the recorded sounds. Waiting is done by
 * stepping frames until Settled() holds, so a scene is used only after its transition has ended.
 * The accessors look a layout up again on each call and give null when it is missing, so their
 * results should be checked.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FSM/Fsm.h"
#include "KVApplication.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVResetList.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVPlay/KVGamePass.h"
#include "KVScene/KVPlay/KVSnapshot.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVSceneWorld.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

// The sample pack launched to the play scene, its screens at hand. Frames are not drawn
// unless a test asks for it.
class PlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        KVResetSingletons();
        engine::testing::Harness::Options options;
        options.resourceRoot = GAME_RESOURCES;
        // Read once, here: a derived fixture that needs a GL context must set wants_context_
        // before this SetUp runs, for example in its constructor.
        options.context = wants_context_;
        harness_ = std::make_unique<engine::testing::Harness>(options);
        harness_->setDrawing(false);
        audio_ = std::make_shared<engine::RecordingAudio>();
        // Installed before the launch, so sounds played on the way to the game screen are recorded
        // too; SetUp clears only the logs at its end.
        engine::AudioEngine::setBackend(audio_);
        app_ = std::make_unique<KVApplication>();
        ASSERT_TRUE(app_->didFinishLaunching());
        ASSERT_GE(StepUntil([&] { return Settled(kSceneHomePage); }), 0);
        KVSceneManager::SharedSceneManager()->GoToGameScreen();
        ASSERT_GE(StepUntil([&] { return Settled(kSceneGame); }), 0);
        h().logs().clear();
    }
    void TearDown() override {
        // The application goes first, while the harness and the singletons it ran on still exist;
        // the harness follows after the singletons are reset.
        app_.reset();
        KVResetSingletons();
        harness_.reset();
        engine::AudioEngine::setBackend(nullptr);
    }

    bool Settled(int sceneId) {
        KVSceneManager* scenes = KVSceneManager::SharedSceneManager();
        engine::Director* d = engine::Director::getInstance();
        // The scene manager and the Director must agree on the scene, and neither may be
        // switching.
        return scenes->current_scene() && scenes->current_scene_id() == sceneId && !d->isInTransition() &&
               d->runningScene() == scenes->current_scene() && !scenes->IsSwitching();
    }
    // Steps until pred holds; the frames stepped, or -1 after max.
    int StepUntil(const std::function<bool()>& pred, int max = 900) {
        // pred is tested before stepping, so 0 means it already held.
        for (int i = 0; i <= max; ++i) {
            if (pred()) return i;
            h().step();
        }
        return -1;
    }

    template <class T>
    T* Logic(ELayoutId id) {
        KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
        return layout ? layout->logic_cast<T>() : nullptr;
    }
    engine::ui::Layout* Root(ELayoutId id) {
        KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
        return layout ? layout->ui() : nullptr;
    }
    KVSnapshot* snapshot() { return Logic<KVSnapshot>(kLayoutSnapshot); }
    KVGamePass* pass() { return Logic<KVGamePass>(kLayoutGamePass); }
    KVMessageBoxScreen* box() { return Logic<KVMessageBoxScreen>(kLayoutMessageBox); }
    KVGameMenu* menu() { return Logic<KVGameMenu>(kLayoutGameMenu); }

    // A widget's centre in world (design) points, for touches.
    static engine::Vec2 Centre(engine::Node* n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    void Tap(engine::Node* n) { h().tap(Centre(n)); }

    engine::testing::Harness& h() { return *harness_; }

    bool wants_context_ = false;
    std::unique_ptr<engine::testing::Harness> harness_;
    std::shared_ptr<engine::RecordingAudio> audio_;
    std::unique_ptr<KVApplication> app_;
};
