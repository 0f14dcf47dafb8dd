/*
 * Checks what entering and leaving a room does through the game state machine: handler order, the
 * pass screen, replay, music, saved records and the panels shown. Rooms are entered with EnterRoom
 * and ended with FinishRoom, which asks for the reward state; replay and next are then sent to the
 * machine as events. Before a second EnterRoom a test goes through the reset state. Music, records
 * and panel settings are often changed on purpose before an action, so that the expected value has
 * to come from it.
 */
#include "PlayMenuTestSupport.h"
#include <algorithm>

#include "FSM/NativeState.h"
#include "KV.h"
#include "KVSound/KVSoundManage.h"
#include "engine/platform/Preferences.h"

namespace {

class RoomsTest : public PlayMenuTest {
protected:
    // Back from the room to the pass screen, as its last step or Done asks.
    void FinishRoom() {
        GameFsm()->GoState(kStateIdRoot, kGameStateReward);
        h().advance(0.5f);
        ASSERT_EQ(GameFsm()->current_state_id(), kGameStateReward);
    }
    bool PlayedRoomMusic() {
        for (int id : Played("playMusic"))
            if (id == kAudioMusicPlayRoom) return true;
        return false;
    }
    // An item of the makeover room whose default dress is a variant.
    int DressedByDefault() {
        // An item qualifies if it has the default-dress event and that event's first parameter is
        // not negative; the event is looked up before its parameter is read. Without such an item
        // the result is -1, which the caller treats as a failure.
        for (int t = kGameItemShuzi; t <= kGameItemClear4; ++t) {
            StaticItem* r = Item(t).static_item();
            if (r && r->ExistEventId(kItemEventDefaultDress) && r->GetEventParm(kItemEventDefaultDress, kProcessParm1) >= 0)
                return t;
        }
        return -1;
    }
};

TEST_F(RoomsTest, OnEveryStateThePlayAreasHandlersComeFirstAndTheMachineIsOn) {
    EXPECT_TRUE(GameFsm()->is_active());
    for (int id = 0; id < kGameStateCount; ++id) {
        StateInfo& info = GameFsm()->FindNativeState(id)->state_info();
        for (const auto* list : {&info.on_enter_infos(), &info.on_exit_infos()}) {
            std::vector<engine::Ref*> owners;
            for (const StateActiveCallback& c : *list) owners.push_back(c.target_);
            // If the play area had no handler, its position would be the end of the list and the
            // order check would fail too.
            const auto area = std::find(owners.begin(), owners.end(), static_cast<engine::Ref*>(Content()));
            const auto menu = std::find(owners.begin(), owners.end(), static_cast<engine::Ref*>(Menu()));
            ASSERT_NE(menu, owners.end()) << id;
            // One entry per list, so a state change cannot reach the menu twice.
            EXPECT_EQ(std::count(owners.begin(), owners.end(), static_cast<engine::Ref*>(Menu())), 1) << id;
            EXPECT_LT(area, menu) << id;
        }
    }
    std::vector<int> rewardEvents;
    for (const StateEventCallback& c : GameFsm()->FindNativeState(kGameStateReward)->state_info().on_event_infos())
        if (c.target_ == Menu()) rewardEvents.push_back(c.event_id_);
    EXPECT_EQ(rewardEvents, (std::vector<int>{kRewardEventReplay, kRewardEventNext}));
}

TEST_F(RoomsTest, ThePassScreenShowsOnEveryRoomsEnd) {
    EnterRoom(kGameStateMakeover);
    engine::Node* pass = layouts()->GetLayout(kLayoutGamePass)->ui();
    EXPECT_FALSE(pass->isVisible());
    // The list and a clear item are shown first, so there is something for the end of the room to
    // hide.
    Menu()->ShowItemSubMenu();
    Picture(kGameItemClear2)->setVisible(true);
    FinishRoom();
    EXPECT_TRUE(pass->isVisible());
    EXPECT_FALSE(Picture(kGameItemClear2)->isVisible());
    EXPECT_FALSE(Menu()->submenu_panel()->isVisible());
    EXPECT_FALSE(Menu()->makeover_items_panel()->isVisible());
}

TEST_F(RoomsTest, ReplayGoesBackToTheRoomJustLeftWithItsOwnPreparationFirst) {
    // After the spa nothing extra.
    EnterRoom(kGameStateSpa);
    FinishRoom();
    KV::shareSound()->playMusic(kAudioMusicPhotoScene1);  // another music meanwhile
    // Cleared after the other music has started, so a room-music record can come only from the
    // replay.
    audio_->clearRecords();
    GameFsm()->HandleEvent(kRewardEventReplay);
    EXPECT_EQ(GameFsm()->current_state_id(), kGameStateSpa);
    EXPECT_TRUE(PlayedRoomMusic());
    h().advance(1.5f);
    EXPECT_TRUE(Menu()->spa_items_panel()->isVisible());
    EXPECT_EQ(Menu()->cur_progress_index(), 0);

    // After the makeover the default dresses are on before the room is asked for.
    GameFsm()->GoState(kStateIdRoot, kGameStateReset);
    h().advance(0.5f);
    EnterRoom(kGameStateMakeover);
    const int dressed = DressedByDefault();
    ASSERT_GE(dressed, 0);
    FinishRoom();
    // Taken off after the room has ended. No frame runs between the event and the checks, so the
    // dress is put back while the event is handled.
    Item(dressed).DressDown();
    ASSERT_FALSE(Item(dressed).IsDress());
    GameFsm()->HandleEvent(kRewardEventReplay);
    EXPECT_TRUE(Item(dressed).IsDress());
    EXPECT_EQ(GameFsm()->current_state_id(), kGameStateMakeover);

    // After the dress-up the room is asked for again.
    GameFsm()->GoState(kStateIdRoot, kGameStateReset);
    h().advance(0.5f);
    EnterRoom(kGameStateDressup);
    FinishRoom();
    KV::shareSound()->playMusic(kAudioMusicPhotoScene1);  // another music meanwhile
    audio_->clearRecords();
    GameFsm()->HandleEvent(kRewardEventReplay);
    EXPECT_EQ(GameFsm()->current_state_id(), kGameStateDressup);
    EXPECT_TRUE(PlayedRoomMusic());
    EXPECT_FALSE(h().logs().contains("KVGameMenu function"));
}

TEST_F(RoomsTest, NextInTheRewardStateChangesNothing) {
    EnterRoom(kGameStateSpa);
    FinishRoom();
    GameFsm()->HandleEvent(kRewardEventNext);
    h().advance(0.5f);
    EXPECT_EQ(GameFsm()->current_state_id(), kGameStateReward);
    EXPECT_TRUE(layouts()->GetLayout(kLayoutGamePass)->ui()->isVisible());
}

TEST_F(RoomsTest, LeavingThePhotographWritesItsRecordEachTimeAndResetsTheRoomChoice) {
    KVRoomSelectScreen* rooms = Logic<KVRoomSelectScreen>(kLayoutRoomSelect);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Round 0 starts with no record, round 1 with the record already held in memory. The
        // stored preference is zeroed in both, so the second round proves that it is written again
        // even when the value in memory does not change.
        if (round == 0) KVUserInfo::SharedUserInfo()->set_lock_record(0);
        engine::Preferences::getInstance()->setInt("record", 0);
        EnterRoom(kGameStatePhotograph);
        // The reverse of what leaving the room has to produce: room panel shown, role panel
        // hidden.
        rooms->room_panel()->setVisible(false);
        rooms->role_panel()->setVisible(true);
        // The menu is gone, the photograph buttons are up, Done waits for a photograph.
        EXPECT_FALSE(Menu()->menu_panel()->isVisible());
        // Hidden by its visibility flag, not by fading, hence the full opacity.
        EXPECT_EQ(Menu()->menu_panel()->getOpacity(), 255);
        EXPECT_TRUE(FrameWidget(KVMenuFrame::kHolderTakeCamera)->isVisible());
        EXPECT_TRUE(FrameWidget(KVMenuFrame::kHolderScene)->isVisible());
        EXPECT_FALSE(FrameWidget(KVMenuFrame::kHolderDone)->isEnabled());
        FinishRoom();
        EXPECT_EQ(KVUserInfo::SharedUserInfo()->lock_record(), kLockRecordPhotographDone);
        EXPECT_EQ(engine::Preferences::getInstance()->getInt("record", 0), kLockRecordPhotographDone);
        EXPECT_TRUE(rooms->room_panel()->isVisible());
        EXPECT_FALSE(rooms->role_panel()->isVisible());
        GameFsm()->GoState(kStateIdRoot, kGameStateReset);
        h().advance(0.5f);
    }
}

TEST_F(RoomsTest, ARoomLeftWithinItsFirstSecondsStillFadesItsMenuIn) {
    scenes()->GoToGameScreen();
    ASSERT_GE(StepUntil([&] { return !scenes()->IsSwitching(); }, 200), 0);
    GameFsm()->GoState(kStateIdRoot, kGameStateSpa);
    // The 1.2 s fade-in is still pending when the room is left. The later 1.0 s brings the total
    // past 1.5 s, so it has run by then.
    h().advance(0.5f);
    GameFsm()->GoState(kStateIdRoot, kGameStateReset);
    h().step(2);
    EXPECT_FALSE(Menu()->spa_items_panel()->isVisible());
    h().advance(1.0f);
    // The delayed fade-in and progress reset of the room left still ran; in state 0 the
    // reset arms no button.
    EXPECT_TRUE(Menu()->spa_items_panel()->isVisible());
    EXPECT_EQ(Menu()->cur_progress_index(), 0);
    EXPECT_FALSE(FrameWidget(KVMenuFrame::kHolderBack)->isVisible());
}

TEST_F(RoomsTest, TheDressupRoomShowsItsPanelAndAGreyDone) {
    EnterRoom(kGameStateDressup);
    EXPECT_TRUE(Menu()->dressup_panel()->isVisible());
    EXPECT_EQ(Menu()->dressup_panel()->getOpacity(), 255);
    EXPECT_FALSE(Menu()->menu_items_panel()->isVisible());
    EXPECT_TRUE(FrameWidget(KVMenuFrame::kHolderDone)->isVisible());
    EXPECT_FALSE(FrameWidget(KVMenuFrame::kHolderDone)->isEnabled());
    EXPECT_FALSE(FrameWidget(KVMenuFrame::kHolderNext)->isVisible());
    // Complete: Done leads to the pass screen.
    Fulfil({57, 58, 59, 60, 62});
    Menu()->CheckCurProgressIndex();
    h().advance(0.5f);
    // Goes through a real touch on the button, so it needs the check above to have enabled Done.
    PressDone();
    EXPECT_EQ(GameFsm()->current_state_id(), kGameStateReward);
}

}  // namespace
