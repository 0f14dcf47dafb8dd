// The frame loop's timing guarantees, one test each.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Collects events as text in the order they happen. With at, each line also carries the current
// frame number, as in "a@12", so one comparison of vectors checks both order and timing.
struct Trace {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    void at(const std::string& s) { add(s + "@" + std::to_string(Director::getInstance()->frameCount())); }
};

// A scene that logs its life into a trace.
class TracedScene : public Scene {
public:
    // The trace is borrowed, not owned. It must outlive the scene, because the destructor still
    // writes to it.
    TracedScene(Trace* t, std::string name) : trace_(t), name_(std::move(name)) {}
    // The scene is returned autoreleased, so unless something takes hold of it, it dies when the
    // current frame ends.
    static TracedScene* make(Trace* t, const std::string& name) {
        auto* s = new TracedScene(t, name);
        s->init();
        s->autorelease();
        return s;
    }
    ~TracedScene() override {
        if (trace_) trace_->at(name_ + ".dead");
    }
    // The base call comes first, so the node already counts as entered when the hook runs, and the
    // hook's own effects come after the enter line.
    void onEnter() override {
        Scene::onEnter();
        trace_->at(name_ + ".enter");
        if (onEnterHook) onEnterHook();
    }
    // The base class finishes its exit work before the line is logged.
    void onExit() override {
        Scene::onExit();
        trace_->at(name_ + ".exit");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        trace_->at(name_ + ".finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        trace_->at(name_ + ".exitStart");
    }
    // Optional; tests set it to start actions or request scenes from inside onEnter.
    std::function<void()> onEnterHook;
    Trace* trace_;
    std::string name_;
};

// The name is copied into the closure, which runs frames later, but the trace is held by reference
// and must still exist then.
Action* callAt(Trace& t, const std::string& name) {
    return Call::create([&t, name] { t.at(name); });
}

class Timing : public ::testing::Test {
protected:
    Trace trace;  // outlives the harness, whose teardown exits the scenes
    Harness h;
    Scene* scene = nullptr;
    // Running the first scene logs its own enter lines. They are cleared so that each test starts
    // from an empty trace.
    void SetUp() override { scene = h.runScene(TracedScene::make(&trace, "main")); trace.lines.clear(); }
};

}  // namespace

// A zero delay must still wait for a later step, whichever phase of the frame started it.
// Otherwise the result would depend on whether the starter ran before or after the actions were
// stepped.
TEST_F(Timing, ZeroDelayFinishesOnALaterStepFromEveryPhase) {
    // Started from a task, an input callback, a Call, a schedule and an onEnter: all fire in N+1.
    uint64_t n = h.frame() + 1;  // the frame in which the starts happen
    // Each start goes through the same zero delay followed by a logging call, so the traced frame
    // shows when the delay ended.
    auto delayed = [&](const std::string& name) {
        scene->runAction(Sequence::create({Delay::create(0), callAt(trace, name)}));
    };
    Director::getInstance()->scheduler()->runOnMainThread([&] { delayed("task"); });
    auto* listener = KeyListener::create();
    listener->onPressed = [&](KeyCode, Event*) { delayed("input"); };
    Director::getInstance()->events()->addWithSceneGraphPriority(listener, scene);
    Director::getInstance()->input()->key(KeyCode::Back, true);
    Director::getInstance()->scheduler()->scheduleOnce(static_cast<const void*>(&trace), "s",
                                               [&](float) { delayed("schedule"); }, 0);
    // A Call that fires in frame n starts another delay 0.
    scene->runAction(Call::create([&] { delayed("call"); }));
    // The schedule was registered before the call but is expected after it below, since order
    // follows the moment each delay was started within the frame: tasks, input, actions, then
    // schedules.
    h.step();  // frame n: task, input, call and schedule start their delays
    EXPECT_TRUE(trace.lines.empty());
    Node* child = Node::create();
    struct EnterNode : Node {
        std::function<void()> hook;
        void onEnter() override {
            Node::onEnter();
            hook();
        }
    };
    // The node is put under a parent that is not on stage yet, so its onEnter waits until that
    // parent is added to the running scene.
    auto* entering = new EnterNode;
    entering->autorelease();
    entering->hook = [&] { delayed("onEnter"); };
    child->addChild(entering);
    scene->runAction(Call::create([&] { scene->addChild(child); }));  // onEnter in n + 1
    h.step();
    // All four delays began in frame n and end together in n + 1. The child entered during this
    // same step, so its own delay is still pending.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"task@" + std::to_string(n + 1),
                                                      "input@" + std::to_string(n + 1),
                                                      "call@" + std::to_string(n + 1),
                                                      "schedule@" + std::to_string(n + 1)}));
    h.step();
    EXPECT_EQ(trace.lines.back(), "onEnter@" + std::to_string(n + 2));

    // Three chained hops land on three consecutive frames.
    trace.lines.clear();
    uint64_t start = h.frame();
    // Each hop starts the next from inside the action step. An action added during a step is not
    // stepped until the next frame, which spreads the hops over start + 1, + 2 and + 3.
    scene->runAction(Sequence::create({Delay::create(0), Call::create([&] {
        trace.at("hop1");
        scene->runAction(Sequence::create({Delay::create(0), Call::create([&] {
            trace.at("hop2");
            scene->runAction(Sequence::create({Delay::create(0), callAt(trace, "hop3")}));
        })}));
    })}));
    h.step(4);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"hop1@" + std::to_string(start + 1),
                                                      "hop2@" + std::to_string(start + 2),
                                                      "hop3@" + std::to_string(start + 3)}));
}

// A duration ends on the first frame whose summed time reaches it: 1.0 at 0.3 per frame needs four
// frames (1.2), as three give only 0.9. A zero duration still takes one frame, whatever the frame
// time.
TEST_F(Timing, DurationsCompleteOnTheFirstFrameThatReachesThem) {
    struct Case {
        float d, dt;
        // For 0.1 at 1/60 the six added floats need not sum to exactly 0.1, so rounding must not
        // push the end to a seventh frame.
        int frames;
    } cases[] = {{0, 1.0f / 60, 1}, {0, 0.5f, 1}, {0.1f, 1.0f / 60, 6}, {0.5f, 0.25f, 2}, {1.0f, 1.0f / 60, 60},
                 {1.0f, 0.3f, 4}};
    for (const auto& c : cases) {
        uint64_t start = h.frame();
        uint64_t fired = 0;
        scene->runAction(Sequence::create({Delay::create(c.d), Call::create([&] { fired = h.frame(); })}));
        // The loop stops as soon as the call has recorded its frame; the limit of 100 keeps a
        // delay that never ends from hanging the test.
        for (int i = 0; i < 100 && !fired; ++i) h.step(1, c.dt);
        EXPECT_EQ(static_cast<int>(fired - start), c.frames) << "d=" << c.d << " dt=" << c.dt;
    }
}

TEST_F(Timing, ZeroTimeChildrenInOneStepAndSequencesSumTheirChildren) {
    uint64_t n = h.frame();
    // The second zero delay does not cost another frame, since time is carried on inside a
    // sequence. Only the start of the whole sequence waits for a step.
    scene->runAction(Sequence::create({Delay::create(0), callAt(trace, "a"), Delay::create(0), callAt(trace, "b")}));
    h.step();
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"a@" + std::to_string(n + 1), "b@" + std::to_string(n + 1)}));

    Node* node = Node::create();
    node->setPosition(10, 20);
    scene->addChild(node);
    node->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 50)),
                                      callAt(trace, "moved")}));
    uint64_t start = h.frame();
    // Two moves of 0.5 s make 60 frames in all. After 59 the sequence is still running, so nothing
    // is lost or gained at the joint between its children.
    h.step(59);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    h.step();
    EXPECT_EQ(trace.lines.back(), "moved@" + std::to_string(start + 60));
    // Both moves are relative and add up: 10 + 100 and 20 + 50.
    EXPECT_EQ(node->getPosition(), Vec2(110, 70));
}

TEST_F(Timing, ActionsStepInStartOrderAcrossTargets) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(b);  // b is earlier in the tree, a started first
    scene->addChild(a);
    a->runAction(Sequence::create({Delay::create(0.1f), callAt(trace, "A")}));
    b->runAction(Sequence::create({Delay::create(0.1f), callAt(trace, "B")}));
    // Six frames reach 0.1 s, so both sequences end in the same step and only their order is in
    // question.
    h.step(6);
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(trace.lines[0].substr(0, 1), "A");
    EXPECT_EQ(trace.lines[1].substr(0, 1), "B");
}

TEST_F(Timing, PausedAndNotRunningNodesHoldTheirActions) {
    Node* paused = Node::create();
    scene->addChild(paused);
    // The node is paused before the action is added, so the action has to be taken in as waiting.
    paused->pause();
    paused->runAction(Sequence::create({Delay::create(0), callAt(trace, "paused")}));
    Node* offstage = Node::create();
    // No parent holds this node yet. Without the retain it would be released at the end of the
    // first frame, and its action with it.
    offstage->retain();
    offstage->runAction(Sequence::create({Delay::create(0), callAt(trace, "offstage")}));
    h.step(5);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(paused->numberOfRunningActions(), 1u);  // waiting counts
    paused->resume();
    scene->addChild(offstage);
    // The scene holds the node by now, so the test gives up its own reference.
    offstage->release();
    h.step();
    EXPECT_EQ(trace.lines.size(), 2u);
}

TEST_F(Timing, CoveredSceneCallsFireAfterThePopBeforeThoseItsEnterStarts) {
    auto* top = TracedScene::make(&trace, "top");
    Director::getInstance()->pushScene(top);
    // The push is only a request until this frame's switch point; from then on the first scene is
    // covered.
    h.step();
    // Posted on the covered scene while covered.
    scene->runAction(Sequence::create({Delay::create(0), callAt(trace, "covered-call")}));
    // The cast relies on the scene that SetUp made. The hook is set after the first enter, so it
    // runs only when the scene comes back.
    static_cast<TracedScene*>(scene)->onEnterHook = [&] {
        scene->runAction(Sequence::create({Delay::create(0), callAt(trace, "enter-call")}));
    };
    h.step(10);
    // A search from position 0 is a prefix test. The count must be zero, because ten frames pass
    // while the scene is covered.
    EXPECT_EQ(std::count_if(trace.lines.begin(), trace.lines.end(),
                            [](const std::string& s) { return s.rfind("covered-call", 0) == 0; }),
              0);
    Director::getInstance()->popScene();
    // Popping only files a request, so clearing here loses no lines of the switch itself.
    trace.lines.clear();
    h.step();
    uint64_t pop = h.frame();
    h.step();
    // The switch takes place whole in one frame, and the old scene is destroyed before the new one
    // enters. The waiting call was started first, so in the next frame it fires ahead of the one
    // started by the enter.
    std::vector<std::string> expected{"top.exit@" + std::to_string(pop), "top.dead@" + std::to_string(pop),
                                      "main.enter@" + std::to_string(pop), "main.finish@" + std::to_string(pop),
                                      "covered-call@" + std::to_string(pop + 1),
                                      "enter-call@" + std::to_string(pop + 1)};
    EXPECT_EQ(trace.lines, expected);
}

// Both actions fall due in the same step. The one that runs first removes the other, either by
// stopping it or by taking its node away, and the step must skip it even though its turn is still
// to come.
TEST_F(Timing, StoppedActionNeverStepsAgainInTheSameFrame) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // Both due in one step; a's started first, so its callback stops b's before b steps.
    Action* bAction = Sequence::create({Delay::create(0.1f), callAt(trace, "B")});
    a->runAction(Sequence::create({Delay::create(0.1f), Call::create([&] { b->stopAction(bAction); })}));
    b->runAction(bAction);
    h.step(10);
    EXPECT_TRUE(trace.lines.empty());

    Node* c = Node::create();
    Node* d = Node::create();
    scene->addChild(c);
    scene->addChild(d);
    // Removal with cleanup has to stop the node's actions in the middle of the step, just as
    // stopAction does.
    c->runAction(Sequence::create({Delay::create(0.1f), Call::create([&] { d->removeFromParent(true); })}));
    d->runAction(Sequence::create({Delay::create(0.1f), callAt(trace, "D")}));
    h.step(10);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(Timing, FadeEndsWhenAnEqualActionCompletesAndTheOldSceneDiesThen) {
    // The game's switch: the old scene empties itself 1.0 s after the switch starts.
    Scene* old = scene;
    // The pointer is used by a task at the start of the very next frame, before the pool gives up
    // its reference.
    auto* next = TracedScene::make(&trace, "next");
    // Running as a task puts the start of the delay and the request for the fade in the same
    // frame, n, so that both count their 60 frames from there.
    Director::getInstance()->scheduler()->runOnMainThread([&] {
        old->runAction(Sequence::create({Delay::create(1.0f), callAt(trace, "release")}));
        Director::getInstance()->replaceScene(FadeTransition::create(1.0f, next));
    });
    h.step();
    uint64_t n = h.frame();
    EXPECT_EQ(Director::getInstance()->runningScene(), next);
    h.step(59);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    h.step();
    std::string f = std::to_string(n + 60);
    // The new scene enters when the fade starts, while the old one keeps running until the fade
    // ends. In the last frame actions step before the switch point, so the release call still
    // fires; with the reverse order the old scene would be gone and its call lost.
    std::vector<std::string> expected{"main.exitStart@" + std::to_string(n), "next.enter@" + std::to_string(n),
                                      "release@" + f, "main.exit@" + f, "main.dead@" + f, "next.finish@" + f};
    EXPECT_EQ(trace.lines, expected);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

TEST_F(Timing, RequestsWaitForSwitchPointsAndFadesAndPairUp) {
    auto* a = TracedScene::make(&trace, "a");
    Director::getInstance()->replaceScene(FadeTransition::create(1.0f, a));
    h.step();
    uint64_t n = h.frame();
    h.step(30);
    auto* b = TracedScene::make(&trace, "b");
    // The request must neither cut the fade short nor be dropped; it is held until the fade is
    // over.
    Director::getInstance()->replaceScene(b);  // half-way through the fade
    h.step(29);
    EXPECT_EQ(Director::getInstance()->runningScene(), a);
    h.step();  // fade ends, then the replace applies in the same switch point
    EXPECT_EQ(Director::getInstance()->runningScene(), b);
    // The fade ends at n + 60 and the held request is carried out in that same frame, with no gap
    // between them.
    EXPECT_EQ(trace.lines.back(), "b.finish@" + std::to_string(n + 60));

    // A request from an onEnter waits for the next frame's switch point.
    auto* c = TracedScene::make(&trace, "c");
    auto* d = TracedScene::make(&trace, "d");
    // The request is made while a switch is being applied. Handling it at once would replace a
    // scene that is still entering.
    c->onEnterHook = [&] { Director::getInstance()->replaceScene(d); };
    Director::getInstance()->replaceScene(c);
    h.step();
    EXPECT_EQ(Director::getInstance()->runningScene(), c);
    h.step();
    EXPECT_EQ(Director::getInstance()->runningScene(), d);

    // Every enter pairs with an exit.
    int enters = 0, exits = 0;
    // The pattern ".exit@" does not match the ".exitStart@" lines. The scenes a, b, c and d enter,
    // while main, a, b and c exit, so both counts are 4.
    for (const auto& l : trace.lines) {
        if (l.find(".enter@") != std::string::npos) ++enters;
        if (l.find(".exit@") != std::string::npos) ++exits;
    }
    // main entered before the trace began and has exited; d entered and still runs.
    EXPECT_EQ(enters, exits);
}

// Input is shut off for both scenes while a fade runs, and a touch that was already held must end
// in a cancel so that its listener is not left waiting.
TEST_F(Timing, NoInputDuringAFadeAndHeldTouchesAreCancelled) {
    auto* listener = TouchListener::create();
    listener->onBegan = [&](Touch*, Event*) {
        trace.add("began");
        // Returning true claims the touch, which makes this listener the one to be told how it
        // ends.
        return true;
    };
    listener->onEnded = [&](Touch*, Event*) { trace.add("ended"); };
    listener->onCancelled = [&](Touch*, Event*) { trace.add("cancelled"); };
    Director::getInstance()->events()->addWithSceneGraphPriority(listener, scene);
    auto* keys = KeyListener::create();
    keys->onPressed = [&](KeyCode, Event*) { trace.add("back-old"); };
    Director::getInstance()->events()->addWithSceneGraphPriority(keys, scene);

    h.touchDown(1, Vec2(10, 10));
    h.step();
    auto* next = TracedScene::make(&trace, "next");
    auto* nextKeys = KeyListener::create();
    nextKeys->onPressed = [&](KeyCode, Event*) { trace.add("back-new"); };
    // The new scene gets a key listener too, to show that the back key is not passed on to it
    // instead.
    Director::getInstance()->events()->addWithSceneGraphPriority(nextKeys, next);
    Director::getInstance()->replaceScene(FadeTransition::create(1.0f, next));
    h.step();
    // This drops the began line and the enter line of the new scene. The cancel is still expected
    // after this point, so it comes later than the frame in which the fade starts.
    trace.lines.clear();
    h.back();
    h.touchUp(1, Vec2(10, 10));
    // Thirty frames are half of the one-second fade, so everything checked here happens while it
    // runs.
    h.step(30);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"cancelled"});
}

// Firing frames are recorded relative to the start. At 60 frames a second 0.2 s is 12 frames, and
// 0.02 s is 1.2 frames, so that call waits for the second.
TEST_F(Timing, ScheduleIntervalsDelaysAndRepeats) {
    Scheduler* s = Director::getInstance()->scheduler();
    std::vector<uint64_t> a, b, c;
    int tag = 0;
    // The address of a local serves only as an identity under which the schedules are filed.
    const void* target = &tag;
    uint64_t n = h.frame();
    s->schedule(target, "interval", [&](float) { a.push_back(h.frame() - n); }, 0.2f);
    s->scheduleOnce(target, "once", [&](float) { b.push_back(h.frame() - n); }, 0.02f);
    s->schedule(target, "repeat", [&](float) { c.push_back(h.frame() - n); }, 1.0f, 2);
    h.step(200);
    s->unscheduleAll(target);
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(std::vector<uint64_t>(a.begin(), a.begin() + 3), (std::vector<uint64_t>{12, 24, 36}));
    EXPECT_EQ(b, std::vector<uint64_t>{2});
    // The repeat count of 2 is for the runs after the first, which makes three calls in all.
    EXPECT_EQ(c, (std::vector<uint64_t>{60, 120, 180}));
    EXPECT_FALSE(s->isScheduled(target, "repeat"));
}

// A schedule on a plain target follows the frame loop alone, while one made through a node runs
// only while the node is on stage.
TEST_F(Timing, GlobalSchedulesTickThroughSceneChangesNodeSchedulesPause) {
    Scheduler* s = Director::getInstance()->scheduler();
    int global = 0, covered = 0;
    int key = 0;
    s->schedule(static_cast<const void*>(&key), "global", [&](float) { ++global; }, 0, Scheduler::kRepeatForever, 0,
                -100);
    scene->schedule([&](float) { ++covered; }, "node");
    h.step(10);
    EXPECT_EQ(global, 10);
    EXPECT_EQ(covered, 10);
    Director::getInstance()->pushScene(TracedScene::make(&trace, "top"));
    h.step(20);  // push applies at the end of the first of these frames
    Director::getInstance()->popScene();
    h.step(10);
    // The steps add up to 10 + 20 + 10, with no frame missed while scenes change.
    EXPECT_EQ(global, 40);
    EXPECT_EQ(covered, 10 + 1 + 9);  // ran in the push frame and again from the frame after the pop
    Director::getInstance()->replaceScene(FadeTransition::create(0.5f, TracedScene::make(&trace, "faded")));
    h.step(60);
    // The fade lasts 30 of these 60 frames, so the count covers the frames during it as well as
    // those after it.
    EXPECT_EQ(global, 100);
    s->unscheduleAll(&key);
}

// Tasks posted from other threads are queued and run on the thread that steps the frame. Order is
// checked within each thread only, as the interleaving between threads is not fixed.
TEST_F(Timing, CrossThreadTasksRunAtTheNextFrameInPostingOrder) {
    Scheduler* s = Director::getInstance()->scheduler();
    std::vector<std::vector<int>> seen(4);
    std::atomic<int> inside{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // The indexes are captured by value because the task runs long after the loop has
            // moved on. Each thread's tasks fill a vector of their own.
            for (int i = 0; i < 1000; ++i) s->runOnMainThread([&, t, i] { seen[t].push_back(i); });
            inside = inside + static_cast<int>(seen[t].size());
        });
    for (auto& th : threads) th.join();
    // Each thread adds up what its tasks had recorded by the time it finished posting. A total of
    // 0 shows that no task ran inside the posting call.
    EXPECT_EQ(inside.load(), 0);
    h.step();
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(seen[t].size(), 1000u);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(Timing, RemovingANodeFromItsOwnCallbackIsSafe) {
    Node* sprite = Node::create();
    scene->addChild(sprite);
    // The call drops the node's last holder while the call runs.
    sprite->runAction(Sequence::create({Delay::create(0), Call::create([sprite] { sprite->removeFromParent(); }),
                                        Call::create([&] { trace.add("after"); })}));
    h.step(2);
    EXPECT_EQ(scene->childrenCount(), 0u);
    EXPECT_TRUE(trace.lines.empty());  // the rest of its sequence stopped with it
}

TEST_F(Timing, AutoreleasedObjectsLiveUntilTheFrameEnds) {
    // Reports its own destruction through a flag held by the test, which can still be read when
    // the object is gone.
    struct Probe : Ref {
        bool* dead;
        explicit Probe(bool* d) : dead(d) {}
        ~Probe() override { *dead = true; }
    };
    bool dead = false;
    unsigned countInside = 0;
    scene->runAction(Call::create([&] {
        auto* p = new Probe(&dead);
        p->autorelease();
        countInside = p->refCount();
    }));
    h.step();
    // Handing the object to the pool neither adds a reference nor drops one at once; the single
    // count is given up when the frame ends.
    EXPECT_EQ(countInside, 1u);
    EXPECT_TRUE(dead);
}

TEST_F(Timing, RemovalWithCleanupStopsEveryActionAndScheduleOfTheSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    // The repeated body takes no time at all, so it must yield after a pass for the step to
    // return.
    child->runAction(RepeatForever::create(Sequence::create({Delay::create(0), callAt(trace, "child-action")})));
    child->schedule([&](float) { trace.add("child-schedule"); }, "tick");
    parent->scheduleUpdate();
    // Removal drops the scene's hold on the parent, and the test needs it again to put it back on
    // stage.
    parent->retain();
    h.step();
    trace.lines.clear();
    // Cleanup reaches down to the child and removes its work for good. A plain pause would let it
    // resume when the parent is added again.
    parent->removeFromParent(true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    scene->addChild(parent);  // back on stage: nothing resumes
    h.step(3);
    EXPECT_TRUE(trace.lines.empty());
    parent->release();
}

// Being covered counts as leaving the stage for the whole tree, not just for the scene object, and
// the pop brings the tree back with it.
TEST_F(Timing, PushExitsTheCoveredScenePopEntersItAgain) {
    Node* covered = Node::create();
    scene->addChild(covered);
    auto* top = TracedScene::make(&trace, "top");
    Director::getInstance()->pushScene(top);
    h.step();
    EXPECT_FALSE(scene->isRunning());
    EXPECT_FALSE(covered->isRunning());
    EXPECT_EQ(Director::getInstance()->sceneDepth(), 2u);
    Director::getInstance()->popScene();
    // Both pops are requested before either is applied. The second would leave no scene to run, so
    // it has no effect.
    Director::getInstance()->popScene();  // ignored at depth 1
    h.step();
    EXPECT_TRUE(covered->isRunning());
    EXPECT_EQ(Director::getInstance()->sceneDepth(), 1u);
    // The push took effect in the frame before the last and the pop in the last one, hence the two
    // frame numbers.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "main.exit@" + std::to_string(h.frame() - 1), "top.enter@" + std::to_string(h.frame() - 1),
                               "top.finish@" + std::to_string(h.frame() - 1), "top.exit@" + std::to_string(h.frame()),
                               "top.dead@" + std::to_string(h.frame()), "main.enter@" + std::to_string(h.frame()),
                               "main.finish@" + std::to_string(h.frame())}));
}
