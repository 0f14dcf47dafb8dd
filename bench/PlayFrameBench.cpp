// One frame of the play scene with its 101 target machines ticking: the game launched and
// loaded as on a phone, the play scene opened on the spa with heroine 1, then one frame
// stepped per iteration, without drawing (logic) and drawn (logic and rendering, ended with
// glFinish; wall time, as the software rasteriser runs threads of its own), and the
// state-machine scheduler's tick alone. Aims: logic under 0.2 ms, the whole frame under 4 ms.
//
// Built with the target widgets, the play area's own 101 machines tick; built without them, the
// bench adds 101 stand-in machines of the same shape (a nested state of four leaves with enter,
// update, condition and exit handlers). The "stand_ins" counter says which it measured.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FSM/FsmScheduler.h"
#include "KVApplication.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVResetList.h"
#include "KVScene/KVLayoutManager.h"
#if __has_include("KVScene/KVPlay/GameMonsterWidget.h")
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#endif
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVSceneWorld.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

namespace {

constexpr int kTargets = 101;

// A target's machine in miniature: appears, idles, reacts now and then, goes back to idle.
class StandInTarget : public engine::Ref {
public:
    explicit StandInTarget(int seed) : phase_(seed % 7) {}
    void on_enter(BaseState*) { ++enters_; }
    void on_exit(BaseState*) { ++exits_; }
    void on_update(float dt, BaseState*) {
        elapsed_ += dt;
        x_ += dt * 3.0f;
    }
    bool ready_to_react(float, BaseState*) { return elapsed_ > 0.25f + 0.05f * phase_; }
    bool done_reacting(float, BaseState*) {
        if (elapsed_ < 0.5f) return false;
        elapsed_ = 0.0f;
        return true;
    }
    int enters_ = 0, exits_ = 0;
    float elapsed_ = 0.0f, x_ = 0.0f;
    int phase_;
};

void AddStandIn(int index, std::vector<engine::RefPtr<StandInTarget>>& keep) {
    Fsm* fsm = FsmScheduler::SharedFsmScheduler()->AddFsm();
    if (!fsm) return;
    auto* target = new StandInTarget(index);
    keep.emplace_back(target);
    target->release();
    NestedState* body = fsm->AddNestedState(0);
    enum { kAppear, kIdle, kReact, kGone };
    for (int id : {kAppear, kIdle, kReact, kGone}) {
        NativeState* s = body->AddNativeState(id);
        s->state_info().AddOnEnterInfo(target, &StandInTarget::on_enter);
        s->state_info().AddOnExitInfo(target, &StandInTarget::on_exit);
        s->state_info().AddUpdateInfo(target, &StandInTarget::on_update);
    }
    body->GetState(kAppear)->state_info().AddConditionInfo(target, &StandInTarget::done_reacting, body, kIdle);
    body->GetState(kIdle)->state_info().AddConditionInfo(target, &StandInTarget::ready_to_react, body, kReact);
    body->GetState(kReact)->state_info().AddConditionInfo(target, &StandInTarget::done_reacting, body, kIdle);
    fsm->GoState(kStateIdRoot, 0);
    fsm->GoState(0, kAppear);
}

struct Play {
    std::unique_ptr<engine::testing::Harness> harness;
    std::unique_ptr<KVApplication> app;
    std::vector<engine::RefPtr<StandInTarget>> stand_ins;
    bool ready = false;

    Play() {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        KVResetSingletons();
        engine::testing::Harness::Options options;
        options.resourceRoot = GAME_RESOURCES;
        options.context = true;
        harness = std::make_unique<engine::testing::Harness>(options);
        if (!harness->hasRenderer()) return;
        app = std::make_unique<KVApplication>();
        if (!app->didFinishLaunching()) return;
        KVSceneManager* scenes = KVSceneManager::SharedSceneManager();
        auto settled = [&] {
            engine::Director* d = engine::Director::getInstance();
            return !scenes->IsSwitching() && !d->isInTransition() && d->runningScene() == static_cast<engine::Scene*>(scenes->current_scene());
        };
        auto stepUntil = [&](auto done, int limit) {
            for (int i = 0; i < limit; ++i) {
                if (done()) return true;
                harness->step();
            }
            return done();
        };
        if (!stepUntil([&] { return scenes->current_scene_id() == kSceneHomePage && settled(); }, 600)) return;
        KVRuntimeInfo* runtime = KVRuntimeInfo::SharedRuntimeInfo();
        runtime->set_current_room_mode(kRoomModeSpa);
        runtime->set_current_role(kGameRoleOne);
        scenes->GoToGameScreen();
        if (!stepUntil([&] { return scenes->current_scene_id() == kSceneGame && settled(); }, 600)) return;
        harness->advance(2.0f);  // entrances and fades over
#if !__has_include("KVScene/KVPlay/GameMonsterWidget.h")
        for (int i = 0; i < kTargets; ++i) AddStandIn(i, stand_ins);
#endif
        harness->step(30);
        // VELMORA_SHOT_DIR=DIR: the measured scene, to look at.
        if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
            engine::Director::getInstance()->captureScreen(std::string(dir) + "/bench_play_frame.png");
        ready = true;
    }

};

Play& play() {
    static Play p;
    return p;
}

void Counters(benchmark::State& state) {
    state.counters["stand_ins"] = static_cast<double>(play().stand_ins.size());
#if __has_include("KVScene/KVPlay/GameMonsterWidget.h")
    KVLayout* area = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent);
    KVGameContent* content = area ? area->logic_cast<KVGameContent>() : nullptr;
    state.counters["targets"] = content ? static_cast<double>(content->monsters().size()) : 0.0;
#endif
}

void BM_PlayFrameLogic(benchmark::State& state) {
    Play& p = play();
    if (!p.ready) {
        state.SkipWithError("the play scene did not open");
        return;
    }
    p.harness->setDrawing(false);
    for (auto _ : state) {
        p.harness->step();
        engine::PoolManager::drain();
    }
    Counters(state);
}
BENCHMARK(BM_PlayFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameDrawn(benchmark::State& state) {
    Play& p = play();
    if (!p.ready) {
        state.SkipWithError("the play scene did not open");
        return;
    }
    p.harness->setDrawing(true);
    for (auto _ : state) {
        p.harness->step();
        glFinish();
    }
    p.harness->setDrawing(false);
    Counters(state);
}
BENCHMARK(BM_PlayFrameDrawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MachinesTick(benchmark::State& state) {
    Play& p = play();
    if (!p.ready) {
        state.SkipWithError("the play scene did not open");
        return;
    }
    for (auto _ : state) FsmScheduler::SharedFsmScheduler()->Tick(1.0f / 60.0f);
    Counters(state);
}
BENCHMARK(BM_MachinesTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
