// The play menu's side of the game machine: each room's menu, music and buttons, the pass
// screen between rooms, the replay and the end of the photograph room.
#include "FSM/NativeState.h"
#include "FSM/StateInfo.h"
#include "KV.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVMenu/KVRoomSelectScreen.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVPlay/KVGamePass.h"
#include "KVSound/KVSoundManage.h"
#include "engine/ui/Widget.h"

namespace {

// A room's menu fades in this long after the room is entered, while the heroine comes in.
constexpr float kRoomMenuDelay = 1.2f;
// The menu background goes once the room's pages have faded out.
constexpr float kMenuBgHideDelay = 0.2f;

// Finds a layout and casts its logic to T. A missing layout and a logic of another type end the
// same way, with an assertion that names the caller and a null result, so callers still test the
// pointer.
template <class T>
T* LogicOf(ELayoutId id, const char* caller) {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
    T* logic = layout ? layout->logic_cast<T>() : nullptr;
    if (!logic) engine::assertFailed("", KV_SOURCE_PATH().c_str(), caller, __LINE__);
    return logic;
}

void PlayRoomMusic() { KV::shareSound()->playMusic(kAudioMusicPlayRoom); }

}  // namespace

void KVGameMenu::regist_game_fsm() {
    using Active = void (KVGameMenu::*)(BaseState*);
    // The rows are matched to states by position alone: reset, spa, dressup, makeover, reward,
    // photograph. Changing the order of the state ids without moving the rows would run one room's
    // handlers in another.
    struct Row {
        Active enter, exit;
    };
    // Indexed by the game state id.
    static const Row kRows[kGameStateCount] = {
        {&KVGameMenu::game_reset_on_enter, &KVGameMenu::game_reset_on_exit},
        {&KVGameMenu::menu_spa_on_enter, &KVGameMenu::menu_spa_on_exit},
        {&KVGameMenu::menu_dressup_on_enter, &KVGameMenu::menu_dressup_on_exit},
        {&KVGameMenu::menu_makeover_on_enter, &KVGameMenu::menu_makeover_on_exit},
        {&KVGameMenu::reward_on_enter, &KVGameMenu::reward_on_exit},
        {&KVGameMenu::photograph_on_enter, &KVGameMenu::photograph_on_exit},
    };
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    KV_ASSERT(fsm != nullptr, "");
    if (!fsm) return;
    for (int id = 0; id < kGameStateCount; ++id) {
        NativeState* state = fsm->FindNativeState(id);
        KV_ASSERT(state != nullptr, "");
        // A state that is not found is skipped after the assertion, so the remaining rooms still
        // get their handlers.
        if (!state) continue;
        StateInfo& info = state->state_info();
        info.AddOnEnterInfo(this, kRows[id].enter);
        info.AddOnExitInfo(this, kRows[id].exit);
        // Reward is the one state here with events besides enter and exit, because the player
        // chooses there between replaying the room and going on.
        if (id == kGameStateReward) {
            info.AddEventInfo(kRewardEventReplay, this, &KVGameMenu::reward_event_replay);
            info.AddEventInfo(kRewardEventNext, this, &KVGameMenu::reward_event_next);
        }
    }
    // The play area registered first, so its handlers run before these on every transition.
    fsm->set_active(true);
}

void KVGameMenu::game_reset_on_enter(BaseState*) { GameReset(); }
void KVGameMenu::game_reset_on_exit(BaseState*) {}

void KVGameMenu::menu_spa_on_enter(BaseState*) {
    PlayRoomMusic();
    ShowItemMenu();
    ShowSpaMakeoverMenuBg();
    HideItemSubMenu();
    ResetSpaItems();
    // ResetCurProgressIndex waits with the menu because it also fades in the Next button; called
    // at once, it would show the button 1.2 s before the pages.
    Later(kRoomMenuDelay, [](KVGameMenu* self) {
        self->FadeInSpaMenu();
        self->ResetCurProgressIndex();
    });
}

void KVGameMenu::menu_spa_on_exit(BaseState*) {
    FadeOutSpaMenu();
    if (KVMenuFrame* frame = menu_frame(__func__)) {
        frame->FadeOutBackBtn();
        frame->FadeOutDoneBtn();
    }
    // The background is hidden after a delay and not at once, so it stays behind the pages while
    // FadeOutSpaMenu takes them away.
    DelayTimeFunc(kMenuBgHideDelay, this, &KVGameMenu::HideSpaMakeoverMenuBg);
}

void KVGameMenu::menu_dressup_on_enter(BaseState*) {
    PlayRoomMusic();
    ShowItemMenu();
    ResetDressupItems();
    HideItemSubMenu();
    // Dressup has no page strip, so ResetCurProgressIndex takes its Done branch: Next is hidden
    // and Done stays grey until CheckCurProgressIndex finds the step complete.
    Later(kRoomMenuDelay, [](KVGameMenu* self) {
        if (KVMenuFrame* frame = self->menu_frame("menu_dressup_on_enter")) {
            frame->FadeInDoneBtn();
            frame->DoneBtnOff();
        }
        self->FadeInDressupMenu();
        self->ResetCurProgressIndex();
    });
}

void KVGameMenu::menu_dressup_on_exit(BaseState*) {
    FadeOutDressupMenu();
    if (KVMenuFrame* frame = menu_frame(__func__)) frame->FadeOutDoneBtn();
}

void KVGameMenu::menu_makeover_on_enter(BaseState*) {
    PlayRoomMusic();
    ShowItemMenu();
    ShowSpaMakeoverMenuBg();
    ResetMakeoverItems();
    HideItemSubMenu();
    RefreshDefaultDress();
    Later(kRoomMenuDelay, [](KVGameMenu* self) {
        self->FadeInMakeoverMenu();
        self->ResetCurProgressIndex();
    });
}

void KVGameMenu::menu_makeover_on_exit(BaseState*) {
    FadeOutMakeoverMenu();
    // The clear items are popped in by page turns and hidden by their own call, so leaving the
    // room has to remove them as well as fade the menu.
    HideMakeoverClearItem();
    if (KVMenuFrame* frame = menu_frame(__func__)) {
        frame->FadeOutBackBtn();
        frame->FadeOutDoneBtn();
    }
    DelayTimeFunc(kMenuBgHideDelay, this, &KVGameMenu::HideSpaMakeoverMenuBg);
}

// Reached from the last step of spa or makeover and from a complete dressup. The cleanup runs for
// whichever room came before, so this handler need not know which one it was.
void KVGameMenu::reward_on_enter(BaseState*) {
    if (KVGamePass* pass = LogicOf<KVGamePass>(kLayoutGamePass, __func__)) pass->EnterGamePass();
    HideMakeoverClearItem();
    FadeOutSubMenu();
}

void KVGameMenu::reward_on_exit(BaseState*) {}

void KVGameMenu::reward_event_replay(int) { reward_event_replay_complete(); }

// Sends the player back into the room played just before the reward. After spa,
// previous_state_id() is kGameStateSpa, and entering it again runs menu_spa_on_enter, which resets
// the items and, 1.2 s later, the step index.
void KVGameMenu::reward_event_replay_complete() {
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    if (!fsm) return;
    // Read before GoState, since that transition makes reward the previous state.
    const int room = fsm->previous_state_id();
    if (room == kGameStateDressup) {
        if (KVGameContent* content = game_content(__func__)) content->refresh_res_makeover2dressup();
    } else if (room == kGameStateMakeover) {
        // Walks the ids from Shuzi to Clear4 as one consecutive range, so an item added between
        // them is also put back to its default on a makeover replay.
        for (int t = kGameItemShuzi; t <= kGameItemClear4; ++t) item(static_cast<EGameItemType>(t)).DressupDefault();
    }
    fsm->GoState(kStateIdRoot, room);
    PlayRoomMusic();
}

void KVGameMenu::reward_event_next(int) {}

void KVGameMenu::photograph_on_enter(BaseState*) {
    // HideItemMenu is handed to the fade instead of being called here, so that the menu is not cut
    // off before it has faded.
    FadeOutNode(menu_panel_, 0.2f, &KVGameMenu::HideItemMenu, true);
    if (KVMenuFrame* frame = menu_frame(__func__)) {
        frame->ShowBtnsMenu();
        frame->SceneNext();
    }
    HideItemSubMenu();
    Later(kRoomMenuDelay, [](KVGameMenu* self) {
        if (KVMenuFrame* frame = self->menu_frame("photograph_on_enter")) {
            frame->FadeInMapBtn();
            frame->FadeInTakeCameraBtn();
        }
        // The photograph room has no steps; this call sets the index to 0, hides Next and leaves
        // Done grey.
        self->ResetCurProgressIndex();
    });
}

void KVGameMenu::photograph_on_exit(BaseState*) {
    if (KVMenuFrame* frame = menu_frame(__func__)) {
        frame->FadeOutDoneBtn();
        frame->FadeOutMapBtn();
        frame->FadeOutTakeCameraBtn();
    }
    // The record must be updated before RefreshData, so that the room selection reads the new lock
    // state. It is also written when the selection screen cannot be found.
    KVUserInfo::SharedUserInfo()->UpdateLockRecord(kLockRecordPhotographDone);
    if (KVRoomSelectScreen* rooms = LogicOf<KVRoomSelectScreen>(kLayoutRoomSelect, __func__)) rooms->RefreshData();
}
