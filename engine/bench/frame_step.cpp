// One frame step of a scene whose nodes all run an action.
#include <benchmark/benchmark.h>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

using namespace engine;

static void BM_FrameStep(benchmark::State& state) {
    engine::testing::Harness h;
    Scene* scene = h.runScene(Scene::create());
    const int nodes = static_cast<int>(state.range(0));
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        // Lays the nodes out in rows of 640: node 1999 lands at (79, 3).
        n->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 640));
        scene->addChild(n, i % 7);
        // One pass lasts 0.5 + 0.5 + 0.25 = 1.25 seconds, or 75 steps. Repeating forever keeps
        // every node busy however many iterations the benchmark picks.
        n->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, Vec2(3, 0)), RotateBy::create(0.5f, 90), FadeTo::create(0.25f, 100)})));
    }
    // One step before timing keeps first-frame work out of the measurement.
    h.step();
    for (auto _ : state) {
        Director::getInstance()->stepFrame(1.0f / 60.0f);
    }
    // An item is one node in one step, so the rate reads as nodes per second.
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_FrameStep)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same scene where only a quarter of the nodes run actions (500 of 2,000).
static void BM_FrameStepSparse(benchmark::State& state) {
    engine::testing::Harness h;
    Scene* scene = h.runScene(Scene::create());
    for (int i = 0; i < 2000; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        // Nodes 0, 4, 8 and so on get an action; the other 1,500 stay idle.
        if (i % 4 == 0) n->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    }
    h.step();
    for (auto _ : state) Director::getInstance()->stepFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameStepSparse)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
