// Movement timing, events and player states, stepped through the frame loop.
#include <functional>

#include "AnimFixture.h"
#include "engine/actions/Action.h"

using namespace engine;
using animtest::AnimTest;
using animtest::Recorder;

namespace {
using Seen = std::vector<std::string>;
}

// Checks the step on which a movement ends, to the exact step, and what a completing and a looping
// movement do afterwards.
TEST_F(AnimTest, MovementEndsAfterItsFramesAtItsRate) {
    struct Case {
        const char* armature;
        const char* movement;
        // -1 keeps the loop flag from the file, 0 turns looping off and 1 turns it on.
        int loop;
        int stepsToEnd;  // at 60 steps a second
        bool completes;  // else loops
    };
    // A movement ends on arriving at its last frame, so n frames take n - 1 intervals: 10 frames
    // at 60 fps need 9 steps. At 30 fps each interval takes two steps, so 7 frames need 6 * 2 =
    // 12. A single frame has no interval, yet its end still comes on the first step.
    const Case cases[] = {
        {"walker", "once", -1, 9, true},    // 10 frames at 60 fps
        {"walker", "cycle", -1, 9, false},  // the file's loop flag
        {"walker", "once", 1, 9, false},    // loop forced on
        {"walker", "cycle", 0, 9, true},    // and off
        {"slow", "m", -1, 12, true},        // 7 frames at 30 fps
        {"walker", "single", -1, 1, true},  // one frame never loops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.armature) + "/" + c.movement + " loop " + std::to_string(c.loop));
        Armature* a = add(c.armature);
        ASSERT_NE(a, nullptr);
        Recorder r;
        r.attach(a->player());
        a->player()->play(c.movement, -1, c.loop);
        const std::string end = std::string(c.completes ? "Complete " : "LoopComplete ") + c.movement;
        // Stopping one step short and then taking one more pins the end to a single step, so
        // ending early fails as well as ending late.
        step(c.stepsToEnd - 1);
        EXPECT_EQ(r.count(end), 0u);
        step();
        EXPECT_EQ(r.count(end), 1u);
        step(3 * c.stepsToEnd);
        // Three more passes' worth of steps add three LoopCompletes to a looping movement, 4 in
        // all, and nothing to a completed one. Start is not repeated when a loop wraps.
        EXPECT_EQ(r.count(end), c.completes ? 1u : 4u);
        EXPECT_EQ(r.count(std::string("Start ") + c.movement), 1u);
        EXPECT_EQ(a->player()->isPlaying(), !c.completes);
        if (c.completes) {
            EXPECT_EQ(a->player()->currentFrame(), a->player()->frameCount(c.movement) - 1);
        }
        // Takes the armature out of the scene before the next case steps the loop and before this
        // case's Recorder goes out of scope.
        a->removeFromParent();
    }
}

TEST_F(AnimTest, FrameEventsFireOncePerPassWhateverTheStep) {
    // The number after the @ is the event's own frame, not the playhead: at speed 9 a single step
    // covers the whole pass and e4 still reads 4.
    const Seen pass = {"ev:e0@0", "ev:e4@4", "ev:e9@9", "LoopComplete cycle"};
    Seen expected = {"Start cycle"};
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
    // 27 frames are exactly three passes of 9, and the wrap that ends the third one already fires
    // frame 0 of the next.
    expected.push_back("ev:e0@0");
    // 27 frames of the movement in every case.
    for (float speed : {1.0f, 3.0f, 4.5f, 9.0f}) {
        SCOPED_TRACE(speed);
        Armature* a = add("walker");
        Recorder r;
        r.attach(a->player());
        a->player()->setSpeedScale(speed);
        a->player()->play("cycle");
        // Each speed divides 27 exactly, giving 27, 9, 6 and 3 steps, so the cast drops no
        // fraction and all runs end on the same frame.
        step(static_cast<int>(27 / speed));
        EXPECT_EQ(r.seen, expected);
        a->removeFromParent();
    }
}

TEST_F(AnimTest, AFiveFrameJumpFiresEveryEventInOrder) {
    Armature* a = add("jumper");  // 300 fps: five frames a step
    std::vector<std::pair<std::string, int>> fired;
    // The third argument is left unnamed here; the last is the playhead after the step, which is
    // why all four events report 15.
    a->player()->setFrameCallback([&](Bone* b, const std::string& e, int, int current) {
        EXPECT_EQ(b->getName(), "Layer6");
        fired.emplace_back(e, current);
    });
    a->player()->play("hit");
    step(2);  // frames 0..10
    EXPECT_TRUE(fired.empty());
    // The range is open at 10 and closed at 15: an event on the frame where the last step ended
    // does not fire again, and one on the new frame does.
    step();  // (10, 15]
    const std::vector<std::pair<std::string, int>> expected = {
        {"a", 15}, {"monster_hit_each", 15}, {"monster_hit_end", 15}, {"b", 15}};
    EXPECT_EQ(fired, expected);
}

// A callback that changes the playhead from inside an event must win over the update that is still
// running: later events of that update are dropped and the playhead stays where the callback's
// call put it.
TEST_F(AnimTest, ACallbackThatTakesOverDropsTheRestOfTheUpdate) {
    struct Case {
        const char* name;
        std::function<void(ArmaturePlayer*)> atEach;
        int frame;
        bool playing, paused;
        Seen afterResume;  // what the next two steps fire after resume()
    };
    // For pause and stop the playhead rests on 12, the frame of the event, and not on 15, where
    // the step was heading. The goto and play cases keep the frame they asked for, 2 and 0,
    // without the rest of the step being added.
    const Case cases[] = {
        {"pause", [](ArmaturePlayer* p) { p->pause(); }, 12, false, true, {"monster_hit_end", "b"}},
        {"stop", [](ArmaturePlayer* p) { p->stop(); }, 12, false, false, {}},
        {"goto", [](ArmaturePlayer* p) { p->gotoAndPlay(2); }, 2, true, false, {}},
        {"play", [](ArmaturePlayer* p) { p->play("hit"); }, 0, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Armature* a = add("jumper");
        Seen fired;
        ArmaturePlayer* p = a->player();
        p->setFrameCallback([&](Bone*, const std::string& e, int, int) {
            fired.push_back(e);
            if (e == "monster_hit_each") c.atEach(p);
        });
        p->play("hit");
        step(3);
        // The step also covers monster_hit_end and b, so their absence shows that the remaining
        // events were dropped.
        EXPECT_EQ(fired, (Seen{"a", "monster_hit_each"}));
        EXPECT_EQ(p->currentFrame(), c.frame);
        EXPECT_EQ(p->isPlaying(), c.playing);
        EXPECT_EQ(p->isPaused(), c.paused);
        if (c.paused) {
            step(2);  // held
            EXPECT_EQ(p->currentFrame(), 12);
            // Cleared so that the list holds just what fires after resume().
            fired.clear();
            p->resume();
            step();  // (12, 17]: the end fires once, on this update
            // Going on from 12 with that frame excluded, monster_hit_each does not repeat, while
            // the two dropped events are now due and fire.
            EXPECT_EQ(fired, c.afterResume);
            EXPECT_EQ(p->currentFrame(), 17);
            step(5);
            EXPECT_EQ(fired, c.afterResume);
        }
        a->removeFromParent();
    }
}

TEST_F(AnimTest, PlayingAndPausedFollowEachCall) {
    Armature* a = add("walker");
    ArmaturePlayer* p = a->player();
    struct Row {
        const char* what;
        std::function<void()> op;
        bool playing, paused;
    };
    // The rows run in order on one player. Pausing takes effect only while a movement plays, and
    // resuming only after a pause, so neither brings back a completed or stopped movement;
    // gotoAndPlay does restart a completed one. An unknown movement leaves the current one
    // playing.
    const Row rows[] = {
        {"new", [] {}, false, false},
        {"pause before play", [&] { p->pause(); }, false, false},
        {"play", [&] { p->play("once"); }, true, false},
        {"pause", [&] { p->pause(); }, false, true},
        {"paused frames", [&] { step(20); }, false, true},
        {"pause again", [&] { p->pause(); }, false, true},
        {"resume", [&] { p->resume(); }, true, false},
        {"resume again", [&] { p->resume(); }, true, false},
        {"complete", [&] { step(20); }, false, false},
        {"pause after complete", [&] { p->pause(); }, false, false},
        {"resume after complete", [&] { p->resume(); }, false, false},
        {"goto", [&] { p->gotoAndPlay(3); }, true, false},
        {"stop", [&] { p->stop(); }, false, false},
        {"resume after stop", [&] { p->resume(); }, false, false},
        {"looping", [&] { p->play("cycle"); step(40); }, true, false},
        {"unknown movement", [&] { p->play("nope"); }, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.op();
        EXPECT_EQ(p->isPlaying(), r.playing);
        EXPECT_EQ(p->isPaused(), r.paused);
    }
    EXPECT_EQ(p->currentMovement(), "cycle");
    EXPECT_TRUE(logs().contains("armature walker: no movement nope"));
}

TEST_F(AnimTest, PlayRestartsAndGotoClampsAndContinues) {
    Armature* a = add("walker");
    ArmaturePlayer* p = a->player();
    Recorder r;
    r.attach(p);
    p->play("once");
    step(4);
    EXPECT_EQ(p->currentFrame(), 4);
    p->play("once");  // the same movement starts over
    EXPECT_EQ(p->currentFrame(), 0);
    step();  // Start again and frame 0's event again
    EXPECT_EQ(r.count("Start once"), 2u);
    EXPECT_EQ(r.count("ev:begin@0"), 2u);
    p->gotoAndPlay(99);
    // "once" has ten frames, so 99 is cut to the last index, 9; below, -5 is raised to 0.
    EXPECT_EQ(p->currentFrame(), 9);
    // Cleared after the jump, so what follows is the next step's work: the event of the frame
    // jumped to fires then, and no new Start comes with it.
    r.seen.clear();
    step();  // at n-1 already: its event, then Complete
    EXPECT_EQ(r.seen, (Seen{"ev:last@9", "Complete once"}));
    p->gotoAndPlay(-5);
    EXPECT_EQ(p->currentFrame(), 0);
    r.seen.clear();
    step(5);
    EXPECT_EQ(r.seen, (Seen{"ev:begin@0", "ev:middle@5"}));
    EXPECT_EQ(p->movementCount(), 5);
    EXPECT_EQ(p->frameCount("slide"), 11);
    // An unknown movement counts 0 frames, and below, an index past the last movement leaves the
    // current one as it was.
    EXPECT_EQ(p->frameCount("nope"), 0);
    p->playByIndex(1);
    EXPECT_EQ(p->currentMovement(), "cycle");
    p->playByIndex(7);
    EXPECT_EQ(p->currentMovement(), "cycle");
    EXPECT_TRUE(logs().contains("armature walker: no movement at index 7 (5 movements)"));
}

TEST_F(AnimTest, CallbacksCanBeReplacedOrClearedFromInside) {
    Armature* a = add("walker");
    ArmaturePlayer* p = a->player();
    int first = 0, second = 0, loops = 0;
    p->setFrameCallback([&](Bone*, const std::string&, int, int) {
        ++first;
        // Replaces the callable that is running at this moment. It is the last statement, so no
        // capture is read once the closure may be gone.
        p->setFrameCallback(nullptr);
    });
    p->setMovementCallback([&](Armature*, MovementEventType type, const std::string&) {
        if (type != MovementEventType::LoopComplete) return;
        ++loops;
        // The new callback captures the test's own counter, not the closure around it, so it stays
        // valid after the next line clears that closure.
        p->setFrameCallback([&](Bone*, const std::string&, int, int) { ++second; });
        p->setMovementCallback(nullptr);
    });
    p->play("cycle");
    step(27);  // three passes
    EXPECT_EQ(first, 1);
    EXPECT_EQ(loops, 1);
    // From the first wrap on the events are e0, then e4, e9, e0 twice, 7 in all. The last e0
    // belongs to the wrap at step 27.
    EXPECT_EQ(second, 1 + 3 + 3);  // e0 after the first wrap, then two whole passes
}

TEST_F(AnimTest, CompleteMayRemoveTheArmatureAndFollowsTheFramesActions) {
    Seen order;
    Armature* a = add("walker");
    a->player()->setMovementCallback([&](Armature* self, MovementEventType type, const std::string&) {
        if (type != MovementEventType::Complete) return;
        order.push_back("complete");
        self->removeFromParent();  // the scene held the only reference
    });
    a->player()->play("once");
    // Due in the same frame as the Complete (nine steps).
    scene_->runAction(Sequence::create({Delay::create(9 / 60.0f), Call::create([&] { order.push_back("call"); })}));
    step(8);
    EXPECT_TRUE(order.empty());
    step();
    // Both fall due on step nine, and the scene's action runs before the movement event is
    // delivered, although play() was called before runAction().
    EXPECT_EQ(order, (Seen{"call", "complete"}));
    EXPECT_TRUE(scene_->children().empty());
    // Steps the loop on after the armature has left the scene, to show that nothing still tries to
    // update it.
    step(3);
}

TEST_F(AnimTest, UpdatesStopWithCleanupAndPauseAndRestartOnEnter) {
    // This reference keeps the armature, and the player it hands out, alive while it is out of the
    // scene.
    RefPtr<Armature> a(add("walker"));
    ArmaturePlayer* p = a->player();
    p->play("slide");
    step(3);
    EXPECT_EQ(p->currentFrame(), 3);
    a->removeFromParent(true);
    step(3);
    EXPECT_EQ(p->currentFrame(), 3);
    // Leaving the scene with cleanup stops the updates but not the player's state, so adding the
    // node again carries on from frame 3 to 5 without another play().
    EXPECT_TRUE(p->isPlaying());
    scene_->addChild(a.get());
    step(2);
    EXPECT_EQ(p->currentFrame(), 5);
    // This pauses the node and not the player; the playhead holds at 5 and goes on to 6 after the
    // node's resume().
    a->pause();
    step(2);
    EXPECT_EQ(p->currentFrame(), 5);
    a->resume();
    step();
    EXPECT_EQ(p->currentFrame(), 6);
    // Played from a callback of the frame loop: the playhead moves from the next frame on.
    scene_->runAction(Call::create([&] { p->play("slide"); }));
    step();
    // The step that ran the action must not also advance the new movement, or its frame 0 would
    // never be shown.
    EXPECT_EQ(p->currentFrame(), 0);
    step();
    EXPECT_EQ(p->currentFrame(), 1);
}
