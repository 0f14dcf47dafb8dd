#include "TargetsTestSupport.h"

namespace {

using MachineTest = TargetsTest;

TEST_F(MachineTest, EveryTargetIsBoundToItsTypeWithItsMachineRunning) {
    for (int t = 0; t < kGameMonsterCount; ++t) {
        GameMonsterWidget* m = M(t);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->monster_type(), t);
        EXPECT_TRUE(m->is_bound()) << t;
        ASSERT_NE(m->monster_fsm(), nullptr) << t;
        EXPECT_TRUE(FsmScheduler::SharedFsmScheduler()->ExistFsm(m->monster_fsm()));
        // Ready from binding; a game reset since then sends those that do not wait to idle.
        const bool waits = Row(t)->ExistEventId(kMonsterEventItemCauseAppear) ||
                           Row(t)->ExistEventId(kMonsterEventMonsterCauseAppear);
        if (waits) {
            EXPECT_EQ(m->current_state_id(), kMonsterStateReady) << t;
        } else {
            EXPECT_LE(m->current_state_id(), kMonsterStateAction) << t;
        }
        EXPECT_EQ(m->monster_info()->current_trigger_num(), Row(t)->trigger_num());
    }
    // Armatures: made from the first non-zero animation id, at the image's z-order.
    for (int t : {0, 5, 7, 46, 47, 51, 58, 65, 66, 69}) {
        ASSERT_NE(M(t)->armature(), nullptr) << t;
        EXPECT_EQ(M(t)->armature()->getLocalZOrder(), Image(t)->getLocalZOrder());
    }
    EXPECT_EQ(M(4)->armature(), nullptr);
    // The sample pack binds every target without a single assertion line.
    for (const std::string& line : setup_logs_) EXPECT_EQ(line.find("KVGameMonsterWidget"), std::string::npos) << line;
}

// Which state a running state's answer to each turn event requests (at once; entered on the
// next tick). Events 0..4 against ready, idle, action, hit and gone, on the dirt (hit animation,
// so it stays in hit until the animation's frame events).
TEST_F(MachineTest, EachStateAnswersOnlyItsOwnTurnEvents) {
    const int R = kMonsterStateReady, I = kMonsterStateIdle, A = kMonsterStateAction, H = kMonsterStateHit,
              G = kMonsterStateGone;
    struct Case {
        int state;
        int after[5];  // after events 0, 1, 2, 3, 4
    };
    const Case cases[] = {
        {R, {R, I, R, R, R}},
        {I, {I, I, A, H, G}},
        {A, {A, I, A, H, A}},
        {H, {H, I, H, H, G}},
        {G, {R, I, G, G, G}},
    };
    const int t = kMonsterDirt;
    for (const Case& c : cases) {
        for (int e = 0; e < 5; ++e) {
            Fresh(t);
            M(t)->monster_fsm()->GoState(kStateIdRoot, c.state);
            h().step();
            ASSERT_EQ(State(t), c.state);
            M(t)->monster_fsm()->HandleEvent(e);
            EXPECT_EQ(State(t), c.after[e]) << TraceRecorder::Name(c.state) << " event " << e;
        }
    }
}

TEST_F(MachineTest, AMarkTakesItsHitAndEndsGone) {
    const int t = kMonsterDirtyHair;  // one hit at the hit's start, no animation, row 14
    Fresh(t);
    Trace trace;
    auto rec = Watch(t, &trace);
    ASSERT_TRUE(M(t)->OnHit(Item(1)));
    h().step();
    h().step();
    h().step();
    // The recorder notes an event once the target has answered it, after what it caused.
    EXPECT_EQ(trace, (Trace{"event 3", "exit idle", "event 4", "enter hit", "exit hit", "event 15", "event 16",
                            "enter gone"}));
    EXPECT_EQ(Hits(t), 0);
    EXPECT_FALSE(Image(t)->isVisible());
}

// The water drop: made to appear by the shower (item 11), moves, takes an automatic hit three
// seconds after it appears and, with row 7, starts over in ready when it is gone.
TEST_F(MachineTest, AnAppearingMovingTargetWithAutoHitAndRegrow) {
    const int t = kMonsterWaterDrop1;
    Fresh(t);
    ASSERT_EQ(State(t), kMonsterStateReady);
    ASSERT_FALSE(Image(t)->isVisible());
    Trace trace, items;
    auto rec = Watch(t, &trace);
    auto item_rec = WatchItemFsm(&items);
    ASSERT_TRUE(M(t)->OnAppear(ItemCls(11)));
    EXPECT_TRUE(Image(t)->isVisible());
    EXPECT_EQ(trace, (Trace{"event 16", "event 1", "event 6", "event 12"}));
    trace.clear();
    h().step();
    h().step();
    h().step();
    // Idle for exactly one tick: its enter already asks for action.
    EXPECT_EQ(trace, (Trace{"exit ready", "enter idle", "exit idle", "enter action"}));
    trace.clear();
    h().advance(3.1f);
    EXPECT_EQ(trace, (Trace{"event 3", "exit action", "event 4", "enter hit", "exit hit", "event 15", "event 16",
                            "enter gone", "exit gone", "enter ready"}));
    EXPECT_EQ(Hits(t), 1);  // started over with its full count
    EXPECT_FALSE(Image(t)->isVisible());
    EXPECT_TRUE(items.empty()) << "row 23 sends the item machine nothing";
}

TEST_F(MachineTest, ResetGoesStraightToIdleUnlessTheTargetWaitsToAppear) {
    // Without rows 12 and 13 ready's enter never runs.
    const int mark = kMonsterDirtyHair;
    Fresh(mark);
    M(mark)->monster_fsm()->GoState(kStateIdRoot, kMonsterStateGone);
    h().step();
    Trace trace;
    auto rec = Watch(mark, &trace);
    M(mark)->Reset();
    h().step();
    EXPECT_EQ(trace, (Trace{"exit gone", "enter idle"}));
    EXPECT_TRUE(Image(mark)->isVisible());

    // Row 12: back to ready, hidden.
    const int hair = kMonsterDryHair;
    Fresh(hair);
    M(hair)->monster_fsm()->GoState(kStateIdRoot, kMonsterStateGone);
    h().step();
    trace.clear();
    auto rec2 = Watch(hair, &trace);
    M(hair)->Reset();
    h().step();
    EXPECT_EQ(trace, (Trace{"exit gone", "enter ready"}));
    EXPECT_FALSE(Image(hair)->isVisible());

    // An idle target that is reset stays in idle without a new enter.
    Fresh(mark);
    trace.clear();
    auto rec3 = Watch(mark, &trace);
    M(mark)->Reset();
    h().step();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(State(mark), kMonsterStateIdle);
}

TEST_F(MachineTest, AWaitingTargetIgnoresEverythingButItsAppearance) {
    const int t = kMonsterWaterDrop1;  // row 12 lists item ClassID 11 only
    Fresh(t);
    for (int e : {0, 1, 2, 3, 4, 5, 13, 14}) {
        if (e == kMonsterEventTurnIdle) continue;  // ready answers 1 by design
        M(t)->monster_fsm()->HandleEvent(e);
        h().step();
        EXPECT_EQ(State(t), kMonsterStateReady) << e;
        EXPECT_FALSE(Image(t)->isVisible()) << e;
    }
    // An item the rows do not list: asked, accepted, and nothing happens.
    EXPECT_TRUE(M(t)->OnAppear(Item(1)));
    EXPECT_EQ(M(t)->last_item(), Item(1));
    h().step();
    EXPECT_EQ(State(t), kMonsterStateReady);
    EXPECT_FALSE(Image(t)->isVisible());
}

TEST_F(MachineTest, EventsBetweenARequestAndTheNextTickReachOnlyTheRoot) {
    const int t = kMonsterDirtyHair;
    Fresh(t);
    ASSERT_TRUE(M(t)->OnHit(Item(1)));  // hit requested
    M(t)->monster_fsm()->HandleEvent(kMonsterEventTurnGone);  // idle is no longer current
    EXPECT_EQ(State(t), kMonsterStateHit);
    // The root's record of 14 answers at once, even so.
    Trace trace;
    auto rec = Watch(t, &trace);
    M(t)->monster_fsm()->HandleEvent(kMonsterEventMonsterCauseDisappear);
    EXPECT_EQ(trace, (Trace{"event 3", "event 14"}));
}

// A foam patch appears under the sponge (item 1) and its row 16 sends the dirty hair (row 14)
// into a hit on the next tick; the pimple's row 15 makes its mark appear when the pimple is gone.
TEST_F(MachineTest, RowsFifteenAndSixteenReachTheTargetsTheyName) {
    const int foam = kMonsterFoam1, hair = kMonsterDirtyHair;
    Fresh(foam);
    Fresh(hair);
    Trace trace;
    auto rec_hair = Watch(hair, &trace, "hair ");
    ASSERT_TRUE(M(foam)->OnAppear(ItemCls(1)));
    EXPECT_EQ(State(hair), kMonsterStateHit);
    h().step();
    EXPECT_EQ(trace, (Trace{"hair event 3", "hair event 14", "hair exit idle", "hair event 4", "hair enter hit"}));

    const int pimple = kMonsterPimple1, mark = kMonsterPimpleMark1;
    Fresh(pimple);
    Fresh(mark);
    ASSERT_EQ(State(mark), kMonsterStateReady);
    M(pimple)->monster_fsm()->GoState(kStateIdRoot, kMonsterStateGone);
    h().step();
    EXPECT_EQ(Hits(mark), 1);
    h().step();
    EXPECT_EQ(State(mark), kMonsterStateIdle);
}

}  // namespace
