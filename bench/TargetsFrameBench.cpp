// One frame of game logic in the play scene on the sample pack: the 101 target machines
// registered and ticking (nothing drawn), and the same with 10 targets moving on circles and
// 10 painting boards stamped every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "FSM/FsmScheduler.h"
#include "GlobalSchedule.h"
#include "KV.h"
#include "KVData/KVConfigManager.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVSceneManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Widget.h"

namespace {

// The play scene entered as the game enters it.
class PlayScene {
public:
    // Brings the game up in the order it needs: harness and search paths, game start,
    // configuration and user data, then the switch to the play scene. Without a play layout
    // content_ stays null, so callers test ok() before they use M(), which dereferences it.
    explicit PlayScene(bool context) {
        engine::testing::Harness::Options options;
        options.resourceRoot = GAME_RESOURCES;
        options.context = context;
        harness_ = std::make_unique<engine::testing::Harness>(options);
        // Drawing stays off even with a GL context. The context serves the painting boards, and
        // the timing covers logic.
        harness_->setDrawing(false);
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        for (const char* p : {"ui/bg640x1136", "ui", "data"}) fu->addSearchPath(p);
        KV::appStart();
        GlobalSchedule::Start(0, 0);
        KVConfigManager::SharedConfigManager()->LoadConfig();
        KVUserInfo::SharedUserInfo()->Initialize();
        KVRuntimeInfo::SharedRuntimeInfo()->set_is_real_loading(false);
        KVSceneManager::SharedSceneManager()->GoToGameScreen();
        // Steps until the scene switch has ended, at most 200 frames, so a switch that hangs
        // cannot block the run.
        for (int i = 0; i < 200 && KVSceneManager::SharedSceneManager()->IsSwitching(); ++i) harness_->step();
        harness_->advance(1.2f);
        KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent);
        content_ = layout ? layout->logic_cast<KVGameContent>() : nullptr;
        // Restarts the machines from one common state, so time spent entering the scene does not
        // shift the measurement.
        for (int t = 0; content_ && t < kGameMonsterCount; ++t) M(t)->Reset();
        harness_->step(2);
    }
    ~PlayScene() {
        // This body runs before harness_ is destroyed, so the game's singletons are torn down
        // while the engine is still up.
        KVSceneManager::SharedSceneManager()->Clear();
        FsmScheduler::SharedFsmScheduler()->Clear();
        KVLayoutManager::SharedLayoutManager()->Clear();
        GlobalSchedule::Dispose();
        KV::appEnd();
    }
    bool ok() const { return content_ != nullptr; }
    GameMonsterWidget* M(int t) { return content_->monster(static_cast<EGameMonsterType>(t)); }
    engine::testing::Harness& h() { return *harness_; }

private:
    std::unique_ptr<engine::testing::Harness> harness_;
    KVGameContent* content_ = nullptr;
};

// Swallows log lines, so that writing them is not part of the timed frames.
void Quiet() { engine::setLogSink([](engine::LogLevel, const std::string&) {}); }

void BM_TargetMachinesFrame(benchmark::State& state) {
    Quiet();
    PlayScene scene(false);
    if (!scene.ok()) {
        state.SkipWithError("no play area");
        return;
    }
    for (auto _ : state) scene.h().step();
    state.counters["machines"] = static_cast<double>(kGameMonsterCount);
}
BENCHMARK(BM_TargetMachinesFrame)->Unit(benchmark::kMicrosecond);

void BM_MovingAndPaintingFrame(benchmark::State& state) {
    Quiet();
    PlayScene scene(true);
    if (!scene.ok()) {
        state.SkipWithError("no play area");
        return;
    }
    // Ten foam patches without their rows, each on a circle of its own.
    for (int k = 0; k < 10; ++k) {
        GameMonsterWidget* m = scene.M(kMonsterFoam1 + 10 + k);
        StaticMonster* row = m->static_monster();
        row->set_fsm_events_data({});
        row->set_action_process_id(kActionMoveCircle);
        // The second number sets the patches apart: 120 for k = 0, 150 for k = 1, up to 390 for k
        // = 9. The row is edited before Reset, which restarts the machine on the new values.
        row->set_action_process_parms({0, 120.0f + 30 * k, 600, 20, 90, 2});
        m->Reset();
    }
    // The ten painted targets, stroked back and forth by 60 points inside their pictures.
    const std::vector<int> painted = {45, 48, 49, 50, 68, 79, 80, 81, 82, 83};
    for (int t : painted) {
        scene.M(t)->set_is_draw(true);
        // The first stroke starts at local (40, 40), given in world space like the points
        // DrawBoard receives.
        scene.M(t)->set_draw_touch_last_pos(scene.M(t)->ui_monster()->convertToWorldSpace(engine::Vec2(40, 40)));
    }
    scene.h().step(3);
    bool out = true;
    for (auto _ : state) {
        // The end point alternates between x = 100 and x = 40. A stroke starts where the last one
        // ended, so the length stays at 60 points in both directions.
        const engine::Vec2 local(out ? 100 : 40, 40);
        for (int t : painted) scene.M(t)->DrawBoard(scene.M(t)->ui_monster()->convertToWorldSpace(local));
        out = !out;
        scene.h().step();
    }
    int moving = 0;
    // Counts the patches in state 2 after the timed loop. A figure below 10 shows that the frames
    // timed less movement than intended.
    for (int k = 0; k < 10; ++k) moving += scene.M(kMonsterFoam1 + 10 + k)->current_state_id() == 2;
    state.counters["moving"] = moving;
    state.counters["gl"] = scene.h().hasRenderer() ? 1 : 0;
    // A fixed figure, not a measured one: ten targets times a stroke of 60 points.
    state.counters["stamps_per_frame"] = 600;
}
BENCHMARK(BM_MovingAndPaintingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
