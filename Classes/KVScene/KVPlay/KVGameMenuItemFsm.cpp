// The play menu's handlers on the item machine: picking up, dragging, triggering, carrying,
// releasing, the tap and variant paths and what follows a finished hit.
//
// The item is always current_item_; null means no item is in use, and then the flag tests
// fail and the item operations are skipped.
#include "KVAssert.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVMonsterInfo.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVSound/KVSoundManage.h"
#include "KV.h"
#include "engine/actions/Action.h"
#include "engine/anim/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Events.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

using engine::Vec2;

namespace {

Fsm* ItemFsm() { return KVRuntimeInfo::SharedRuntimeInfo()->item_fsm(); }

// The id names a state under the root state. Without a machine the call does nothing, so handlers
// may ask for a state change without testing for one.
void GoItemState(int id) {
    if (Fsm* fsm = ItemFsm()) fsm->GoState(kStateIdRoot, id);
}

// A call action that runs a member of the menu; a heap-owned menu stays alive until it runs.
engine::Call* MenuCall(KVGameMenu* menu, void (KVGameMenu::*fn)()) {
    // The reference is captured by value and so lives exactly as long as the action. For a menu
    // that is not heap-owned it stays empty, and then the menu itself must outlive the action.
    engine::RefPtr<engine::Ref> keep;
    if (menu->isHeapOwned()) keep = engine::RefPtr<engine::Ref>(menu);
    return engine::Call::create([keep, menu, fn] { (menu->*fn)(); });
}

// The world point of a widget's anchor.
Vec2 Centre(const engine::Node* node) { return node->convertToWorldSpaceAR(Vec2(0, 0)); }

// Takes plain ints so that target types can be listed in braces at the call. An empty list matches
// nothing.
bool IsOneOf(int v, std::initializer_list<int> list) {
    for (int x : list)
        if (x == v) return true;
    return false;
}

}  // namespace

// Binds this menu's handlers to the item machine from one table of states. An event has a handler
// only in the states whose row lists it, so leaving a row out is how a state ignores an event.
// When adding an event, list it in each state that has to react to it.
void KVGameMenu::regist_item_fsm() {
    using Active = void (KVGameMenu::*)(BaseState*);
    using Handler = void (KVGameMenu::*)(int);
    struct EventRow {
        int id;
        Handler fn;
    };
    struct StateRow {
        int id;
        Active enter, exit;
        std::vector<EventRow> events;
    };
    Fsm* fsm = ItemFsm();
    KV_ASSERT(fsm != nullptr, "");
    if (!fsm) return;

    // These two are registered on the machine itself and not on one state, since a finger can lift
    // in whatever state the item is. item_touch_end therefore reads the state and sorts the cases
    // out itself.
    fsm->state_info().AddEventInfo(kItemEventTouchEnd, this, &KVGameMenu::item_touch_end);
    fsm->state_info().AddEventInfo(kItemEventUseComplete, this, &KVGameMenu::menu_item_use_complete);

    // The rows also decide what may follow what. The three HitComplete2 events, for example, are
    // listed for trigger and drag target only, so once a finished hit has moved the machine to
    // control or operation they find no handler there.
    const StateRow rows[] = {
        {kItemStateControl,
         &KVGameMenu::item_control_on_enter,
         &KVGameMenu::item_control_on_exit,
         {{kItemEventTouchBegin, &KVGameMenu::item_touch_begin},
          {kItemEventTouchMove, &KVGameMenu::item_touch_move},
          {kItemEventClickDirectTrigger, &KVGameMenu::item_click_direct_trigger},
          {kItemEventTurnOperation, &KVGameMenu::item_turn_operation},
          {kItemEventTurnTrigger, &KVGameMenu::item_turn_trigger},
          {kItemEventHitTargetComplete, &KVGameMenu::item_hit_target_complete},
          {kItemEventPlateIn, &KVGameMenu::item_logic_plate_in},
          {kItemEventPaletteOut, &KVGameMenu::item_logic_platte_out},
          {kItemEventRefreshAniBone, &KVGameMenu::item_logic_refresh_ani_bone}}},
        {kItemStateOperation,
         &KVGameMenu::item_operation_on_enter,
         &KVGameMenu::item_operation_on_exit,
         {{kItemEventTouchBegin, &KVGameMenu::item_touch_begin},
          {kItemEventShakeDevice, &KVGameMenu::item_shake_device},
          {kItemEventTurnTrigger, &KVGameMenu::item_turn_trigger},
          {kItemEventRefreshAniBone, &KVGameMenu::item_logic_refresh_ani_bone}}},
        {kItemStateTrigger,
         &KVGameMenu::item_trigger_on_enter,
         &KVGameMenu::item_trigger_on_exit,
         {{kItemEventTouchMove, &KVGameMenu::item_touch_move},
          {kItemEventTurnControl, &KVGameMenu::item_turn_control},
          {kItemEventTurnOperation, &KVGameMenu::item_turn_operation},
          {kItemEventTurnDragTarget, &KVGameMenu::item_turn_drag_target},
          {kItemEventHitTargetComplete, &KVGameMenu::item_hit_target_complete},
          {kItemEventHitComplete2ControlBegin, &KVGameMenu::item_hit_complete_2_control_begin},
          {kItemEventHitComplete2ControlMove, &KVGameMenu::item_hit_complete_2_control_move},
          {kItemEventHitComplete2Operation, &KVGameMenu::item_hit_compelet_2_operation},
          {kItemEventRefreshAniBone, &KVGameMenu::item_logic_refresh_ani_bone}}},
        {kItemStateDragTarget,
         &KVGameMenu::item_drag_target_on_enter,
         &KVGameMenu::item_drag_target_on_exit,
         {{kItemEventTurnControl, &KVGameMenu::item_turn_control},
          {kItemEventTouchMove, &KVGameMenu::item_touch_move},
          {kItemEventPaletteOut, &KVGameMenu::item_logic_platte_out},
          {kItemEventHitTargetComplete, &KVGameMenu::item_hit_target_complete},
          {kItemEventHitComplete2ControlBegin, &KVGameMenu::item_hit_complete_2_control_begin},
          {kItemEventHitComplete2ControlMove, &KVGameMenu::item_hit_complete_2_control_move},
          {kItemEventHitComplete2Operation, &KVGameMenu::item_hit_compelet_2_operation},
          {kItemEventTakeInPalette, &KVGameMenu::item_logic_take_in_platte},
          {kItemEventTakeAway, &KVGameMenu::item_logic_take_away}}},
    };
    for (const StateRow& row : rows) {
        NativeState* state = fsm->FindNativeState(row.id);
        KV_ASSERT(state != nullptr, "");
        // A state the machine does not have is skipped, and the remaining rows are still bound.
        if (!state) continue;
        StateInfo& info = state->state_info();
        info.AddOnEnterInfo(this, row.enter);
        info.AddOnExitInfo(this, row.exit);
        for (const EventRow& e : row.events) info.AddEventInfo(e.id, this, e.fn);
    }
    // The machine is active from its creation.
}

// ---- states ----

void KVGameMenu::item_control_on_enter(BaseState*) {}
void KVGameMenu::item_control_on_exit(BaseState*) {}

// Entering the state arms the shake listener through its own event, which only this state's row
// handles. Items without the shake flag are turned away in item_shake_device and simply wait for a
// touch.
void KVGameMenu::item_operation_on_enter(BaseState*) { SendItemEvent(kItemEventShakeDevice); }

void KVGameMenu::item_operation_on_exit(BaseState*) {
    // A remembered listener goes too when the item in use was dropped meanwhile: a shake would
    // otherwise fire an item that is no longer there.
    if (!CurrentItemHas(kItemEventShakeDevice) && !acceleration_listener_) return;
    // Undoes item_shake_device. Both ways from operation to trigger, a shake and a second touch,
    // pass through this exit, so the listener does not survive into the trigger state.
    KVRuntimeInfo::SharedRuntimeInfo()->stop_acc();
    engine::Device::setAccelerometerEnabled(false);
    DropAccelerationListener();
}

void KVGameMenu::item_trigger_on_enter(BaseState*) {
    // The skin change is requested before OnItemPlay, so the play starts with the armature already
    // refreshed.
    SendItemEvent(kItemEventRefreshAniBone);
    if (current_item_) current_item_->OnItemPlay(this);
}

void KVGameMenu::item_trigger_on_exit(BaseState*) {}
void KVGameMenu::item_drag_target_on_enter(BaseState*) {}
void KVGameMenu::item_drag_target_on_exit(BaseState*) {}

// ---- touches ----

void KVGameMenu::item_touch_begin(int) {
    // The event is bound in control and operation only. In operation a touch can do no more than
    // re-trigger the waiting item; picking up an item happens in control alone.
    const int state = ItemState();
    if (state == kItemStateOperation) {
        // The item waiting on its target is touched again.
        if (current_item_ && current_item_->item_type() == touched_item_type_) SendItemEvent(kItemEventTurnTrigger);
        return;
    }
    if (state != kItemStateControl) return;

    // The previous item is sent home before another takes its place. Its actions are stopped
    // first, because a move still running would pull it away from the initial position again, and
    // the rotation is cleared because an action stopped midway can leave the widget tilted.
    if (current_item_) {
        if (engine::ui::Widget* w = current_item_->item_ui()) w->stopAllActions();
        current_item_->GoInitialPos();
        if (engine::ui::Widget* w = current_item_->item_ui()) w->setRotation(0);
    }
    GameItemWidget& touched = item(touched_item_type_);
    // item() answers an unknown type with the spare, so comparing addresses detects it. Both the
    // item and the lock are cleared, otherwise the one-item lock would stay on a type that does
    // not exist.
    if (&touched == &spare_item_) {  // not one of the 63 (logged by item)
        current_item_ = nullptr;
        touched_item_type_ = kGameItemNone;
        return;
    }
    current_item_ = &touched;

    // Items that open the variant list skip the ordering check and the pick-up effects, as they
    // are not dragged. For the others a refusal by CheckItemLimit frees the touch lock but leaves
    // the item as current_item_, so a set current item does not prove that a touch was accepted.
    if (!current_item_->HasEvent(kItemEventSubMenu)) {
        if (!CheckItemLimit(touched_item_type_)) {
            touched_item_type_ = kGameItemNone;
            return;
        }
        current_item_->OnItemTouch(this);
        current_item_->OnTouchChangeItem(current_change_graphics_item_index_);
        current_item_->TouchDrawBegin();
        if (KVMenuFrame* frame = menu_frame(__func__)) frame->FadeOutBg();
    }
    SendItemEvent(kItemEventPlateIn);
    // A list still fading in stays open.
    if (submenu_panel_ && submenu_panel_->isVisible() && submenu_panel_->getOpacity() == 255) FadeOutSubMenu();
}

// Follows the finger according to the machine's state. A locked item is ignored entirely, which
// keeps it in place even when move events still arrive.
void KVGameMenu::item_touch_move(int) {
    GameItemWidget* it = current_item_;
    if (!it || it->is_lock()) return;
    switch (ItemState()) {
        case kItemStateControl:
            it->TouchMove();
            it->CheckAppearMonster();
            // Reaching a target changes the state at once. The operation flag is tested first, so
            // an item with both flags settles on its target instead of triggering under the
            // finger; an item with neither stays in control and goes on following.
            if (it->CheckTrigger(true) != kMonsterNone) {
                if (it->HasEvent(kItemEventTurnOperation))
                    SendItemEvent(kItemEventTurnOperation);
                else if (it->HasEvent(kItemEventTurnTrigger))
                    SendItemEvent(kItemEventTurnTrigger);
            }
            break;
        case kItemStateOperation: break;
        case kItemStateTrigger:
            if (it->HasEvent(kItemEventTurnOperation)) return;  // it stays on its target
            it->TouchMove();
            it->CheckAppearMonster();
            // The item has slid off the target it was working on, or onto another one, so the
            // running hit is ended. As long as the same target is found the hit goes on.
            if (it->CheckTrigger(false) != it->current_trigger_monster_type()) it->HitEnd();
            break;
        case kItemStateDragTarget:
            it->TouchMove();
            // Sent on each move while dragging a target. No trigger check is made in this state,
            // so moving away from the target does not end the hit here.
            SendItemEvent(kItemEventTakeInPalette);
            break;
        default:
            it->TouchMove();
            it->CheckAppearMonster();
            break;
    }
    it->TouchDrawMove();
}

// Decides what a lifted finger means. A waiting item stays on its target, a take-away item first
// slides off, a tap item finishes on the spot, and the rest travel home and release the lock on
// arrival.
void KVGameMenu::item_touch_end(int) {
    GameItemWidget* it = current_item_;
    if (!it) {
        // Nothing else would release the lock.
        touched_item_type_ = kGameItemNone;
        CheckCurProgressIndex();
        return;
    }
    // Read once, before the calls below. HitEnd and the events sent later may change the machine's
    // state, while the decisions here depend on the state in which the finger was lifted.
    const int state = ItemState();
    if (state == kItemStateOperation) {
        touched_item_type_ = kGameItemNone;  // the item stays on its target
        return;
    }
    // An item that settles on its target is not sent home by the release. Its way on is the
    // hit-complete event, which leads either back to operation or home.
    if (state == kItemStateTrigger && it->HasEvent(kItemEventTurnOperation)) return;
    if (state == kItemStateDragTarget && it->HasEvent(kItemEventTakeAway)) {
        SendItemEvent(kItemEventTakeAway);
        return;
    }
    if (it->HasEvent(kItemEventClickDirectTrigger)) {
        item_touch_end_complete();
    } else {
        // The completion hangs on the end of the trip, so the touch lock holds until the item is
        // home and a second item cannot be picked up meanwhile.
        it->TurnInitialPos(MenuCall(this, &KVGameMenu::item_touch_end_complete));
        it->HitEnd();
        SendItemEvent(kItemEventPaletteOut);
        // Control has no handler for the turn to itself, so the event is sent only from another
        // state.
        if (state != kItemStateControl) SendItemEvent(kItemEventTurnControl);
        item_used_get_star();
    }
    it->ChangeItem();
    it->TriggerEnd();
    it->TouchDrawEnd();
}

// ---- turns ----

void KVGameMenu::item_turn_control(int) { GoItemState(kItemStateControl); }
void KVGameMenu::item_turn_trigger(int) { GoItemState(kItemStateTrigger); }
void KVGameMenu::item_turn_drag_target(int) { GoItemState(kItemStateDragTarget); }

void KVGameMenu::item_turn_operation(int) {
    if (current_item_) {
        // The item is placed on the target and triggered while the machine is still in the old
        // state. The change comes last, because entering operation immediately arms the shake for
        // the item that is now in place.
        current_item_->MoveTarget(current_item_->current_trigger_monster_type());
        current_item_->OnItemTrigger(this);
    }
    SendItemEvent(kItemEventRefreshAniBone);
    GoItemState(kItemStateOperation);
}

// ---- the item logic events, each for items with the flag of its number ----

void KVGameMenu::item_logic_refresh_ani_bone(int) {
    if (CurrentItemHas(kItemEventRefreshAniBone)) current_item_->AniSkinChange();
}

void KVGameMenu::item_logic_plate_in(int) {
    if (CurrentItemHas(kItemEventPlateIn)) game_content(__func__);
}

void KVGameMenu::item_logic_platte_out(int) {
    if (!CurrentItemHas(kItemEventPaletteOut)) return;
    const EGameMonsterType t = current_item_->current_trigger_monster_type();
    // The current trigger target need not be one of this item's own, for instance when nothing was
    // hit, so it is checked before its widget is looked up and its armature shown again.
    if (!current_item_->HasTarget(t)) return;
    if (GameMonsterWidget* target = current_item_->monster_widget(t)) target->SetAniVisible(true);
}

void KVGameMenu::item_logic_take_in_platte(int) {
    if (CurrentItemHas(kItemEventTakeInPalette)) game_content(__func__);
}

void KVGameMenu::item_logic_take_away(int) {
    if (!CurrentItemHas(kItemEventTakeAway)) return;
    engine::ui::Widget* w = current_item_->item_ui();
    if (!w) return;
    // Straight down from where the item is now, to 300 below its home height: with a home y of 200
    // it ends at -100, whatever height it was released at. Only x is taken from the current
    // position.
    const Vec2 to(w->getPositionX(), current_item_->initial_pos().y - 300.0f);
    current_item_->TurnPos(to, MenuCall(this, &KVGameMenu::item_logic_take_away_complete));
}

void KVGameMenu::item_logic_take_away_complete() {
    // The item may have been dropped while the slide ran. Otherwise the hit counts only now, at
    // the end of the slide, and then takes the same path as any other finished hit.
    if (!current_item_) return;
    current_item_->HitStart();
    SendItemEvent(kItemEventHitTargetComplete);
}

// ---- the shake ----

void KVGameMenu::item_shake_device(int) {
    if (!CurrentItemHas(kItemEventShakeDevice)) return;
    engine::ui::Widget* node = current_item_->item_ui();
    engine::EventDispatcher* events = engine::Director::getInstance()->events();
    // Switched on before the checks below. If they fail, the exit of the operation state still
    // switches it off, since it goes by the item's shake flag as well as by the listener.
    engine::Device::setAccelerometerEnabled(true);
    DropAccelerationListener();  // one listener at a time
    if (!node || !events) return;
    // The listener captures nothing and works through shared objects only, so it holds no pointer
    // to the menu. Each sample is fed to use_acc before is_shake judges it, and a shake has the
    // same effect as touching the waiting item again.
    acceleration_listener_ = engine::AccelListener::create([](const engine::Acceleration& a, engine::Event*) {
        KVRuntimeInfo* runtime = KVRuntimeInfo::SharedRuntimeInfo();
        runtime->use_acc(&a);
        if (runtime->is_shake(&a)) SendItemEvent(kItemEventTurnTrigger);
    });
    // Tied to the item's widget in the scene graph. The field only remembers the listener so that
    // it can be removed later.
    events->addWithSceneGraphPriority(acceleration_listener_, node);
}

void KVGameMenu::DropAccelerationListener() {
    if (!acceleration_listener_) return;
    if (engine::EventDispatcher* events = engine::Director::getInstance()->events())
        events->remove(acceleration_listener_);
    // Forgotten even when there is no dispatcher to remove it from, so a later call does not work
    // on a stale pointer.
    acceleration_listener_ = nullptr;
}

// ---- use ----

void KVGameMenu::menu_item_use_complete(int) {
    switch (GameState()) {
        case kGameStateSpa: is_menu_spa_clear(); break;
        case kGameStateDressup: is_menu_dressup_clear(); break;
        case kGameStateMakeover: is_menu_makeover_clear(); break;
        default: break;
    }
}

bool KVGameMenu::is_menu_spa_clear() { return false; }
bool KVGameMenu::is_menu_dressup_clear() { return false; }
bool KVGameMenu::is_menu_makeover_clear() { return false; }

// ---- the direct trigger ----

GameItemWidget* KVGameMenu::PartnerItem(GameItemWidget* it) {
    if (!it || !it->HasEvent(kItemEventPartnerItem) || !it->static_item()) return nullptr;
    // The parameter counts from 1: a value of 5 names items_[4], and 0 becomes -1 and yields null.
    // The size test also covers a call made before the items exist.
    const int type = it->static_item()->GetEventParm(kItemEventPartnerItem, kProcessParm1) - 1;
    if (type < 0 || type >= kGameItemCount || static_cast<std::size_t>(type) >= items_.size()) return nullptr;
    return &items_[static_cast<std::size_t>(type)];
}

void KVGameMenu::item_click_direct_trigger(int) {
    GameItemWidget* it = current_item_;
    if (!it) return;
    StaticItem* record = it->static_item();
    // Two kinds of variant arrive here: one changes the picture of a target on the character, the
    // other re-skins another item in the menu. Only the first kind has a place to fly to.
    const bool onTarget = it->HasEvent(kItemEventSubMenuGraphics);
    const bool variant = onTarget || it->HasEvent(kItemEventChangeItem);
    // The variant items carry no tap row, yet their list locks the menu and sends this event:
    // refusing them would leave the menu locked for good.
    if (!variant && !it->HasEvent(kItemEventClickDirectTrigger)) return;
    if (!variant) {
        // Tap: every target at once.
        RockNode(it->item_ui(), 4.0f, false, 0.1f);
        // Target ids count from 1, so an id of 3 means target type 2. HitStart works on the
        // current trigger target, which is why it is set anew in each round; afterwards the last
        // target stays current. A target that may not appear yet is still hit.
        for (int i = 0; record && i < record->target_size(); ++i) {
            const EGameMonsterType t = static_cast<EGameMonsterType>(record->target_cls_id(i) - 1);
            it->set_current_trigger_monster_type(t);
            GameMonsterWidget* target = it->monster_widget(t);
            if (target && target->IsMonsterCanAppear()) target->OnAppear(it);
            it->HitStart();
        }
        it->ClearOverlayGraphics();
        // The touch lock stays on during this half second, as the completion is what clears it.
        Later(0.5f, [](KVGameMenu* m) { m->item_click_direct_trigger_complete(); });
        return;
    }

    // A variant chosen in the sub-menu.
    if (onTarget && record && record->target_size() > 0)
        it->set_current_trigger_monster_type(
            static_cast<EGameMonsterType>(record->target_cls_id(record->target_size() - 1) - 1));
    KV_ASSERT(root_ != nullptr, "");
    // The previous flight's holder goes only now, together with whatever is left in it. This keeps
    // a single holder under the tag.
    if (root_) root_->removeChildByTag(kFlightHolderTag);
    engine::ui::ImageView* cell = GetCurSubItem(current_sub_item_);

    // Undressing has no flight and does not reach the common completion, so the touch lock and the
    // menu, locked by the list, are released right here. The item is not marked used.
    if (current_sub_item_ == -1) {  // the "none" cell
        NodeCute(cell, nullptr);
        it->DressDown();
        if (GameItemWidget* partner = PartnerItem(it)) partner->DressDown();
        touched_item_type_ = kGameItemNone;
        UnlockMenu();
        return;
    }
    if (!cell || !root_) {
        KV_ASSERT(false, "");
        // The completion is called even without a flight, because it clears the touch lock and,
        // for sub-menu items, leads to the menu being unlocked. Each early exit below does the
        // same.
        item_click_direct_trigger_complete();
        return;
    }
    // The same 100 downward shift is applied to the start, the end and the sparkles, so they stay
    // aligned with each other. Change it in all of them or in none.
    const Vec2 start = Centre(cell) - Vec2(0, 100);
    engine::Node* holder = engine::Node::create();
    root_->addChild(holder, kFlightHolderZ, kFlightHolderTag);

    if (!onTarget) {  // a re-skin of another item does not fly
        item_click_direct_trigger_complete();
        return;
    }
    const EGameMonsterType t = it->current_trigger_monster_type();
    engine::ui::ImageView* img = it->monster_img(t);
    KV_ASSERT(img != nullptr, "");
    // Hair and eyes are applied at once, without a flying copy. The holder then stays empty and
    // there is nothing to fade out later.
    if (!img || IsOneOf(t, {kMonsterMakeoverHair, kMonsterMakeoverEyes})) {
        item_click_direct_trigger_complete();
        return;
    }
    Vec2 end = Centre(img) - Vec2(0, 100);
    // Earrings land to the right of the picture's centre: at a width of 200 and a scale of 0.5 the
    // end moves by 0.4 * 100 = 40.
    if (IsOneOf(t, {kMonsterMakeoverEarrings, kMonsterDressEarrings}))
        end.x += 0.4f * img->getContentSize().width * img->getScaleX();
    engine::ui::Widget* copied = cell->clone();
    engine::ui::ImageView* copy = dynamic_cast<engine::ui::ImageView*>(copied);
    KV_ASSERT(copy != nullptr, "");
    if (!copy) {
        item_click_direct_trigger_complete();
        return;
    }
    holder->addChild(copy);
    // The copy must not take touches on its way, and it has to be seen whatever state the cell was
    // in when it was cloned.
    copy->setTouchEnabled(false);
    copy->setVisible(true);
    copy->setOpacity(255);
    copy->setPosition(start);
    // Flight and fade run together for 0.5 s. The completion is last in the sequence, so the
    // character is dressed when the copy arrives and not when the cell is tapped.
    copy->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::Ease::create(engine::EaseKind::ExpoIn, engine::MoveTo::create(0.5f, end)),
                                engine::FadeTo::create(0.5f, 100)}),
         MenuCall(this, &KVGameMenu::item_click_direct_trigger_complete)}));
}

// Common end of the tap and variant paths. It can run half a second after it was scheduled, so the
// item may be gone by then; the lock is released in that case too.
void KVGameMenu::item_click_direct_trigger_complete() {
    GameItemWidget* it = current_item_;
    if (!it) {
        touched_item_type_ = kGameItemNone;
        CheckCurProgressIndex();
        return;
    }
    if (it->HasEvent(kItemEventSubMenu)) ShowVariantApplied(it);
    it->DressUp(current_sub_item_);
    if (GameItemWidget* partner = PartnerItem(it)) partner->DressUp(current_sub_item_);
    // Marked used before the step is re-checked, so that the check already counts this item.
    item_used_get_star();
    touched_item_type_ = kGameItemNone;
    CheckCurProgressIndex();
}

// Every branch has to end in UnlockMenu, directly or through a delayed call, because the list
// locked the menu when the cell was chosen. Keep this in mind when adding a case.
void KVGameMenu::ShowVariantApplied(GameItemWidget* it) {
    NodeCute(GetCurSubItem(current_sub_item_), nullptr);
    if (root_) {
        // Only the copies inside fade out. The holder itself stays on the root until the next
        // variant is chosen.
        if (engine::Node* holder = root_->getChildByTag(kFlightHolderTag)) {
            for (engine::Node* child : holder->children()) FadeOutNode(child, 0.2f, nullptr, true);
        }
    }
    bool sparkle = false;
    Vec2 p;
    if (it->HasEvent(kItemEventSubMenuGraphics)) {
        const EGameMonsterType t = it->current_trigger_monster_type();
        engine::ui::ImageView* img = it->monster_img(t);
        KV_ASSERT(img != nullptr, "");
        if (!img) {
            UnlockMenu();
        } else {
            // These large parts get no squash, so the menu is free at once. For the others
            // UnlockMenu is handed to the squash.
            if (IsOneOf(t, {kMonsterMakeoverEyes, kMonsterMakeoverHair, kMonsterMakeoverClothes, kMonsterDressClothes}))
                UnlockMenu();
            else
                NodeCuteLightly(img, &KVGameMenu::UnlockMenu);
            const float w = img->getContentSize().width * img->getScaleX();
            p = Centre(img) + Vec2(0, -100);
            // Offsets from the centre, which already include the shift of -100: hair sparkles at
            // (-40, +120), clothes at the centre itself. Eyes and earrings use two sparkles: with
            // w = 200 the first is at x -70 and the second 0.8 * 200 = 160 further right, at +90.
            if (t == kMonsterMakeoverHair) {
                p += Vec2(-40, 220);
            } else if (IsOneOf(t, {kMonsterMakeoverClothes, kMonsterDressClothes})) {
                p += Vec2(0, 100);
            } else if (IsOneOf(t, {kMonsterMakeoverEyes, kMonsterMakeoverEarrings, kMonsterDressEarrings})) {
                p += Vec2(10 - 0.4f * w, 0);
                if (sparkle_armature_2_) {
                    sparkle_armature_2_->setPosition(Vec2(p.x + 0.8f * w, p.y));
                    PlayAnimation(sparkle_armature_2_, kAniSparkle);
                }
            }
            sparkle = true;
        }
        Later(0.5f, [](KVGameMenu*) { KVRuntimeInfo::SharedRuntimeInfo()->PlayRoleMood(); });
    } else {
        // Counted from 1 like the partner row. A missing record gives -1, which fails the range
        // test and only unlocks the menu.
        const int type = it->static_item() ? it->static_item()->GetEventParm(kItemEventChangeItem, kProcessParm1) - 1 : -1;
        engine::ui::Widget* w = nullptr;
        if (type >= 0 && type < kGameItemCount && static_cast<std::size_t>(type) < items_.size())
            w = items_[static_cast<std::size_t>(type)].item_ui();
        if (!w) {
            UnlockMenu();
        } else {
            GameItemWidget* other = &items_[static_cast<std::size_t>(type)];
            const engine::Size s = w->getContentSize();
            // Near the top left corner, 20 inside it, then lowered by 100: for a widget of 120 by
            // 120 with a centred anchor this is (-40, -60) from its centre.
            p = Centre(w) + Vec2(0, -100) + Vec2(-s.width / 2, s.height / 2) + Vec2(20, -20);
            other->ItemShowImg();
            NodeRotate3D(w, 0.5f, 1, 0.0f);
            // The fulfilled mark is hidden for the 0.5 s spin. The delayed call sets the rotation
            // back to exactly zero, shows the mark again only if the item is still fulfilled, and
            // then unlocks the menu. Its pointer to the item relies on items_ not being resized.
            other->HideItemFulfil();
            Later(0.5f, [other](KVGameMenu* m) {
                if (engine::ui::Widget* pic = other->item_ui()) pic->setRotation3D(engine::Vec3(0, 0, 0));
                if (other->CheckItemFulfil()) other->ShowItemFulfil();
                m->UnlockMenu();
            });
            sparkle = true;
        }
    }
    if (sparkle && sparkle_armature_1_) {
        sparkle_armature_1_->setPosition(p);
        PlayAnimation(sparkle_armature_1_, kAniSparkle);
    }
    KV::shareSound()->playSound(kAudioSubItemApplied, false);
}

// ---- the end of a hit ----

void KVGameMenu::item_hit_target_complete(int) {
    GameItemWidget* it = current_item_;
    if (!it) return;
    // Such an item jumps home without a trip, so there is no arrival to wait for. One that is also
    // hidden after use gets no completion, state change or used mark from this handler.
    if (it->HasEvent(kItemEventReturnAfterUse)) {
        it->GoInitialPos();
        if (it->HasEvent(kItemEventHideAfterUse)) return;
        item_touch_end_complete();
        SendItemEvent(kItemEventTurnControl);
        item_used_get_star();
        it->TriggerEnd();
        return;
    }
    // Once one of these has changed the state, the later ones reach no state handler.
    SendItemEvent(kItemEventHitComplete2Operation);
    // The order is a priority: an item flagged for several outcomes gets operation first, then the
    // return home, then going on under the finger.
    SendItemEvent(kItemEventHitComplete2ControlBegin);
    SendItemEvent(kItemEventHitComplete2ControlMove);
}

void KVGameMenu::item_hit_compelet_2_operation(int) {
    if (!CurrentItemHas(kItemEventHitComplete2Operation)) return;
    GameMonsterWidget* target = current_item_->monster_widget(current_item_->current_trigger_monster_type());
    // A target that still needs hits keeps the item in operation, waiting for the next touch or
    // shake. A missing target or missing info counts as done, so the item goes home instead of
    // waiting for something that cannot finish.
    const bool needsHits = target && target->monster_info() && !target->monster_info()->IsTriggerDone();
    if (needsHits) {
        SendItemEvent(kItemEventTurnOperation);
        return;
    }
    // The machine is back in control before the trip home starts, yet the touch lock is cleared
    // only on arrival.
    SendItemEvent(kItemEventTurnControl);
    current_item_->TurnInitialPos(MenuCall(this, &KVGameMenu::item_touch_end_complete));
}

// The item goes home after the hit and has to be picked up again for the next target.
void KVGameMenu::item_hit_complete_2_control_begin(int) {
    if (!CurrentItemHas(kItemEventHitComplete2ControlBegin)) return;
    SendItemEvent(kItemEventTurnControl);
    current_item_->TurnInitialPos(MenuCall(this, &KVGameMenu::item_touch_end_complete));
}

// Here the item stays under the finger. Back in control, the next move looks for a target again,
// so one drag can serve several targets in a row.
void KVGameMenu::item_hit_complete_2_control_move(int) {
    if (CurrentItemHas(kItemEventHitComplete2ControlMove)) SendItemEvent(kItemEventTurnControl);
}
