/*
 * Checks the shared runtime object: its game and item state machines, the current room and role,
 * shake detection, and the choice of voice lines. The machine tests advance time by calling Tick
 * on the shared scheduler themselves and read the order of handler calls from a Recorder. A state
 * change requested between ticks runs its exit and enter handlers on the next tick. Random numbers
 * and the voice player are replaced by a fixed script and a list, so the exact ids can be
 * compared.
 */
#include "DataTestSupport.h"

#include "FSM/Fsm.h"
#include "engine/base/RefPtr.h"
#include "engine/testing/ScriptedRandom.h"

namespace {

// Records which handlers of a machine ran.
class Recorder : public engine::Ref {
public:
    // The object is returned autoreleased; the tests hold it in a RefPtr so that it outlives the
    // handlers' use of it.
    static Recorder* Create() {
        auto* r = new Recorder();
        r->autorelease();
        return r;
    }
    // Only the state id is recorded, not the machine, so "enter 0" can come from either one. The
    // position in the trace tells them apart.
    void on_enter(BaseState* s) { trace.push_back("enter " + std::to_string(s->state_id())); }
    void on_exit(BaseState* s) { trace.push_back("exit " + std::to_string(s->state_id())); }
    void on_event(int id) { trace.push_back("event " + std::to_string(id)); }
    std::vector<std::string> trace;
};

class RuntimeInfoTest : public DataTest {
protected:
    KVRuntimeInfo* runtime() { return KVRuntimeInfo::SharedRuntimeInfo(); }
    // Records transitions of one state from this call on; earlier ones are lost. A failed ASSERT
    // here returns from Watch only, and the calling test goes on.
    void Watch(Fsm* fsm, int state, Recorder* r) {
        NativeState* s = fsm->GetState(state);
        ASSERT_NE(s, nullptr);
        s->state_info().AddOnEnterInfo(r, &Recorder::on_enter);
        s->state_info().AddOnExitInfo(r, &Recorder::on_exit);
    }
};

TEST_F(RuntimeInfoTest, MachinesAsBuilt) {
    ASSERT_TRUE(runtime()->Initialize());
    Fsm* game = runtime()->game_fsm();
    Fsm* item = runtime()->item_fsm();
    ASSERT_TRUE(game && item);
    EXPECT_FALSE(game->is_active());
    EXPECT_TRUE(item->is_active());
    for (int id = 0; id < kGameStateCount; ++id) EXPECT_NE(game->GetState(id), nullptr) << id;
    // The count is one past the last id, so it also checks the upper bound of GetState.
    EXPECT_EQ(game->GetState(kGameStateCount), nullptr);
    for (int id = 0; id < kItemStateCount; ++id) EXPECT_NE(item->GetState(id), nullptr) << id;
    // The current id is already set before the first tick, although no enter handler has run yet.
    EXPECT_EQ(game->current_state_id(), kGameStateReset);
    EXPECT_EQ(item->current_state_id(), kItemStateControl);

    engine::RefPtr<Recorder> r(Recorder::Create());
    // The item machine enters state 0 on the first tick, before anyone registered.
    FsmScheduler::SharedFsmScheduler()->Tick(1.0f / 60);
    EXPECT_TRUE(item->GetState(kItemStateControl)->IsRunning());
    Watch(item, kItemStateControl, r.get());
    Watch(item, kItemStateOperation, r.get());

    // The game machine does nothing while off, events included.
    Watch(game, kGameStateReset, r.get());
    game->GetState(kGameStateReset)->state_info().AddEventInfo(kRewardEventNext, r.get(), &Recorder::on_event);
    FsmScheduler::SharedFsmScheduler()->Tick(1.0f / 60);
    game->HandleEvent(kRewardEventNext);
    EXPECT_TRUE(r->trace.empty());

    game->set_active(true);
    // The tick has to come between switching on and the event: it enters state 0, and the event
    // then reaches a running state. That gives "enter 0" before "event 1".
    FsmScheduler::SharedFsmScheduler()->Tick(1.0f / 60);
    game->HandleEvent(kRewardEventNext);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"enter 0", "event 1"}));

    // The play area's reset: both machines back to state 0 on their next tick.
    r->trace.clear();
    item->GoState(kStateIdRoot, kItemStateOperation);
    game->GoState(kStateIdRoot, KVRuntimeInfo::RoomGameState(kRoomModeMakeover));
    FsmScheduler::SharedFsmScheduler()->Tick(1.0f / 60);
    runtime()->reset_game_fsm();
    runtime()->reset_item_fsm();
    EXPECT_EQ(game->current_state_id(), kGameStateReset);
    FsmScheduler::SharedFsmScheduler()->Tick(1.0f / 60);
    // The game machine ticks before the item machine. The first tick gives the game's "exit 0",
    // then the item's "exit 0" and "enter 1"; the second gives the game's "enter 0", then the
    // item's "exit 1" and "enter 0". The game's makeover state is not watched, so its own enter
    // and exit leave no entry.
    EXPECT_EQ(r->trace, (std::vector<std::string>{"exit 0", "exit 0", "enter 1", "enter 0", "exit 1", "enter 0"}));
}

TEST_F(RuntimeInfoTest, RoomsChoicesAndLoadingFlag) {
    EXPECT_EQ(runtime()->current_room_mode(), kRoomModeSpa);
    EXPECT_TRUE(runtime()->is_real_loading());
    EXPECT_EQ(runtime()->current_role(), nullptr);
    runtime()->set_current_room_mode(kRoomModeDressup);
    EXPECT_EQ(runtime()->current_room_mode(), kRoomModeDressup);
    runtime()->set_is_real_loading(false);
    EXPECT_FALSE(runtime()->is_real_loading());
    EXPECT_EQ(KVRuntimeInfo::RoomGameState(kRoomModeSpa), kGameStateSpa);
    EXPECT_EQ(KVRuntimeInfo::RoomGameState(kRoomModeMakeover), kGameStateMakeover);
    EXPECT_EQ(KVRuntimeInfo::RoomGameState(kRoomModeDressup), kGameStateDressup);

    // Empty heroine slot: logged, null stored.
    logs().clear();
    runtime()->set_current_role(kGameRoleTwo);
    EXPECT_EQ(runtime()->current_role(), nullptr);
    EXPECT_TRUE(logs().contains("Classes/KVData/KVRuntimeInfo function:set_current_role"));

    ASSERT_TRUE(KVStaticRoleTbl::SharedStaticRoleTbl()->Load(
        WriteFile("roles.json", R"([{"ID": 2, "Name": "b", "Lock": 1, "Res": "{1,2,3,4,5,6}"}])")));
    // The role list takes its records from the static table, so the table is loaded first.
    KVUserInfo::SharedUserInfo()->GetRoleList()->Initialize();
    runtime()->set_current_role(kGameRoleTwo);
    ASSERT_NE(runtime()->current_role(), nullptr);
    EXPECT_EQ(runtime()->current_role()->static_role(), KVStaticRoleTbl::SharedStaticRoleTbl()->static_role(2));
    // Passing a null pointer clears the current role; the cast names the pointer overload rather
    // than the one taking a role type.
    runtime()->set_current_role(static_cast<KVRoleInfo*>(nullptr));
    EXPECT_EQ(runtime()->current_role(), nullptr);
}

TEST_F(RuntimeInfoTest, ShakeDetection) {
    // x and z stay at fixed non-zero values, so only the change in y can decide the result.
    auto sample = [](double y, double t) {
        engine::Acceleration a;
        a.x = 0.3;
        a.y = y;
        a.z = -1.0;
        a.timestamp = t;
        return a;
    };
    struct Step {
        double y;
        bool shake;
    };
    // The first sample is the baseline and is itself tested; only y counts. The
    // threshold is 0.9 in single precision, a little below 0.9 itself.
    const Step steps[] = {{0.0, false},  {0.5, false},  {0.95, true}, {-0.95, true},
                          {0.9, true},   {0.8999999761581421, false}, {0.8999999, false}};
    double t = 1.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        engine::Acceleration a = sample(s.y, t += 0.02);
        // use_acc comes first, so the first sample sets the baseline y of 0.0. Later samples are
        // measured against that baseline, not against the one before: 0.95 after 0.5 is a step of
        // only 0.45 and still counts. The sixth value is exactly 0.9f widened to double and does
        // not count, so the comparison is strict.
        runtime()->use_acc(&a);
        EXPECT_EQ(runtime()->is_shake(&a), s.shake);
    }
    // After a stop the next sample becomes the new baseline.
    runtime()->stop_acc();
    engine::Acceleration a = sample(0.95, t += 0.02);
    // With no baseline after the stop, even 0.95 is no shake. Once the same sample has become the
    // baseline, its distance to itself is 0; going back to 0.0 is then a change of 0.95 and
    // counts.
    EXPECT_FALSE(runtime()->is_shake(&a));
    runtime()->use_acc(&a);
    EXPECT_FALSE(runtime()->is_shake(&a));
    engine::Acceleration back = sample(0.0, t += 0.02);
    EXPECT_TRUE(runtime()->is_shake(&back));
    EXPECT_FALSE(runtime()->is_shake(static_cast<const engine::Acceleration*>(nullptr)));
}

TEST_F(RuntimeInfoTest, VoiceLines) {
    std::vector<int> played;
    runtime()->set_voice_player([&](int id) { played.push_back(id); });
    // Three scripted draws: two for the mood lines that speak and one for the photograph line.
    engine::testing::ScopedRandom random({5, 2, 7});

    for (int i = 0; i < 5; ++i) runtime()->PlayRoleMood();
    // The 1st and 4th calls speak: 213 + 5 % 4 and 213 + 2 % 4.
    EXPECT_EQ(played, (std::vector<int>{214, 215}));
    played.clear();
    runtime()->PlayRolePhotographStart();  // 203 + 7 % 6
    runtime()->PlayRoleFulfil();
    runtime()->PlayRoleNotFulfil();
    runtime()->PlayRoleStartOver();
    runtime()->PlayRoleWellDone();
    runtime()->PlayRoleDressupStart();
    runtime()->PlayRoleHi();
    runtime()->PlayRoleHaHa();
    // Eight calls give seven ids, so not every call here plays a line. The first id is 203 + 7 % 6
    // = 204; the rest are fixed.
    EXPECT_EQ(played, (std::vector<int>{204, 217, 200, 201, 202, 207, 208}));
    // An empty script shows that the silent mood calls and the fixed lines drew no random number.
    EXPECT_EQ(random.source().remaining(), 0u);
}

}  // namespace
