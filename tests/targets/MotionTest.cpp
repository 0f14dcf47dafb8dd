#include "TargetsTestSupport.h"

namespace {

using MotionTest = TargetsTest;

struct Pose {
    float elapsed;  // clock of the lap when the step places the image
    float x, y, rotation;
};

// Each step places the image for the clock it finds, then advances the clock; at the lap's end
// one step only restarts the clock.
TEST_F(MotionTest, CirclePositionsAndRotationsOverALap) {
    struct Lap {
        int target;
        std::vector<Pose> poses;
    };
    // Drop 3: centre (200, 380), radius 12, start 90 degrees (clockwise), lap 2 s.
    // Drop 4: centre (320, 380), radius 12, start -90 degrees (counter-clockwise), lap 2 s.
    const Lap laps[] = {
        {kMonsterWaterDrop3,
         {{0.0f, 200, 392, 90}, {0.5f, 212, 380, 180}, {1.0f, 200, 368, 270}, {1.5f, 188, 380, 360}}},
        {kMonsterWaterDrop4,
         {{0.0f, 320, 368, 90}, {0.5f, 332, 380, 0}, {1.0f, 320, 392, -90}, {1.5f, 308, 380, -180}}},
    };
    for (const Lap& lap : laps) {
        SCOPED_TRACE(lap.target);
        Fresh(lap.target);
        GameMonsterWidget* m = M(lap.target);
        ASSERT_EQ(m->action_elapsed(), 0.0f);  // ready places it without advancing
        engine::Node* image = Image(lap.target);
        for (const Pose& p : lap.poses) {
            ASSERT_FLOAT_EQ(m->action_elapsed(), p.elapsed);
            m->monster_action_move_circle(0.5f);
            EXPECT_NEAR(image->getPositionX(), p.x, 1e-3);
            EXPECT_NEAR(image->getPositionY(), p.y, 1e-3);
            EXPECT_NEAR(image->getRotation(), p.rotation, 1e-3);
        }
        // The clock reached the lap time: this step only restarts it, the next is at the start.
        const engine::Vec2 before = image->getPosition();
        m->monster_action_move_circle(0.5f);
        EXPECT_EQ(m->action_elapsed(), 0.0f);
        EXPECT_EQ(image->getPosition(), before);
        m->monster_action_move_circle(0.5f);
        EXPECT_NEAR(image->getPositionX(), lap.poses[0].x, 1e-3);
        EXPECT_NEAR(image->getPositionY(), lap.poses[0].y, 1e-3);
    }
}

TEST_F(MotionTest, TheCircleAdvancesOnlyInAction) {
    const int t = kMonsterWaterDrop3;
    Fresh(t);
    h().step(10);
    EXPECT_EQ(M(t)->action_elapsed(), 0.0f);
    ASSERT_TRUE(M(t)->OnAppear(ItemCls(11)));
    h().step(2);  // idle, then action
    ASSERT_EQ(State(t), kMonsterStateAction);
    const float start = M(t)->action_elapsed();
    EXPECT_LT(start, 0.02f);
    h().step(30);
    EXPECT_NEAR(M(t)->action_elapsed(), start + 30 * engine::testing::Harness::kDt, 1e-4);
    M(t)->set_is_move_pause(true);
    const engine::Vec2 at = Image(t)->getPosition();
    h().step(30);
    EXPECT_EQ(Image(t)->getPosition(), at);
}

// Drop 2: from A (340, 470) to B (340, 440) in 1 s, scaling to (1, 1.2), a turn of 180 degrees
// over 1 s at each end, back to A. Sampled from the moment it enters action.
TEST_F(MotionTest, StraightMotionTurnsAtEachEnd) {
    const int t = kMonsterWaterDrop2;
    // Without its automatic hit, which would end the motion after 3 s.
    Row(t)->set_fsm_events_data({{kMonsterEventItemCauseAppear, 11}, {kMonsterEventRegrow}});
    Fresh(t);
    Trace trace;
    auto rec = Watch(t, &trace);
    ASSERT_TRUE(M(t)->OnAppear(ItemCls(11)));
    ASSERT_GE(StepUntil([&] { return !trace.empty() && trace.back() == "enter action"; }, 5), 0);
    engine::Node* image = Image(t);
    EXPECT_EQ(image->getRotation(), 0.0f);
    h().advance(1.05f);
    EXPECT_NEAR(image->getPositionY(), 440, 0.5);
    EXPECT_NEAR(image->getScaleY(), 1.2f, 1e-3);
    h().advance(1.05f);
    EXPECT_FLOAT_EQ(image->getRotation(), 180.0f);
    EXPECT_LT(image->getPositionY(), 470);
    h().advance(0.95f);
    EXPECT_NEAR(image->getPositionY(), 470, 0.5);
    EXPECT_NEAR(image->getScaleY(), 1.0f, 1e-3);
    h().advance(1.05f);
    EXPECT_FLOAT_EQ(image->getRotation(), 360.0f);
    EXPECT_LT(image->getPositionY(), 470);  // the next lap has begun
    Row(t)->set_fsm_events_data({{kMonsterEventItemCauseAppear, 11}, {kMonsterEventRegrow}, {kMonsterEventAutoHit, 3}});
}

TEST_F(MotionTest, TooFewMotionValuesGiveNoMotion) {
    const int t = kMonsterWaterDrop2;
    const std::vector<float> kept = Row(t)->action_process_parms();
    Row(t)->set_action_process_parms({0, 340, 470});
    Fresh(t);
    ASSERT_TRUE(M(t)->OnAppear(ItemCls(11)));
    h().step(3);
    EXPECT_EQ(State(t), kMonsterStateAction);
    EXPECT_EQ(h().logs().count("\"ActionProcessParm\" holds 3 values"), 1u);
    const engine::Vec2 at = Image(t)->getPosition();
    h().advance(1.0f);
    EXPECT_EQ(Image(t)->getPosition(), at);
    Row(t)->set_action_process_parms(kept);
}

// Row 8 (the eye patch: "stick" and "peel", 20 frames each): a change of slot continues the new
// movement at n - 1 - 10 x (f / 10).
TEST_F(MotionTest, AChangeOfSlotContinuesFromTheMirroredFrame) {
    const int t = kMonsterEyePatchLeft;
    struct Case {
        int from_frame, expected;
    };
    const Case cases[] = {{0, 19}, {5, 19}, {9, 19}, {10, 9}, {17, 9}, {18, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from_frame);
        Fresh(t);
        GameMonsterWidget* m = M(t);
        m->OnStopAni();  // a reset keeps the last slot; start from none
        engine::ArmaturePlayer* player = m->armature()->player();
        player->setSpeedScale(0);  // the playhead stays where it is put
        m->StartAni(kMonsterAniAppear);  // nothing current: plays from its first frame
        h().step();
        EXPECT_EQ(player->currentMovement(), "stick");
        EXPECT_EQ(player->currentFrame(), 0);
        player->gotoAndPlay(c.from_frame);
        h().step();
        ASSERT_EQ(player->currentFrame(), c.from_frame);
        m->StartAni(kMonsterAniHit);
        EXPECT_EQ(m->current_ani(), kMonsterAniHit);
        h().step();
        EXPECT_EQ(player->currentMovement(), "peel");
        EXPECT_EQ(player->currentFrame(), c.expected);
        player->setSpeedScale(1);
    }
}

TEST_F(MotionTest, PauseResumeAndStopKeepTheirFlags) {
    const int t = kMonsterPimple1;  // no row 8
    Fresh(t);
    GameMonsterWidget* m = M(t);
    m->OnPlayAni(kMonsterAniHit);
    EXPECT_TRUE(m->is_ani_started());
    m->EndAni();  // started through the widget: pauses
    EXPECT_TRUE(m->armature()->player()->isPaused());
    EXPECT_EQ(m->current_ani(), kMonsterAniHit);
    // Another slot on a paused armature resumes what is paused.
    m->StartAni(kMonsterAniIdle);
    EXPECT_TRUE(m->armature()->player()->isPlaying());
    EXPECT_EQ(m->armature()->player()->currentMovement(), "squeeze");
    m->OnStopAni();
    EXPECT_FALSE(m->is_ani_started());
    EXPECT_EQ(m->current_ani(), -1);
    m->EndAni();  // stopped: stops again, nothing else
    EXPECT_EQ(m->current_ani(), -1);
    // A target without an armature ignores every request.
    M(kMonsterDirtyHair)->StartAni(kMonsterAniHit);
    EXPECT_EQ(M(kMonsterDirtyHair)->current_ani(), -1);
}

}  // namespace
