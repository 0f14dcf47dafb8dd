/*
 * Runs one target of the play scene: it ties a picture, a table row, the player's hit count and an
 * optional armature to a state machine. Items ask through OnAppear and OnHit, which check the
 * target and then send an event to that machine. Frame events of the armature come back through
 * AnimationFrameEventListener, which counts the hit and sends the target to gone or idle. Init has
 * to bind the picture first, because most operations do nothing on an unbound target. Hit count
 * and item trigger lists are kept in step: a used-up target is taken off the items, and Reset or a
 * new appearance puts it back.
 */
#include "KVScene/KVPlay/GameMonsterWidget.h"

#include <cstdlib>

#include "FSM/Fsm.h"
#include "FSM/FsmScheduler.h"
#include "FSM/NativeState.h"
#include "KV.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVMonsterInfo.h"
#include "KVData/KVMonsterList.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/anim/Armature.h"
#include "engine/base/Random.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"
// Last: it sets the path this unit logs under.
#include "KVScene/KVPlay/GameMonsterWidgetPrivate.h"

using engine::Vec2;
using namespace monster_detail;

namespace {
constexpr int kHitEffectAniId = 298;  // kAniHitEffect
// PlayHitEffect finds its effect again by this tag, so one armature under the menu root serves all
// targets.
constexpr int kHitEffectTag = 20000;
constexpr int kHitEffectZOrder = 100;
constexpr int kItemTipTag = 10000;

// Resource type 1 is a sprite frame; every other value is loaded as a file of its own.
engine::ui::TextureKind KindOf(int res_type) {
    return res_type == 1 ? engine::ui::TextureKind::Frame : engine::ui::TextureKind::File;
}

// An id of -1 means no sound.
void PlaySoundId(int id) {
    if (id == -1) return;
    if (KVSoundManage* sound = KV::shareSound()) sound->playSound(static_cast<EAudioId>(id), false);
}
}  // namespace

// ---- construction ----

GameMonsterWidget::GameMonsterWidget() = default;

// The copy starts without a machine, so its state id reads -1 and SendEvent and GoState do nothing
// until one is registered for it.
GameMonsterWidget::GameMonsterWidget(const GameMonsterWidget& other)
    : engine::Ref(other),
      initial_pos_(other.initial_pos_),
      initial_scale_(other.initial_scale_),
      monster_type_(other.monster_type_),
      ui_monster_(other.ui_monster_),
      monster_info_(other.monster_info_),
      armature_(other.armature_),
      monster_fsm_(nullptr),
      contact_items_(other.contact_items_),
      is_draw_(other.is_draw_),
      is_brush_(other.is_brush_),
      draw_touch_last_pos_(other.draw_touch_last_pos_),
      action_elapsed_(other.action_elapsed_),
      is_move_pause_(other.is_move_pause_),
      is_ani_started_(other.is_ani_started_),
      current_ani_(other.current_ani_),
      last_item_(other.last_item_),
      graphics_board_(other.graphics_board_),
      overlay_graphics_board_(other.overlay_graphics_board_),
      graphics_pass_infos_(other.graphics_pass_infos_) {
    // The machine calls the original's address: sharing it would let this copy remove it.
    MONSTER_ASSERT(other.monster_fsm_ == nullptr, "GameMonsterWidget: a bound target is copied");
}

// The listener and the machine can both call back into this object, so both are cut off before its
// members go away.
GameMonsterWidget::~GameMonsterWidget() {
    DetachFrameListener();
    dispose_monster_fsm();
}

// Prefers the row held by the player's info and falls back to the table, which makes the row
// available before binding too. Types count from 0 and table ids from 1, so type 4 reads row 5.
StaticMonster* GameMonsterWidget::static_monster() const {
    if (monster_info_ && monster_info_->static_monster()) return monster_info_->static_monster();
    if (monster_type_ == kMonsterNone) return nullptr;
    return KVStaticMonsterTbl::SharedStaticMonsterTbl()->static_monster(monster_type_ + 1);
}

bool GameMonsterWidget::HasEvent(EGameMonsterFsmEventId id) const {
    StaticMonster* row = static_monster();
    return row && row->ExistEventId(id);
}

// Gives -1 without a row. The callers here test HasEvent first, which already proves that the row
// exists.
int GameMonsterWidget::EventParm(EGameMonsterFsmEventId id, int k) const {
    StaticMonster* row = static_monster();
    return row ? row->GetEventParm(id, static_cast<EGameProcessParmIndex>(k)) : -1;
}

// 0 stands for "no animation", whether the row is missing, the slot lies past the list or the
// entry itself is zero.
int GameMonsterWidget::AniId(EMonsterAniType slot) const {
    StaticMonster* row = static_monster();
    if (!row) return 0;
    const std::vector<int>& ids = row->ani_ids();
    return slot >= 0 && slot < static_cast<int>(ids.size()) ? ids[slot] : 0;
}

int GameMonsterWidget::current_state_id() const { return monster_fsm_ ? monster_fsm_->current_state_id() : -1; }

void GameMonsterWidget::SendEvent(int event_id) {
    if (monster_fsm_) monster_fsm_->HandleEvent(event_id);
}

// Puts the machine straight into a state, where SendEvent leaves the choice of the next state to
// the machine.
void GameMonsterWidget::GoState(int state_id) {
    if (monster_fsm_) monster_fsm_->GoState(kStateIdRoot, state_id);
}

// ---- binding and reset ----

void GameMonsterWidget::Init(KVLayoutLogic* logic, EGameMonsterType type, engine::ui::Widget* image, bool remember) {
    // Set before the null check, so even a target left without a picture can still find its table
    // row by type.
    monster_type_ = type;
    if (!image) return;  // left unbound: no machine, no boards; the play area logs the missing image
    ui_monster_ = image;
    monster_info_ = KVUserInfo::SharedUserInfo()->GetMonsterList()->monster(type);
    MONSTER_ASSERT(monster_info_ != nullptr, "");

    StaticMonster* row = static_monster();
    if (row && logic) {
        // Only the first non-zero id builds an armature: for 0, 0, 12, 15 it is made from 12. An
        // id missing from the animation table also ends the search, and later ids are not tried.
        for (int id : row->ani_ids()) {
            if (id == 0) continue;
            if (!KVAniTbl::SharedAniTbl()->ani(id)) {
                MONSTER_ASSERT(false, "");
                break;
            }
            engine::Armature* armature = logic->AddAnimation(id, image->getParent(), image->getPosition());
            MONSTER_ASSERT(armature != nullptr, "");
            if (armature) {
                // The armature shares the picture's parent, position and z order, so either can
                // stand in for the other on screen.
                armature_ = armature;
                armature->setLocalZOrder(image->getLocalZOrder());
            }
            break;
        }
    }
    // These values are what Reset returns to; without the flag the earlier ones stay in force.
    if (remember) {
        initial_pos_ = image->getPosition();
        initial_scale_ = image->getScale();
    }
    InitGraphics();
    // Picture, info and armature are set by now, so the machine's states find them in place when
    // it is registered and activated.
    regist_monster_fsm();
    if (monster_fsm_) monster_fsm_->set_active(true);
    monster_paopao_init(logic);
}

void GameMonsterWidget::Reset() {
    if (!is_bound()) return;
    // Must come before the values are restored, or a fade or move still running would overwrite
    // them on the next frame.
    ui_monster_->stopAllActions();
    ui_monster_->setOpacity(255);
    ui_monster_->setPosition(initial_pos_);
    ui_monster_->setScale(initial_scale_);
    ui_monster_->setVisible(true);
    if (armature_) {
        armature_->setPosition(initial_pos_);
        armature_->setScale(initial_scale_);
        armature_->setOpacity(255);
        armature_->setVisible(false);
        armature_->setLocalZOrder(ui_monster_->getLocalZOrder());
    }
    is_ani_started_ = false;

    if (monster_fsm_) monster_fsm_->set_active(true);
    // Every target passes through ready. One that an item or another target must reveal stays
    // there, hidden; the others go on to idle at once.
    GoState(kMonsterStateReady);
    if (HasEvent(kMonsterEventItemCauseAppear) || HasEvent(kMonsterEventMonsterCauseAppear)) {
        ui_monster_->setVisible(false);
    } else {
        GoState(kMonsterStateIdle);
    }
    // Has to follow the full opacity set above. The target is then invisible to the player but
    // still counts as shown and active.
    if (HasEvent(kMonsterEventStartTransparent)) ui_monster_->setOpacity(0);
    // With an idle animation the armature takes the picture's place on screen.
    if (AniId(kMonsterAniIdle) != 0) {
        ui_monster_->setVisible(false);
        SetAniVisible(true);
        StartAni(kMonsterAniIdle);
    }
    // The count is cleared before the items get the target back, so that they receive it with its
    // hits restored.
    if (monster_info_) monster_info_->Reset();
    MenuResetItemTrigger(monster_type_);
    ClearBoardDelay();
    // Comes last because it overrides each hiding done above, including the one for an idle
    // animation.
    if (HasEvent(kMonsterEventShowAtReady)) ui_monster_->setVisible(true);
}

// ---- appearance ----

bool GameMonsterWidget::IsMonsterCanAppear() {
    if (!HasEvent(kMonsterEventItemCauseAppear)) return false;
    const int state = current_state_id();
    // A target waiting in ready can be revealed once; one with the reappear row can also be
    // revealed again while it is idle.
    return state == kMonsterStateReady || (state == kMonsterStateIdle && HasEvent(kMonsterEventReappear));
}

// The item is remembered even when the request is refused, and OnTriggerEndEvent later looks at
// it. True means that the appear event was sent, not that the appearance has ended.
bool GameMonsterWidget::OnAppear(GameItemWidget* item) {
    last_item_ = item;
    if (!is_bound() || !IsMonsterCanAppear()) return false;
    SendEvent(kMonsterEventItemCauseAppear);
    return true;
}

bool GameMonsterWidget::IsItemAppearMonster(int item_cls_id) {
    StaticMonster* row = static_monster();
    return row && row->ExistEventParm(kMonsterEventItemCauseAppear, kProcessParm1, item_cls_id);
}

bool GameMonsterWidget::IsMonsterActive() {
    const int state = current_state_id();
    return state == kMonsterStateIdle || state == kMonsterStateAction || state == kMonsterStateHit;
}

// Looks at the hit count, not at the state: when a hit counts at its start, this can be true while
// the machine is still in the hit state. Without player info the answer is false.
bool GameMonsterWidget::IsMonsterDeath() { return monster_info_ && monster_info_->IsTriggerDone(); }

void GameMonsterWidget::monster_appear() {
    if (!is_bound()) return;
    // A target that appears again starts with its full number of hits, and the items that lost it
    // when it was used up may trigger it again.
    if (monster_info_) monster_info_->Reset();
    MenuResetItemTrigger(monster_type_);
    if (AniId(kMonsterAniAppear) == 0) {
        ui_monster_->setVisible(true);
        SetAniVisible(false);
        if (KVLayoutLogic* menu = MenuLogic()) menu->FadeInNode(ui_monster_, true, 0.4f, nullptr, true);
    } else if (current_ani_ != kMonsterAniAppear) {
        // Reached only if the appear animation is not already the current one, so a repeated call
        // does not start it over.
        ui_monster_->setVisible(false);
        SetAniVisible(true);
        StartAni(kMonsterAniAppear);
    }
    if (StaticMonster* row = static_monster()) PlaySoundId(row->sound_id(kMonsterSoundAppear));
    if (HasEvent(kMonsterEventAutoHit)) {
        if (KVLayoutLogic* menu = MenuLogic()) {
            // Found again by type when it runs: the delay outlives resets, and may outlive the play area.
            const EGameMonsterType type = monster_type_;
            menu->DelayTimeFunc(static_cast<float>(EventParm(kMonsterEventAutoHit, 1)),
                                engine::Call::create([type] {
                                    if (GameMonsterWidget* m = FindMonster(type)) m->monster_auto_hit();
                                }));
        }
    }
    SendEvent(kMonsterEventCauseMonsterDisappear);
    monster_turn_state_after_appear();
}

// Sends the hit event directly and so skips the checks of OnHit; no item takes part.
void GameMonsterWidget::monster_auto_hit() { SendEvent(kMonsterEventTurnHit); }

void GameMonsterWidget::monster_turn_state_after_appear() { SendEvent(kMonsterEventTurnIdle); }

// ---- hits ----

bool GameMonsterWidget::OnHit(GameItemWidget* item) {
    last_item_ = item;
    if (!item) {
        MONSTER_ASSERT(false, "");
        return false;
    }
    if (!is_bound()) return false;
    // An item whose job is to reveal this target never hits it as well.
    if (IsItemAppearMonster(ItemClsId(item))) return false;
    if (!monster_info_ || monster_info_->IsTriggerDone()) return false;
    const int state = current_state_id();
    // A target with the hold row accepts a hit in whatever state it is, so an item held on it can
    // go on hitting. Others must be idle or in action. On a refusal GameItemWidget::HitStart sends
    // the item machine event 3.
    if (state == kMonsterStateIdle || state == kMonsterStateAction || HasEvent(kMonsterEventHoldHit)) {
        SendEvent(kMonsterEventTurnHit);
        return true;
    }
    return false;
}

// The order matters: the hit is counted first, so that OnHitEachEnd sees the new count and takes
// the target off the items on the very hit that uses it up.
void GameMonsterWidget::CountHit(bool complete) {
    if (monster_info_) monster_info_->TriggerOnce();
    OnHitEachEnd();
    if (complete) TurnItemHitComplete();
}

void GameMonsterWidget::OnHitEachEnd() {
    if (monster_info_ && monster_info_->IsTriggerDone()) MenuRemoveItemTrigger(monster_type_);
}

void GameMonsterWidget::TurnItemHitComplete() {
    // Makes this target the item's current one before the item machine handles the event, so its
    // handlers work on the target that was really hit.
    if (GameItemWidget* item = CurrentItem()) ItemSetTriggerTarget(item, monster_type_);
    // An automatic hit does not come from an item, so the item machine is not told.
    if (!HasEvent(kMonsterEventAutoHit)) {
        if (Fsm* item_fsm = KVRuntimeInfo::SharedRuntimeInfo()->item_fsm())
            item_fsm->HandleEvent(kItemEventHitTargetComplete);
    }
}

// Parameter 1 of the hit process says when a hit counts: 0 at its start, here, and 1 at its end,
// in ItemHitAtEndTime. The two tests exclude each other, so one hit is not counted twice.
void GameMonsterWidget::ItemHitAtStartTime() {
    StaticMonster* row = static_monster();
    if (row && row->hit_process_parm(kProcessParm1) == 0.0f) CountHit(true);
}

void GameMonsterWidget::ItemHitAtEndTime() {
    StaticMonster* row = static_monster();
    if (row && row->hit_process_parm(kProcessParm1) == 1.0f) CountHit(true);
    // Chosen after the count above: if this was the last hit needed, IsTriggerDone is already true
    // and the target goes to gone, otherwise back to idle.
    SendEvent(monster_info_ && monster_info_->IsTriggerDone() ? kMonsterEventTurnGone : kMonsterEventTurnIdle);
}

void GameMonsterWidget::ItemHitOnStop() {
    std::set<const GameMonsterWidget*> visited;
    ItemHitOnStop(visited);
}

// Parameter 2 may name a further target to stop, as a table id counted from 1, so 12 means type
// 11. The visited set ends loops: if A names B and B names A, B finds A already visited and stops
// there.
void GameMonsterWidget::ItemHitOnStop(std::set<const GameMonsterWidget*>& visited) {
    if (!is_bound() || !HasEvent(kMonsterEventHoldHit)) return;
    visited.insert(this);
    StaticMonster* row = static_monster();
    if (row && row->hit_process_parm_exist(kProcessParm2)) {
        const int cls_id = static_cast<int>(row->hit_process_parm(kProcessParm2));
        GameMonsterWidget* chained = FindMonster(cls_id - 1);
        // The chained target is finished first. TurnItemHitComplete sets the item's current target
        // each time, so the one the call began with is set last and remains current.
        MONSTER_ASSERT(chained != nullptr, "");
        // Each target of a chain once, whatever the rows say.
        if (chained && visited.count(chained) == 0) chained->ItemHitOnStop(visited);
    }
    EndAni();
    TurnItemHitComplete();
    // A finished target (gone) or one waiting to appear (ready) keeps its state.
    const int state = current_state_id();
    if (state == kMonsterStateAction || state == kMonsterStateHit) SendEvent(kMonsterEventTurnIdle);
}

void GameMonsterWidget::OnTriggerEndEvent() {
    if (!is_bound()) return;
    // The revealing item was taken away while the appear animation was still current. The
    // appearance is undone: the picture replaces the armature and the target returns to ready,
    // where it can be revealed again.
    if (HasEvent(kMonsterEventReappear) && HasEvent(kMonsterEventItemCauseAppear) && last_item_ &&
        IsItemAppearMonster(ItemClsId(last_item_)) && current_ani_ == kMonsterAniAppear) {
        OnStopAni();
        SetAniVisible(false);
        ui_monster_->setVisible(true);
        if (current_state_id() != kMonsterStateReady) SendEvent(kMonsterEventTurnReady);
    }
    // For these targets a touch ends when the item leaves, so the choice between gone and idle is
    // made here.
    if (HasEvent(kMonsterEventItemTouchHit)) {
        SendEvent(monster_info_ && monster_info_->IsTriggerDone() ? kMonsterEventTurnGone : kMonsterEventTurnIdle);
        OnStopAni();
    }
}

void GameMonsterWidget::AnimationFrameEventListener(engine::Bone* bone, const std::string& event, int origin_frame,
                                                    int current_frame) {
    (void)bone;
    (void)origin_frame;
    (void)current_frame;
    // The names come from the animation data. "monster_hit_each" closes one hit and pauses,
    // leaving the movement where it is; "monster_hit_end" closes the hit, stops the movement and
    // reports the item's use as complete; "monster_trigger_end" only returns to idle and counts
    // nothing.
    if (event == "monster_hit_each") {
        ItemHitAtEndTime();
        OnPauseAni();
    } else if (event == "monster_hit_end") {
        ItemHitAtEndTime();
        OnStopAni();
        PlayHitEffect();
        if (!HasEvent(kMonsterEventAutoHit)) {
            if (Fsm* item_fsm = KVRuntimeInfo::SharedRuntimeInfo()->item_fsm())
                item_fsm->HandleEvent(kItemEventUseComplete);
        }
    } else if (event == "monster_trigger_end") {
        OnStopAni();
        SendEvent(kMonsterEventTurnIdle);
    }
}

void GameMonsterWidget::PlayHitEffect() {
    KVLayoutLogic* menu = MenuLogic();
    engine::ui::Layout* root = MenuRoot();
    MONSTER_ASSERT(menu != nullptr && root != nullptr, "");
    MONSTER_ASSERT(KVAniTbl::SharedAniTbl()->ani(kHitEffectAniId) != nullptr, "");
    if (!menu || !root || !KVAniTbl::SharedAniTbl()->ani(kHitEffectAniId) || !ui_monster_) return;
    const Vec2 p = ui_monster_->convertToWorldSpaceAR(Vec2(0, 0));
    // A second hit during the effect moves the existing armature and plays it again instead of
    // adding another.
    auto* effect = dynamic_cast<engine::Armature*>(root->getChildByTag(kHitEffectTag));
    if (!effect) effect = menu->AddAnimation(kHitEffectAniId, root, p);
    if (!effect) return;
    effect->setTag(kHitEffectTag);
    effect->setLocalZOrder(kHitEffectZOrder);
    effect->setPosition(p);
    menu->PlayAnimation(effect, kHitEffectAniId);
}

// ---- pictures ----

void GameMonsterWidget::RefreshImgRes(int game_res_id) {
    if (!is_bound()) return;
    MONSTER_ASSERT(game_res_id != -1, "");
    StaticRes* res = game_res_id == -1 ? nullptr : KVStaticResTbl::SharedStaticResTbl()->static_game_res(game_res_id);
    if (game_res_id != -1) MONSTER_ASSERT(res != nullptr, "");
    // Done before the resource check, so a faded target becomes opaque again even when there is no
    // new picture to load.
    ui_monster_->setOpacity(255);
    if (!res) return;  // keeps the picture, the bones and the boards
    auto* image = dynamic_cast<engine::ui::ImageView*>(ui_monster_);
    if (!image) return;
    image->loadTexture(res->res_file(), KindOf(res->res_type()));
    const char* bone_name = nullptr;
    // The armatures of these targets draw the picture on a bone of their own, so the bone must be
    // changed too or the animation would go on showing the old one. The third pimple, for example,
    // uses "Layer6"; types outside these groups change the picture only.
    if (monster_type_ == kMonsterClosedEyes) bone_name = "Layer4";
    else if (monster_type_ >= kMonsterPimple1 && monster_type_ <= kMonsterPimple7) bone_name = "Layer6";
    else if (monster_type_ >= kMonsterPimpleMark1 && monster_type_ <= kMonsterPimpleMark7) bone_name = "Layer12";
    if (bone_name) {
        engine::Bone* bone = armature_ ? armature_->bone(bone_name) : nullptr;
        MONSTER_ASSERT(bone != nullptr, "");
        if (bone) bone->changeDisplayByName(res->res_file(), true);
    }
    // The boards are made from the picture, so they are set up again once it has changed.
    InitGraphics();
}

void GameMonsterWidget::CopyFromMonster(GameMonsterWidget* other) {
    if (!other || other == this || !is_bound() || !other->is_bound()) {
        MONSTER_ASSERT(other != nullptr, "");
        return;
    }
    auto* own = dynamic_cast<engine::ui::ImageView*>(ui_monster_);
    auto* theirs = dynamic_cast<engine::ui::ImageView*>(other->ui_monster_);
    MONSTER_ASSERT(own != nullptr, "");
    MONSTER_ASSERT(theirs != nullptr, "");
    if (!own || !theirs) return;
    own->loadTexture(theirs->textureFile(), theirs->textureKind());
    own->setVisible(theirs->isVisible());
    own->setOpacity(theirs->getOpacity());
    // The board settings come from the other target's row, since this target's own row need not
    // have any. The boards must be set up first, and CopyBoardsFrom then fills them from the
    // other's.
    if (other->HasEvent(kMonsterEventGraphicsBoard)) {
        InitGraphics(theirs, other->EventParm(kMonsterEventGraphicsBoard, 2),
                     other->EventParm(kMonsterEventGraphicsBoard, 1));
        CopyBoardsFrom(other);
    }
}

void GameMonsterWidget::CopyFromMonsterEvent() {
    if (!HasEvent(kMonsterEventCopyFromMonster)) return;
    // The row names the source by table id, so 5 means type 4. A row that names its own target is
    // ignored.
    GameMonsterWidget* other = FindMonster(EventParm(kMonsterEventCopyFromMonster, 1) - 1);
    if (other && other != this) CopyFromMonster(other);
}

// Keeps each item type once, in the order of first contact.
void GameMonsterWidget::AddContactItem(const EGameItemType& type) {
    for (EGameItemType t : contact_items_)
        if (t == type) return;
    contact_items_.push_back(type);
}

void GameMonsterWidget::SetAniVisible(bool visible) {
    if (armature_) armature_->setVisible(visible);
}

void GameMonsterWidget::HideUiWidget() {
    if (ui_monster_) ui_monster_->setVisible(false);
}

void GameMonsterWidget::ShowUiWidget() {
    if (ui_monster_) ui_monster_->setVisible(true);
}

// ---- operations nothing calls ----

void GameMonsterWidget::HandleProcess(const EGameItemHitProcessId& id, const std::vector<float>& parms) {
    // Needs a bound picture with a parent and at least two values, the x and y of a world point;
    // extra values are ignored.
    if (id != kHitProcessItemTip || !is_bound() || parms.size() < 2 || !ui_monster_->getParent()) return;
    const Vec2 p = ui_monster_->getParent()->convertToNodeSpaceAR(Vec2(parms[0], parms[1]));
    // The armature moves when there is one, otherwise the picture. It travels and shrinks to
    // nothing in the same 0.25 s, and its scale stays 0 until it is set again, as Reset does.
    engine::Node* node = armature_ ? static_cast<engine::Node*>(armature_.get()) : ui_monster_;
    engine::Action* tip = engine::Spawn::create({engine::MoveTo::create(0.25f, p), engine::ScaleTo::create(0.25f, 0.0f)});
    tip->setTag(kItemTipTag);
    node->runAction(tip);
}

void GameMonsterWidget::user_touch_begin(const Vec2& p) {
    if (!is_bound() || !HasEvent(kMonsterEventTouchBegin)) return;
    // Reacts only while the appear animation is current and hits are left.
    if (!monster_info_ || monster_info_->IsTriggerDone() || current_ani_ != kMonsterAniAppear) return;
    const engine::Size size = ui_monster_->getContentSize();
    const Vec2 centre = ui_monster_->convertToWorldSpaceAR(Vec2(0, 0));
    // The area is the unscaled content size centred on the anchor point: a 100 by 60 picture at
    // (200, 300) gives a lower-left corner of (150, 270).
    const engine::Rect area(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    if (!area.containsPoint(p)) return;
    ui_monster_->setVisible(false);
    SetAniVisible(true);
    // No event is sent to the machine here; counting is left to the frame events of the hit
    // animation.
    OnPlayAni(kMonsterAniHit);
    if (StaticMonster* row = static_monster()) PlaySoundId(row->sound_id(kMonsterSoundHit));
}

void GameMonsterWidget::user_touch_move(const Vec2& p) {
    (void)p;
    (void)HasEvent(kMonsterEventTouchMove);
}

void GameMonsterWidget::user_touch_end(const Vec2& p) {
    (void)p;
    (void)HasEvent(kMonsterEventTouchEnd);
}

void GameMonsterWidget::monster_paopao_init(KVLayoutLogic* logic) { (void)logic; }
void GameMonsterWidget::monster_paopao_appear() {}
void GameMonsterWidget::monster_paopao_appear_complete(engine::Node* node) { (void)node; }

void GameMonsterWidget::monster_paopao_touch_bomb(const Vec2& p) {
    (void)p;
    if (Fsm* game = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm()) (void)game->current_state_id();
}

void GameMonsterWidget::monster_paopao_effect(engine::Node* node) {
    if (!node) return;
    auto r = [] { return static_cast<int>(engine::random31()); };
    // Starts at x 0 to 639 and y 30 to 129.
    node->setPosition(static_cast<float>(r() % 640), static_cast<float>(r() % 100 + 30));
    // The rise takes a whole number of seconds, from 5 to 19.
    const float t = static_cast<float>(r() % 15 + 5);
    using engine::EaseKind;
    auto side = [](float d, float dx) {
        return engine::Ease::create(EaseKind::SineInOut, engine::MoveBy::create(d, Vec2(dx, 0)));
    };
    // The four legs take 0.2, 0.2, 0.2 and 0.4 of the time, together exactly t, so the sway ends
    // with the rise: for t = 10 they last 2, 2, 2 and 4 s. Changing one share means adjusting
    // another.
    engine::Action* sway = engine::Sequence::create({side(0.2f * t, static_cast<float>(r() % 200 - 100)),
                                                     side(0.2f * t, static_cast<float>(r() % 320 - 160)),
                                                     side(0.2f * t, static_cast<float>(r() % 320 - 160)),
                                                     side(0.4f * t, static_cast<float>(r() % 320 - 160))});
    // The call at the end holds only this address, so the target has to outlive the action, which
    // can run for up to 19 s.
    GameMonsterWidget* self = this;
    node->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::Ease::create(EaseKind::SineIn, engine::MoveBy::create(t, Vec2(0, 1100))), sway}),
         engine::CallN::create([self](engine::Node* n) { self->monster_paopao_appear_complete(n); })}));
}
