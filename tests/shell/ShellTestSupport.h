#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../common/HarnessSteps.h"
#include "FSM/FsmScheduler.h"
#include "GlobalSchedule.h"
#include "KV.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVConfigManager.h"
#include "KVData/KVParticleTbl.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVStaticRoleTbl.h"
#include "KVData/KVStaticUIBackgroundTbl.h"
#include "KVData/KVStaticUITbl.h"
#include "KVData/KVStaticUnlockTbl.h"
#include "KVData/KVUserInfo.h"
#include "KVResetList.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVSceneWorld.h"
#include "Minigames/MiniGTools.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timelines.h"

// Every singleton the shell touches back to a fresh process.
inline void ResetShell() { KVResetSingletons(); }

inline std::string ShellFixtures() { return std::string(GAME_FIXTURES) + "/shell"; }

// A screen logic that writes what happens to it into a shared journal.
class RecordingLogic : public KVLayoutLogic {
public:
    using Journal = std::vector<std::string>;
    RecordingLogic(ELayoutId id, std::shared_ptr<Journal> journal) : KVLayoutLogic(id), journal_(std::move(journal)) {}
    ~RecordingLogic() override { Note("~"); }
    void InitUI(engine::ui::Layout*) override { Note("InitUI"); }
    void RefreshData() override {
        Note("RefreshData");
        scene_id_at_refresh_ = KVSceneManager::SharedSceneManager()->current_scene_id();
    }
    float ActionInReturnDuration() override { return in_; }
    float ActionOutReturnDuration() override { return out_; }
    void Open() override { Note("Open"); }
    void Close() override { Note("Close"); }
    void Dispose() override { Note("Dispose"); }
    void Callback() { Note("Callback"); }

    int scene_id_at_refresh_ = -1;
    void set_durations(float in, float out) {
        in_ = in;
        out_ = out;
    }
    void Note(const std::string& what) {
        journal_->push_back(std::to_string(static_cast<int>(id())) + ":" + what + "@" +
                            std::to_string(engine::Director::getInstance()->frameCount()));
    }

private:
    std::shared_ptr<Journal> journal_;
    float in_ = 0.0f, out_ = 0.0f;
};

// Entries of the journal that start with a prefix ("5:Open"), without their frame.
inline std::vector<std::string> Entries(const RecordingLogic::Journal& j, const std::string& what) {
    std::vector<std::string> out;
    for (const std::string& e : j) {
        const std::string name = e.substr(0, e.find('@'));
        if (name.find(what) != std::string::npos) out.push_back(e);
    }
    return out;
}

// The frame of the first entry named exactly `name` ("5:Open"), -1 when none.
inline long FrameOf(const RecordingLogic::Journal& j, const std::string& name, int nth = 0) {
    for (const std::string& e : j) {
        const std::size_t at = e.find('@');
        if (e.substr(0, at) == name && nth-- == 0) return std::stol(e.substr(at + 1));
    }
    return -1;
}

// A harness on the shell fixture pack (its layouts and pictures, the sample pack's tables) with fresh game singletons and recorded audio.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShell();
        engine::testing::Harness::Options options;
        options.resourceRoot = resource_root_;
        options.context = wants_context_;
        harness_ = std::make_unique<engine::testing::Harness>(options);
        // The fixture holds layouts and pictures; the configuration and the tables come
        // from the sample pack.
        engine::FileUtils::getInstance()->addSearchPath(GAME_RESOURCES);
        engine::FileUtils::getInstance()->addSearchPath(std::string(GAME_RESOURCES) + "/data");
        audio_ = std::make_shared<engine::RecordingAudio>();
        engine::AudioEngine::setBackend(audio_);
    }
    void TearDown() override {
        ResetShell();
        harness_.reset();
        engine::AudioEngine::setBackend(nullptr);
    }

    // Search paths and the two launch tables, as the start step leaves them.
    void LoadShellTables() {
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        fu->addSearchPath("ui/bg640x1136");
        fu->addSearchPath("ui");
        fu->addSearchPath("data");
        ASSERT_TRUE(KVConfigManager::SharedConfigManager()->LoadConfig());
    }

    // Logic objects that record into journal_ instead of the game's screens.
    void UseRecordingLogics() {
        auto journal = journal_;
        auto* logics = &logics_;
        KVLayout::set_logic_factory([journal, logics](ELayoutId id) -> KVLayoutLogic* {
            auto* logic = new RecordingLogic(id, journal);
            (*logics)[id] = logic;
            return logic;
        });
    }

    engine::testing::Harness& h() { return *harness_; }
    KVSceneManager* scenes() { return KVSceneManager::SharedSceneManager(); }
    KVLayoutManager* layouts() { return KVLayoutManager::SharedLayoutManager(); }

    // Steps until pred holds; the number of frames stepped, or -1 after max.
    int StepUntil(const std::function<bool()>& pred, int max = 600) { return StepHarnessUntil(h(), pred, max); }

    bool wants_context_ = false;
    std::string resource_root_ = ShellFixtures();
    std::unique_ptr<engine::testing::Harness> harness_;
    std::shared_ptr<engine::RecordingAudio> audio_;
    std::shared_ptr<RecordingLogic::Journal> journal_ = std::make_shared<RecordingLogic::Journal>();
    std::map<ELayoutId, RecordingLogic*> logics_;
};
