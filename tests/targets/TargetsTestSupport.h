#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../shell/ShellTestSupport.h"
#include "FSM/Fsm.h"
#include "FSM/FsmScheduler.h"
#include "FSM/NativeState.h"
#include "KVData/KVMonsterInfo.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVScene/KVPlay/GameItemWidget.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVSceneWorld.h"
#include "engine/anim/Armature.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

using Trace = std::vector<std::string>;

// Notes what a machine does into a trace: "enter idle", "exit hit", "event 3". Its records
// are added after the target's, so an event is noted once the target has answered it (an
// event sent from inside a handler is noted before the one that sent it).
class TraceRecorder : public engine::Ref {
public:
    explicit TraceRecorder(Trace* trace, std::string prefix = "") : trace_(trace), prefix_(std::move(prefix)) {}
    void on_enter(BaseState* s) { Note("enter " + Name(s->state_id())); }
    void on_exit(BaseState* s) { Note("exit " + Name(s->state_id())); }
    void on_event(int id) { Note("event " + std::to_string(id)); }

    // Every state's enter and exit, and the root's events in [first, last].
    void Watch(Fsm* fsm, int first, int last, bool states = true) {
        for (int e = first; e <= last; ++e) fsm->state_info().AddEventInfo(e, this, &TraceRecorder::on_event);
        if (!states) return;
        for (int id = kMonsterStateReady; id <= kMonsterStateGone; ++id) {
            NativeState* s = fsm->GetState(id);
            if (!s) continue;
            s->state_info().AddOnEnterInfo(this, &TraceRecorder::on_enter);
            s->state_info().AddOnExitInfo(this, &TraceRecorder::on_exit);
        }
    }

    static std::string Name(int id) {
        static const char* names[] = {"ready", "idle", "action", "hit", "gone"};
        return id >= 0 && id <= 4 ? names[id] : std::to_string(id);
    }

    // The machine keeps its records: a stopped recorder notes nothing more.
    void Stop() { trace_ = nullptr; }

private:
    void Note(const std::string& line) {
        if (trace_) trace_->push_back(prefix_ + line);
    }
    Trace* trace_;
    std::string prefix_;
};

// Stops its recorder when it goes, so a trace never outlives its test scope.
class Watching {
public:
    explicit Watching(engine::RefPtr<TraceRecorder> r) : r_(std::move(r)) {}
    Watching(Watching&&) = default;
    ~Watching() {
        if (r_) r_->Stop();
    }

private:
    engine::RefPtr<TraceRecorder> r_;
};

// The sample pack loaded as the loading screen leaves it, the play area (layout 6) and the play
// menu (layout 7) built by their own screen classes and shown in a running world scene, the
// global schedule ticking the state machines, and the 63 items made (without pictures).
class TargetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShell();
        engine::testing::Harness::Options options;
        options.resourceRoot = GAME_RESOURCES;
        options.context = wants_context_;
        harness_ = std::make_unique<engine::testing::Harness>(options);
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        for (const char* p : {"ui/bg640x1136", "ui", "data"}) fu->addSearchPath(p);
        audio_ = std::make_shared<engine::RecordingAudio>();
        engine::AudioEngine::setBackend(audio_);
        KV::appStart();
        GlobalSchedule::Start(0, 0);
        ASSERT_TRUE(KVConfigManager::SharedConfigManager()->LoadConfig());
        ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());
        KVRuntimeInfo::SharedRuntimeInfo()->set_is_real_loading(false);  // loaded already
        // The loading screen's atlases.
        for (const char* atlas : {"ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist",
                                  "ani/ItemAnimation/game_ani.plist", "ui/ui_part_0.plist", "ui/ui_part_1.plist",
                                  "ui/ui_part_2.plist"})
            engine::FrameCache::getInstance()->addFromPlist(atlas);
        // The play scene, as the game opens it.
        KVSceneManager::SharedSceneManager()->GoToGameScreen();
        ASSERT_GE(StepUntil([] { return !KVSceneManager::SharedSceneManager()->IsSwitching(); }, 200), 0);
        h().advance(1.2f);
        content_layout_ = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent);
        menu_layout_ = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameMenu);
        ASSERT_NE(content_layout_, nullptr);
        ASSERT_NE(menu_layout_, nullptr);
        ASSERT_TRUE(content_layout_->ui()->isRunning());
        std::vector<GameItemWidget>& items = menu()->items();
        if (items.empty()) {
            const GameItemWidget blank;
            items.reserve(kGameItemCount);
            for (int i = 0; i < kGameItemCount; ++i) items.push_back(blank);
            for (int i = 0; i < kGameItemCount; ++i)
                items[i].Init(menu(), static_cast<EGameItemType>(i), nullptr, false);
        }
        h().step();
        setup_logs_ = h().logs().lines();
        h().logs().clear();
    }
    void TearDown() override {
        ResetShell();
        harness_.reset();
        engine::AudioEngine::setBackend(nullptr);
    }

    engine::testing::Harness& h() { return *harness_; }
    KVGameContent* content() { return content_layout_->logic_cast<KVGameContent>(); }
    KVGameMenu* menu() { return menu_layout_->logic_cast<KVGameMenu>(); }
    GameMonsterWidget* M(int type) { return content()->monster(static_cast<EGameMonsterType>(type)); }
    GameItemWidget* Item(int type) { return &menu()->item(static_cast<EGameItemType>(type)); }
    // The item whose table ClassID is cls.
    GameItemWidget* ItemCls(int cls) { return Item(cls - 1); }
    engine::ui::Widget* Image(int type) { return M(type)->ui_monster(); }
    StaticMonster* Row(int type) { return M(type)->static_monster(); }
    int Hits(int type) { return M(type)->monster_info()->current_trigger_num(); }
    int State(int type) { return M(type)->current_state_id(); }
    Fsm* ItemFsm() { return KVRuntimeInfo::SharedRuntimeInfo()->item_fsm(); }

    // Resets the target and steps one frame, so that its machine settles in ready or idle.
    void Fresh(int type) {
        M(type)->Reset();
        h().step();
    }
    // A recorder watching the target's machine (states, and root events 0..26).
    Watching Watch(int type, Trace* trace, const std::string& prefix = "") {
        engine::RefPtr<TraceRecorder> r(new TraceRecorder(trace, prefix));
        r->release();
        r->Watch(M(type)->monster_fsm(), 0, 26);
        return Watching(r);
    }
    // A recorder of the item machine's events 7 and 11.
    Watching WatchItemFsm(Trace* trace) {
        engine::RefPtr<TraceRecorder> r(new TraceRecorder(trace, "item "));
        r->release();
        Fsm* fsm = ItemFsm();
        fsm->state_info().AddEventInfo(kItemEventHitTargetComplete, r.get(), &TraceRecorder::on_event);
        fsm->state_info().AddEventInfo(kItemEventUseComplete, r.get(), &TraceRecorder::on_event);
        return Watching(r);
    }
    // Steps until pred holds; the frames stepped, or -1 after max.
    int StepUntil(const std::function<bool()>& pred, int max = 600) {
        for (int i = 0; i <= max; ++i) {
            if (pred()) return i;
            h().step();
        }
        return -1;
    }

    bool wants_context_ = false;
    std::vector<std::string> setup_logs_;  // what the play scene's opening logged
    std::unique_ptr<engine::testing::Harness> harness_;
    std::shared_ptr<engine::RecordingAudio> audio_;
    KVLayout* content_layout_ = nullptr;
    KVLayout* menu_layout_ = nullptr;
};
