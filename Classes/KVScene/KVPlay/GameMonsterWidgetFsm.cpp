// The target's own state machine: ready, idle, action, hit and gone.
#include "FSM/Fsm.h"
#include "FSM/FsmScheduler.h"
#include "FSM/NativeState.h"
#include "KV.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVMonsterInfo.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVSound/KVSoundManage.h"
#include "engine/anim/Armature.h"
#include "engine/ui/Widget.h"
// Last: it sets the path this unit logs under.
#include "KVScene/KVPlay/GameMonsterWidgetPrivate.h"

using namespace monster_detail;
using W = GameMonsterWidget;

namespace {
// Fewest values a row's motion list may hold for each motion. The entry of the action state
// compares against them: a straight motion with 11 values is reported and one with 12 is not, and
// for a circle the border lies between 5 and 6.
constexpr std::size_t kStraightParmCount = 12;
constexpr std::size_t kCircleParmCount = 6;
}  // namespace

// Builds the machine once; a later call returns at once while a machine is held. Every record
// keeps a pointer to this target, so dispose_monster_fsm has to empty the machine before the
// target goes.
void GameMonsterWidget::regist_monster_fsm() {
    if (monster_fsm_) return;
    Fsm* fsm = FsmScheduler::SharedFsmScheduler()->AddFsm();
    MONSTER_ASSERT(fsm != nullptr, "");
    if (!fsm) return;

    // These records belong to the machine itself and not to one leaf. A handler that cares about
    // the state or about the target's row must therefore check it on its own, as
    // monster_event_monster_cause_appear does.
    StateInfo& root = fsm->state_info();
    root.AddEventInfo(kMonsterEventItemCauseAppear, this, &W::monster_event_item_cause_appear);
    root.AddEventInfo(kMonsterEventMonsterCauseAppear, this, &W::monster_event_monster_cause_appear);
    root.AddEventInfo(kMonsterEventMonsterCauseDisappear, this, &W::monster_event_monster_cause_disappear);
    root.AddEventInfo(kMonsterEventCauseMonsterAppear, this, &W::monster_event_cause_monster_appear);
    root.AddEventInfo(kMonsterEventCauseMonsterDisappear, this, &W::monster_event_cause_monster_disappear);
    root.AddEventInfo(kMonsterEventRefreshRes, this, &W::monster_event_refresh_res);
    root.AddEventInfo(kMonsterEventItemTouchHit, this, &W::item_touch_begin_turn_hit);

    // Which leaf holds a record decides which moves are allowed. Turning to hit is recorded in
    // idle and action only, and turning to gone in idle and hit only, so a ready target has no
    // record for either.
    StateInfo& ready = fsm->AddNativeState(kMonsterStateReady)->state_info();
    ready.AddOnEnterInfo(this, &W::monster_ready_on_enter);
    ready.AddOnExitInfo(this, &W::monster_ready_on_exit);
    ready.AddEventInfo(kMonsterEventTurnIdle, this, &W::turn_state_idle);
    ready.AddEventInfo(kMonsterEventDressup, this, &W::monster_dressup);
    ready.AddEventInfo(kMonsterEventDressdown, this, &W::monster_dressdown);

    StateInfo& idle = fsm->AddNativeState(kMonsterStateIdle)->state_info();
    idle.AddOnEnterInfo(this, &W::monster_idle_on_enter);
    idle.AddOnExitInfo(this, &W::monster_idle_on_exit);
    idle.AddEventInfo(kMonsterEventTurnAction, this, &W::turn_state_action);
    idle.AddEventInfo(kMonsterEventTurnHit, this, &W::turn_state_hit);
    idle.AddEventInfo(kMonsterEventDressup, this, &W::monster_dressup);
    idle.AddEventInfo(kMonsterEventDressdown, this, &W::monster_dressdown);
    idle.AddEventInfo(kMonsterEventTurnGone, this, &W::turn_state_gone);

    // The one state with an update handler, since circular motion is advanced step by step.
    StateInfo& action = fsm->AddNativeState(kMonsterStateAction)->state_info();
    action.AddOnEnterInfo(this, &W::monster_action_on_enter);
    action.AddOnExitInfo(this, &W::monster_action_on_exit);
    action.AddUpdateInfo(this, &W::monster_action_on_tick);
    action.AddEventInfo(kMonsterEventTurnIdle, this, &W::turn_state_idle);
    action.AddEventInfo(kMonsterEventTurnHit, this, &W::turn_state_hit);

    StateInfo& hit = fsm->AddNativeState(kMonsterStateHit)->state_info();
    hit.AddOnEnterInfo(this, &W::monster_hit_on_enter);
    hit.AddOnExitInfo(this, &W::monster_hit_on_exit);
    hit.AddEventInfo(kMonsterEventHitEnd, this, &W::monster_event_on_hit_end);
    hit.AddEventInfo(kMonsterEventTurnIdle, this, &W::turn_state_idle);
    hit.AddEventInfo(kMonsterEventTurnGone, this, &W::turn_state_gone);

    StateInfo& gone = fsm->AddNativeState(kMonsterStateGone)->state_info();
    gone.AddOnEnterInfo(this, &W::monster_gone_on_enter);
    gone.AddOnExitInfo(this, &W::monster_gone_on_exit);
    gone.AddEventInfo(kMonsterEventTurnReady, this, &W::turn_state_ready);
    gone.AddEventInfo(kMonsterEventTurnIdle, this, &W::turn_state_idle);

    // Held as well, so the machine is still there to be emptied when the scheduler has been
    // cleared first (as at shutdown).
    fsm->retain();
    // GoState is given only a state id, so the machine must be stored before the first move to
    // ready.
    monster_fsm_ = fsm;
    GoState(kMonsterStateReady);
}

// Undoes regist_monster_fsm. The member is cleared before anything else, so a second call finds
// nothing to do.
void GameMonsterWidget::dispose_monster_fsm() {
    if (!monster_fsm_) return;
    Fsm* fsm = monster_fsm_;
    monster_fsm_ = nullptr;
    // Drop every record first: whoever still holds the machine can no longer reach this target.
    fsm->state_info().ClearEventInfos();
    // The leaves hold enter, exit, update and event records that point here as well, so clearing
    // the root's events alone would not be enough.
    fsm->ClearNestedState();
    FsmScheduler* scheduler = FsmScheduler::SharedFsmScheduler();
    // The scheduler may have been cleared earlier and no longer know the machine.
    if (scheduler->ExistFsm(fsm)) scheduler->RemoveFsm(fsm);
    // Balances the retain made at registration. It comes last because the machine is used up to
    // this point.
    fsm->release();
}

// Goes to ready directly instead of sending the turn-ready event, for which only the gone state
// has a record.
void GameMonsterWidget::reset_monster_fsm() { GoState(kMonsterStateReady); }

// The five handlers ignore the event id. Whether a move is allowed is settled by the records
// above, not here.
void GameMonsterWidget::turn_state_ready(int) { GoState(kMonsterStateReady); }
void GameMonsterWidget::turn_state_idle(int) { GoState(kMonsterStateIdle); }
void GameMonsterWidget::turn_state_action(int) { GoState(kMonsterStateAction); }
void GameMonsterWidget::turn_state_hit(int) { GoState(kMonsterStateHit); }
void GameMonsterWidget::turn_state_gone(int) { GoState(kMonsterStateGone); }

// ---- states ----

void GameMonsterWidget::monster_ready_on_enter(BaseState*) {
    // Entering ready puts the target back at its starting position and scale, so it can follow any
    // earlier motion. Running actions are stopped first, or they could go on changing what is set
    // here.
    if (!is_bound()) return;
    ui_monster_->stopAllActions();
    ui_monster_->setPosition(initial_pos_);
    ui_monster_->setScale(initial_scale_);
    ui_monster_->setVisible(true);
    SetAniVisible(false);
    // A target that waits for an item or for another target starts hidden. The order of these
    // steps matters: a row with both this event and the show-at-ready event is shown, hidden, then
    // shown again by the last line.
    if (HasEvent(kMonsterEventItemCauseAppear) || HasEvent(kMonsterEventMonsterCauseAppear))
        ui_monster_->setVisible(false);
    if (HasEvent(kMonsterEventStartTransparent)) ui_monster_->setOpacity(0);
    StaticMonster* row = static_monster();
    // Must follow setPosition above, which would otherwise overwrite a place on the circle.
    if (row && row->action_process_id() == kActionMoveCircle) monster_action_move_circle(0.0f);
    if (HasEvent(kMonsterEventShowAtReady)) ui_monster_->setVisible(true);
}

void GameMonsterWidget::monster_ready_on_exit(BaseState*) {}

void GameMonsterWidget::monster_idle_on_enter(BaseState*) {
    if (!is_bound()) return;
    // Id 0 means the slot has no animation; the plain image then stays as it was. Otherwise the
    // armature is shown in its place.
    if (AniId(kMonsterAniIdle) != 0) {
        ui_monster_->setVisible(false);
        SetAniVisible(true);
        StartAni(kMonsterAniIdle);
    }
    StaticMonster* row = static_monster();
    const int motion = row ? row->action_process_id() : 0;
    if (motion == kActionMoveCircle) monster_action_move_circle(0.0f);
    // A moving target only passes through idle. The move is made last, so that idle's own setup is
    // finished before the entry of action runs. With any other motion the target stays in idle
    // until an event moves it.
    if (motion == kActionMoveStraight || motion == kActionMoveCircle) GoState(kMonsterStateAction);
}

void GameMonsterWidget::monster_idle_on_exit(BaseState*) {}

void GameMonsterWidget::monster_action_on_enter(BaseState*) {
    if (!is_bound()) return;
    action_elapsed_ = 0.0f;
    StaticMonster* row = static_monster();
    const int motion = row ? row->action_process_id() : 0;
    const std::size_t size = row ? row->action_process_parms().size() : 0;
    // This only reports the short list; execution goes on, so the action animation below still
    // starts. Without a row both motion and size are 0 and nothing is logged.
    if ((motion == kActionMoveStraight && size < kStraightParmCount) ||
        (motion == kActionMoveCircle && size < kCircleParmCount)) {
        engine::log("target %d: \"ActionProcessParm\" holds %d values, too few for motion %d; it stays where it is",
                    static_cast<int>(monster_type_), static_cast<int>(size), motion);
    }
    // Straight motion is started once, here. Circular motion has no call here because each tick
    // advances it.
    if (motion == kActionMoveStraight) monster_action_move_straight();
    const int action_ani = AniId(kMonsterAniAction);
    if (armature_ && action_ani != 0) {
        KVAni* ani = KVAniTbl::SharedAniTbl()->ani(action_ani);
        KVLayoutLogic* logic = ContentLogic();
        MONSTER_ASSERT(ani != nullptr, "");
        MONSTER_ASSERT(logic != nullptr, "");
        // The image is hidden only when the animation can be played; otherwise whatever idle left
        // on screen stays.
        if (ani && logic) {
            logic->PlayAnimation(armature_.get(), ani->ani_name());
            SetAniVisible(true);
            ui_monster_->setVisible(false);
        }
    }
}

void GameMonsterWidget::monster_action_on_exit(BaseState*) {}

void GameMonsterWidget::monster_action_on_tick(float dt, BaseState*) {
    // The pause holds back the circular steps made by this handler and does not touch a straight
    // motion already started.
    if (is_move_pause_) return;
    StaticMonster* row = static_monster();
    if (row && row->action_process_id() == kActionMoveCircle) monster_action_move_circle(dt);
}

void GameMonsterWidget::monster_hit_on_enter(BaseState*) {
    if (!is_bound()) return;
    ItemHitAtStartTime();
    ui_monster_->setVisible(false);
    if (AniId(kMonsterAniHit) != 0) {
        SetAniVisible(true);
        StartAni(kMonsterAniHit);
    } else {
        SetAniVisible(false);
        // Without a hit animation there is no animation end to wait for, so the end step runs at
        // once, within the entry of hit.
        ItemHitAtEndTime();
        // Comes after the end step so that a regrowing target ends up visible.
        if (HasEvent(kMonsterEventRegrow)) ui_monster_->setVisible(true);
    }
    StaticMonster* row = static_monster();
    // -1 stands for no sound, and is also used when the target has no row.
    const int sound = row ? row->sound_id(kMonsterSoundHit) : -1;
    if (sound != -1) {
        if (KVSoundManage* s = KV::shareSound()) s->playSound(static_cast<EAudioId>(sound), false);
    }
}

void GameMonsterWidget::monster_hit_on_exit(BaseState*) {}

void GameMonsterWidget::monster_gone_on_enter(BaseState*) {
    if (!is_bound()) return;
    if (armature_) {
        armature_->stopAllActions();
        if (KVLayoutLogic* logic = ContentLogic()) logic->StopAnimation(armature_.get());
        armature_->setVisible(false);
    }
    ui_monster_->stopAllActions();
    ui_monster_->setVisible(false);
    // Both events go to this target's own machine, whose root handlers pass them on to the targets
    // its row lists.
    SendEvent(kMonsterEventCauseMonsterAppear);
    SendEvent(kMonsterEventCauseMonsterDisappear);
    // Reset comes after the two events, so they are sent before the target is set up again.
    if (HasEvent(kMonsterEventRegrow)) Reset();
}

void GameMonsterWidget::monster_gone_on_exit(BaseState*) {}

// ---- root records ----

void GameMonsterWidget::monster_event_item_cause_appear(int) {
    if (!HasEvent(kMonsterEventItemCauseAppear)) return;
    // The item must be stored in last_item_ before this event is sent, because the event carries
    // only its id.
    MONSTER_ASSERT(last_item_ != nullptr, "");
    if (!last_item_) return;
    if (IsItemAppearMonster(ItemClsId(last_item_))) {
        monster_appear();
        SendEvent(kMonsterEventRefreshRes);
    }
}

void GameMonsterWidget::monster_event_monster_cause_appear(int) {
    // The ready check keeps a target that has already appeared from appearing again, for example
    // when two vanishing targets both list it.
    if (HasEvent(kMonsterEventMonsterCauseAppear) && current_state_id() == kMonsterStateReady) monster_appear();
}

void GameMonsterWidget::monster_event_monster_cause_disappear(int) {
    // The target disappears by way of the hit state, so this takes effect only from idle or
    // action, which record the turn-hit event.
    if (HasEvent(kMonsterEventMonsterCauseDisappear)) SendEvent(kMonsterEventTurnHit);
}

void GameMonsterWidget::SendToListed(EGameMonsterFsmEventId rows, int event_id) {
    StaticMonster* row = static_monster();
    if (!row || !row->ExistEventId(rows)) return;
    // Listed ids count from 1 and types from 0: id 1 finds type 0 and id 101 finds type 100. Id 0
    // gives -1, which finds nothing; that entry is skipped and the rest are still served.
    for (int cls_id : row->GetEventsParm(rows, kProcessParm1)) {
        GameMonsterWidget* target = FindMonster(cls_id - 1);
        MONSTER_ASSERT(target != nullptr, "");
        if (target) target->SendEvent(event_id);
    }
}

void GameMonsterWidget::monster_event_cause_monster_appear(int) {
    // The row's "cause" event selects the list, while the receivers get the matching "caused"
    // event and check their own rows for it. If this row lists id 5, type 4 is told to appear.
    SendToListed(kMonsterEventCauseMonsterAppear, kMonsterEventMonsterCauseAppear);
}

void GameMonsterWidget::monster_event_cause_monster_disappear(int) {
    SendToListed(kMonsterEventCauseMonsterDisappear, kMonsterEventMonsterCauseDisappear);
}

void GameMonsterWidget::monster_event_refresh_res(int) {
    if (!HasEvent(kMonsterEventRefreshRes)) return;
    // The first parameter is the other target's id, counted from 1, and the second is the image
    // resource it changes to.
    GameMonsterWidget* target = FindMonster(EventParm(kMonsterEventRefreshRes, 1) - 1);
    MONSTER_ASSERT(target != nullptr, "");
    if (target) target->RefreshImgRes(EventParm(kMonsterEventRefreshRes, 2));
}

void GameMonsterWidget::monster_event_on_hit_end(int) {}

void GameMonsterWidget::item_touch_begin_turn_hit(int) {
    if (!is_bound() || !HasEvent(kMonsterEventItemTouchHit)) return;
    // Counts a hit and shows its result without leaving the current state, so the entry steps of
    // hit, its sound included, do not run.
    CountHit(false);
    ui_monster_->setVisible(false);
    if (AniId(kMonsterAniHit) != 0) {
        SetAniVisible(true);
        StartAni(kMonsterAniHit);
    } else {
        SetAniVisible(false);
        if (HasEvent(kMonsterEventRegrow)) ui_monster_->setVisible(true);
    }
}

void GameMonsterWidget::monster_dressup(int) {
    // Applies again the resource id already held in the target's info.
    if (monster_info_) RefreshImgRes(monster_info_->current_game_res_id());
}

void GameMonsterWidget::monster_dressdown(int) {
    if (!is_bound()) return;
    // Only the image is faded; the machine keeps its state.
    if (KVLayoutLogic* menu = MenuLogic()) menu->FadeOutNode(ui_monster_, 0.2f, nullptr, true);
}
