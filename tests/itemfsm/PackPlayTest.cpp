// The pack's own items played by touches: the acne remover, the tweezers, and a release just
// after a finished hit or before a carry.
#include "ItemFsmTestSupport.h"

using engine::Vec2;

namespace {
constexpr int kAcneRemover = kGameItemQudou;  // page 5, pimples 51 to 57
constexpr int kTweezers = kGameItemXiumei;    // page 7, brows 69 to 76
constexpr int kDryer = kGameItemFengtong;     // page 2, wet hair 5 and 6
constexpr int kShower = kGameItemHuasa5;      // page 6, patches 66 and 67 (chained)
}  // namespace

class PackPlayTest : public ItemFsmTest {
protected:
    int MonsterState(int t) { return Target(t)->current_state_id(); }
    bool Done(int t) { return Target(t)->monster_info()->IsTriggerDone(); }
    bool Settled() { return State() == kItemStateControl && Touched() == kGameItemNone; }

    // The page shown with its step current; every other item counts as done, the one played not.
    void ShowStep(int step, int played) {
        ShowSpaPage(step);
        for (int i = 0; i < step; ++i) Menu()->StepCurProgressIndex();
        ASSERT_EQ(Menu()->cur_progress_index(), step);
        Item(played).set_is_fulfil(false);
        ASSERT_FALSE(Menu()->IsCurStepComplete());
    }

    void DryerAfterRegrow(bool stepOff) {
        ShowSpaPage(2);
        Grab(kDryer);
        DragOnto(kDryer, 5);
        ASSERT_GE(StepUntil([&] { return MonsterState(5) == kMonsterStateReady; }, 900), 0);
        if (stepOff) MoveFinger(finger_ + Vec2(0, 200));
        Release();
        h().advance(1.0f);
        EXPECT_EQ(MonsterState(5), kMonsterStateReady);
        EXPECT_FALSE(TargetImage(5)->isVisible() && TargetImage(5)->getOpacity() > 0);
    }

    void ShowerOnPatches(bool stepOff) {
        ShowSpaPage(6);
        // The patches put on first: each appears and its patch item hides.
        for (int patch : {66, 67}) {
            const int it = patch == 66 ? kGameItemTiepian1 : kGameItemTiepian2;
            Grab(it);
            DragOnto(it, patch);
            Release();
            h().advance(1.0f);
            ASSERT_NE(MonsterState(patch), kMonsterStateReady) << patch;
        }
        Grab(kShower);
        DragOnto(kShower, 67);
        ASSERT_GE(StepUntil([&] { return Done(67); }, 900), 0);
        DragOnto(kShower, 66);
        ASSERT_GE(StepUntil([&] { return Done(66) && MonsterState(66) == kMonsterStateGone; }, 900), 0);
        h().advance(0.5f);
        if (stepOff) MoveFinger(finger_ + Vec2(0, 200));
        Release();
        h().advance(1.0f);
        for (int t : {66, 67}) {
            EXPECT_EQ(MonsterState(t), kMonsterStateGone) << t;
            EXPECT_TRUE(Done(t)) << t;
        }
    }
};

// Placed on a pimple, then fired by a touch and by a shake in turn until the pimple is gone;
// the drag may land on another pimple on the way, so the one it waits on is squeezed.
TEST_F(PackPlayTest, TheAcneRemoverSqueezesEveryPimple) {
    ShowStep(5, kAcneRemover);
    int taps = 0, shakes = 0;
    auto left = [&] {
        for (int t = 51; t <= 57; ++t)
            if (!Done(t)) return t;
        return -1;
    };
    for (int placements = 0; placements < 10 && left() != -1; ++placements) {
        const int aimed = left();
        SCOPED_TRACE(aimed);
        Grab(kAcneRemover);
        DragOnto(kAcneRemover, aimed);
        Release();
        h().step();
        ASSERT_EQ(State(), kItemStateOperation);
        ASSERT_EQ(Touched(), kGameItemNone);
        const int pimple = Item(kAcneRemover).current_trigger_monster_type();
        ASSERT_GE(pimple, 51);
        ASSERT_LE(pimple, 57);
        for (int round = 0; round < 12 && !Done(pimple); ++round) {
            ASSERT_EQ(State(), kItemStateOperation);
            if (round % 2 == 0) {
                // Pressed and held until the squeeze is over; the release then frees the lock.
                Grab(kAcneRemover);
                ASSERT_EQ(State(), kItemStateTrigger);
                ASSERT_GE(StepUntil([&] { return State() != kItemStateTrigger; }, 900), 0);
                h().step();
                Release();
                ++taps;
            } else {
                Sample(0.0);
                Sample(1.5);
                ASSERT_EQ(State(), kItemStateTrigger);
                ASSERT_GE(StepUntil([&] { return State() != kItemStateTrigger; }, 900), 0);
                h().step();
                ++shakes;
            }
        }
        EXPECT_TRUE(Done(pimple));
        ASSERT_GE(StepUntil([&] { return Settled(); }, 120), 0);
        EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
    }
    EXPECT_EQ(left(), -1);
    EXPECT_GT(shakes, 0);
    EXPECT_GT(taps, 0);
    h().advance(0.6f);
    EXPECT_TRUE(Item(kAcneRemover).is_fulfil());
    EXPECT_TRUE(Menu()->IsCurStepComplete());
    EXPECT_EQ(Picture(kAcneRemover)->getPosition(), Item(kAcneRemover).initial_pos());
}

// Each brow is pinched, carried off by the release and hit 300 below the tweezers' start.
TEST_F(PackPlayTest, TheTweezersCarryEveryBrowOff) {
    ShowStep(7, kTweezers);
    for (int brow = 69; brow <= 76; ++brow) {
        SCOPED_TRACE(brow);
        Grab(kTweezers);
        DragOnto(kTweezers, brow);
        ASSERT_GE(StepUntil([&] { return State() == kItemStateDragTarget; }, 600), 0);
        h().step();
        MoveFinger(finger_ + Vec2(30, -30));
        Release();
        ASSERT_GE(StepUntil([&] { return Settled(); }, 600), 0);
        EXPECT_TRUE(Done(brow));
        EXPECT_EQ(MonsterState(brow), kMonsterStateGone);
    }
    EXPECT_TRUE(Item(kTweezers).is_fulfil());
    EXPECT_TRUE(Menu()->IsCurStepComplete());
}

// A release before the pinch ends carries nothing: the brow stays shown, live, with its hit.
TEST_F(PackPlayTest, TweezersReleasedBeforeThePinchEndsLeaveTheBrow) {
    const int brow = 69;
    ShowSpaPage(7);
    Grab(kTweezers);
    DragOnto(kTweezers, brow);
    h().step();
    ASSERT_EQ(State(), kItemStateTrigger);
    Release();
    h().advance(3.0f);  // well past the pinch's end
    EXPECT_EQ(State(), kItemStateControl);
    EXPECT_TRUE(Target(brow)->armature()->isVisible());
    EXPECT_EQ(MonsterState(brow), kMonsterStateIdle);
    EXPECT_FALSE(Done(brow));
    // Held to the end, the next try carries it.
    Grab(kTweezers);
    DragOnto(kTweezers, brow);
    ASSERT_GE(StepUntil([&] { return State() == kItemStateDragTarget; }, 600), 0);
    EXPECT_FALSE(Target(brow)->armature()->isVisible());
    Release();
}

// The dryer held until the wet hair regrew to ready: the release, with or without a drag
// step off the hair, leaves it ready and hidden.
TEST_F(PackPlayTest, ADryerReleasedOnTheRegrownHairLeavesItReady) { DryerAfterRegrow(false); }
TEST_F(PackPlayTest, ADryerReleasedAfterAStepOffTheRegrownHairLeavesItReady) { DryerAfterRegrow(true); }

// The shower finishes the second patch, then the first; released with or without a drag step
// off them, both stay gone with no hits left.
TEST_F(PackPlayTest, AShowerReleasedOnPeeledPatchesLeavesThemGone) { ShowerOnPatches(false); }
TEST_F(PackPlayTest, AShowerReleasedAfterAStepOffPeeledPatchesLeavesThemGone) { ShowerOnPatches(true); }
