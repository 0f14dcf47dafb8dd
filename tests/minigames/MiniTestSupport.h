#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/HarnessSteps.h"
#include "KVResetList.h"
#include "Minigames/MiniBaseLayer.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniGame.h"
#include "Minigames/MiniGameFactory.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/testing/Harness.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timelines.h"

// Every game singleton as in a fresh process: every hook empty, no result callback, the
// built-in game makers.
inline void ResetMiniTools() { KVResetSingletons(); }

// Hooks that count their calls and answer what the test sets; the results in order.
struct HookLog {
    bool soundOn = true, nativeLoaded = false, reject = false, popDue = false;
    int nativeAsked = 0, rejectAsked = 0, popAsked = 0;
    std::vector<std::string> calls;
    std::vector<engine::Rect> nativeRects;
    std::vector<int> results;

    void install() {
        MiniGTools* t = MiniGTools::getInstance();
        t->_soundEnabledHook = [this] { return soundOn; };
        t->_nativeAdLoadedHook = [this] { ++nativeAsked; return nativeLoaded; };
        t->_rejectPopAndNativeHook = [this] { ++rejectAsked; return reject; };
        t->_showRandomPopAvailableHook = [this] { ++popAsked; return popDue; };
        t->_showNativeAdHook = [this](const engine::Rect& r) { nativeRects.push_back(r); calls.push_back("native"); };
        t->_hideNativeAdHook = [this] { calls.push_back("hideNative"); };
        t->_showLoadingNativeAdHook = [this] { calls.push_back("loadingNative"); };
        t->_showPop1Hook = [this] { calls.push_back("pop1"); };
        t->_showPop2Hook = [this] { calls.push_back("pop2"); };
        t->_pop2ConfirmHook = [this] { calls.push_back("confirm"); };
        t->_showNormalPopAdHook = [this] { calls.push_back("pop"); };
        t->_showBannerAdHook = [this] { calls.push_back("banner"); };
        t->_hideBannerAdHook = [this] { calls.push_back("hideBanner"); };
        t->SetResultCallback([this](int code) { results.push_back(code); });
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call ? 1 : 0;
        return n;
    }
};

// A small game on the base layer: a score to set, a mover of its own and one actor in
// _pauseNodes, and a journal of the overrides the base calls.
class TestGame : public MiniBaseLayer {
public:
    static TestGame* create(int gameIndex) {
        TestGame* game = engine::createNode<TestGame>();
        if (game) game->_gameIndex = gameIndex;
        return game;
    }
    bool init() override {
        if (!MiniBaseLayer::init()) return false;
        actor_ = engine::Node::create();
        other_ = engine::Node::create();
        addChild(actor_);
        addChild(other_);
        addPauseNode(actor_);
        return true;
    }
    void refresh() override { journal.push_back("refresh"); }
    void pauseMiniGame() override {
        MiniBaseLayer::pauseMiniGame();
        journal.push_back("pause");
    }
    void resumeMiniGame() override {
        MiniBaseLayer::resumeMiniGame();
        journal.push_back("resume");
    }
    void restartGame() override {
        MiniBaseLayer::restartGame();
        journal.push_back("restart");
    }
    void setScore(int s) { _score = s; }
    void setPauseButtonPos(const engine::Vec2& p) { _pauseButtonPos = p; }
    int step() const { return _step; }
    engine::Node* actor() const { return actor_; }
    engine::Node* other() const { return other_; }
    std::vector<std::string> journal;

private:
    engine::Node* actor_ = nullptr;
    engine::Node* other_ = nullptr;
};

// A harness on the sample pack with recorded audio and counted hooks.
class MiniTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMiniTools();
        LaunchWithRecordedAudio(GAME_RESOURCES, wants_context_, harness_, audio_);
    }
    void TearDown() override {
        ResetMiniTools();
        engine::ui::LayoutReader::getInstance()->purge();
        engine::ui::Timelines::destroyInstance();
        base_ = nullptr;
        harness_.reset();
        engine::AudioEngine::setBackend(nullptr);
        engine::PoolManager::drain();
    }

    engine::testing::Harness& h() { return *harness_; }
    engine::Director* director() { return engine::Director::getInstance(); }
    engine::Scene* running() { return director()->runningScene(); }
    // The first child of the running scene as the wanted layer, null otherwise.
    template <class T>
    T* top() {
        engine::Scene* s = running();
        if (!s) return nullptr;
        for (engine::Node* c : s->children())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // A base scene, then the module pushed over it as the makeover game does.
    void EnterModule() {
        base_ = engine::Scene::create();
        h().runScene(base_.get());
        director()->pushScene(MiniGame::loadMiniGame(true));
        h().step();
    }
    // Steps until pred holds; frames stepped, -1 after max.
    int StepUntil(const std::function<bool()>& pred, int max = 600) { return StepHarnessUntil(h(), pred, max); }
    engine::Vec2 WorldCentre(engine::Node* n) {
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }

    bool wants_context_ = false;
    std::unique_ptr<engine::testing::Harness> harness_;
    std::shared_ptr<engine::RecordingAudio> audio_;
    engine::RefPtr<engine::Scene> base_;
    HookLog hooks_;
};
