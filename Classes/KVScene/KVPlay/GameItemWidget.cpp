/*
 * Drives one draggable item of the play scene: its picture, an optional armature that stands in
 * for the picture, and the static record that configures both. Init binds them, and
 * InitTriggerTarget then fills the map of targets whose boxes are tested against the item's
 * trigger rectangle. CheckTrigger stores the target it finds in current_trigger_monster_type_,
 * which the hit, move and skin methods read later. The touch, play, trigger and release handlers
 * start animations, and the armature's callback carries on when a movement ends. Completion is
 * kept in is_fulfil_, which drawing and CheckItemFulfil both write.
 */
#include "KVScene/KVPlay/GameItemWidget.h"

#include <algorithm>

#include "FSM/Fsm.h"
#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVMonsterInfo.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVUserInfo.h"
#include "KVData/Utils.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/anim/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

// The game's log lines name the item widget by this path (the class and file names differ).
#undef KV_SOURCE_PATH
#define KV_SOURCE_PATH() std::string("Classes/KVScene/KVPlay/KVGameItemWidget")

using engine::Armature;
using engine::Node;
using engine::Rect;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Widget;

namespace {

#define ITEM_ASSERT(cond) KV_ASSERT(cond, "")

// Tag of the placeholder picture left at the start position (row 56).
constexpr int kPlaceholderTag = 70002;
const char* const kPassMarkName = "Image_pass";
const char* const kTargetBoneName = "Layer30";
constexpr float kGlideSeconds = 0.5f;

Fsm* ItemFsm() { return KVRuntimeInfo::SharedRuntimeInfo()->item_fsm(); }

// The state machine comes from the runtime info and does not belong to this item, so an event sent
// here acts on whatever state that shared machine is in.
void SendItemEvent(int id) {
    Fsm* fsm = ItemFsm();
    ITEM_ASSERT(fsm);
    if (fsm) fsm->HandleEvent(id);
}

engine::Action* Glide(const Vec2& p) {
    return engine::Ease::create(engine::EaseKind::ExpoOut, engine::MoveTo::create(kGlideSeconds, p));
}

// Records hold class ids one above the enum value. A class id of 0 therefore arrives here as -1
// once 1 is taken off, and is rejected like a value past the end.
bool Valid(EGameMonsterType t) { return t >= 0 && t < kGameMonsterCount; }
bool ValidItem(int t) { return t >= 0 && t < kGameItemCount; }

// A new sprite showing what the node's drawing sprite shows, centred on its bone.
engine::Sprite* SkinSprite(KVLayoutLogic* logic, Node* picture) {
    auto* drawing = dynamic_cast<engine::Sprite*>(logic->GetRealShaderNode(picture));
    engine::SpriteFrame* frame = drawing ? drawing->spriteFrame() : nullptr;
    ITEM_ASSERT(frame);
    if (!frame) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithFrame(frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(Vec2(0, 0));
    return sprite;
}

// Puts the sprite on the bone as its only display, shown.
void SkinBone(engine::Bone* bone, engine::Sprite* sprite) {
    // The new display is added and made current before the old one is removed, so the display
    // taken away is not the one on show.
    bone->addDisplay(sprite, 1);
    bone->changeDisplay(1, true);
    bone->removeDisplay(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

// The picture, the armature and the item info belong to the layout and the user data.
GameItemWidget::~GameItemWidget() = default;

// ---------------------------------------------------------------------------------------------
// Binding

void GameItemWidget::Init(KVLayoutLogic* logic, EGameItemType type, Widget* widget, bool rememberPos) {
    item_type_ = type;
    // The info has to be in place before SetItemUi runs, because the static record is reached
    // through it. With a null info the picture is still bound, but no armature is made.
    item_info_ = KVUserInfo::SharedUserInfo()->GetItemList()->item(type);
    ITEM_ASSERT(item_info_);
    SetItemUi(logic, widget, rememberPos);
}

void GameItemWidget::SetItemUi(KVLayoutLogic* logic, Widget* widget, bool rememberPos, bool) {
    item_ui_ = widget;
    if (!widget) return;
    // Rebinding with rememberPos false keeps the earlier start position, the one that TouchMove,
    // GoInitialPos and IsInitialPos measure against.
    if (rememberPos) initial_pos_ = widget->getPosition();
    widget->setTouchEnabled(true);
    // A glide still running on the widget would keep moving it after the binding, so it is ended
    // here.
    widget->stopAllActions();
    if (Node* mark = PassMark()) pass_mark_scale_ = mark->getScale();

    StaticItem* record = static_item();
    if (!record) return;
    int id = 0;
    // The first non-zero slot id picks the armature, and the remaining slots play their movements
    // on that same armature by name. With ids 0, 12, 0, 15 the armature comes from 12, and slot 3
    // plays the movement named by row 15 on it.
    for (int a : record->ani_ids()) {
        if (a != 0) {
            id = a;
            break;
        }
    }
    if (id == 0) return;
    KVAni* row = KVAniTbl::SharedAniTbl()->ani(id);
    ITEM_ASSERT(row);
    ITEM_ASSERT(logic);
    if (!row || !logic) return;
    // The armature becomes a sibling of the picture at the same position. Sharing one parent is
    // what lets the move methods give both the same coordinates.
    armature_ = logic->AddAnimation(id, widget->getParent(), widget->getPosition());
    ITEM_ASSERT(armature_);
    SetArmatureListener();
}

void GameItemWidget::SetArmatureListener() {
    if (!armature_) return;
    // A plain pointer: the item is an element of the play menu's vector and is never retained.
    GameItemWidget* self = this;
    armature_->player()->setMovementCallback(
        [self](Armature* a, engine::MovementEventType type, const std::string& movement) {
            self->AnimationMovementEventListener(a, type, movement);
        });
}

// ---------------------------------------------------------------------------------------------
// Accessors and look-ups

ImageView* GameItemWidget::item_img() const { return dynamic_cast<ImageView*>(item_ui_); }

// Null for an item that has no info yet. The methods below take that as having nothing to do and
// return early.
StaticItem* GameItemWidget::static_item() const { return item_info_ ? item_info_->static_item() : nullptr; }

bool GameItemWidget::HasEvent(EGameItemFsmEventId id) const {
    StaticItem* record = static_item();
    return record && record->ExistEventId(id);
}

// The layout is looked up again on each call, so no pointer to the menu is held while layouts come
// and go. Null when the layout is absent, and callers must test for it.
KVGameMenu* GameItemWidget::GameMenu() {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameMenu);
    KVGameMenu* menu = layout ? layout->logic_cast<KVGameMenu>() : nullptr;
    ITEM_ASSERT(menu);
    return menu;
}

KVGameContent* GameItemWidget::GameContent() {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent);
    KVGameContent* content = layout ? layout->logic_cast<KVGameContent>() : nullptr;
    ITEM_ASSERT(content);
    return content;
}

GameMonsterWidget* GameItemWidget::monster_widget(EGameMonsterType type) const {
    // Types often come here by a cast from a number in a record, so the range is checked before
    // the content layout is asked for the monster.
    if (!Valid(type)) {
        ITEM_ASSERT(false);
        return nullptr;
    }
    KVGameContent* content = GameContent();
    if (!content) return nullptr;
    GameMonsterWidget* target = content->monster(type);
    ITEM_ASSERT(target);
    return target;
}

// Looks a target up by its position in the record. A class id of 0 is an empty place and gives
// null without an assert. Otherwise 1 is taken off to get the enum value, so class id 5 is type 4.
GameMonsterWidget* GameItemWidget::monster_widget(int i) const {
    StaticItem* record = static_item();
    if (!record || i < 0 || i >= record->target_size()) return nullptr;
    const int cls = record->target_cls_id(i);
    if (cls == 0) return nullptr;
    return monster_widget(static_cast<EGameMonsterType>(cls - 1));
}

Widget* GameItemWidget::monster_ui(EGameMonsterType type) const {
    GameMonsterWidget* target = monster_widget(type);
    if (!target) return nullptr;
    Widget* ui = target->ui_monster();
    ITEM_ASSERT(ui);
    return ui;
}

Widget* GameItemWidget::monster_ui(int i) const {
    GameMonsterWidget* target = monster_widget(i);
    return target ? target->ui_monster() : nullptr;
}

ImageView* GameItemWidget::monster_img(EGameMonsterType type) const {
    return dynamic_cast<ImageView*>(monster_ui(type));
}

ImageView* GameItemWidget::monster_img(int i) const { return dynamic_cast<ImageView*>(monster_ui(i)); }

// Empty places are dropped, so positions in the result need not match target indices in the
// record. Class ids 3, 0, 7 give types 2 and 6: entry 1 is type 6 here, while monster_widget(1) is
// null.
std::vector<EGameMonsterType> GameItemWidget::TargetTypes() const {
    std::vector<EGameMonsterType> out;
    StaticItem* record = static_item();
    if (!record) return out;
    for (int i = 0; i < record->target_size(); ++i) {
        const int cls = record->target_cls_id(i);
        if (cls != 0) out.push_back(static_cast<EGameMonsterType>(cls - 1));
    }
    return out;
}

int GameItemWidget::MonsterState(GameMonsterWidget* target) { return target ? target->current_state_id() : -1; }

// An out-of-range type gives -1 without the assert that monster_widget raises, so CheckItemFulfil
// can query states through it quietly.
int GameItemWidget::MonsterState(EGameMonsterType t) {
    KVGameContent* content = GameContent();
    if (!content || !Valid(t)) return -1;
    return MonsterState(content->monster(t));
}

// ---------------------------------------------------------------------------------------------
// Trigger map

void GameItemWidget::InitTriggerTarget() {
    // Starting from an empty map also brings back targets that RemoveTrigger had erased. A target
    // is told about this item even when it has no widget yet, but it enters the map only with one.
    trigger_targets_.clear();
    for (EGameMonsterType t : TargetTypes()) {
        GameMonsterWidget* target = monster_widget(t);
        if (!target) continue;
        target->AddContactItem(item_type_);
        if (Widget* ui = target->ui_monster()) trigger_targets_[t] = ui;
    }
}

void GameItemWidget::ResetTriggerTarget(EGameMonsterType t) {
    StaticItem* record = static_item();
    // Adding 1 turns the type back into the class id that the record stores. A type that is not
    // among this item's targets is ignored, so a caller may pass any monster.
    if (!record || record->target_index(t + 1) < 0) return;
    if (Widget* ui = monster_ui(t)) trigger_targets_[t] = ui;
}

// Takes a target out of the map once its info reports the trigger as done. Until then the target
// stays, and CheckTrigger can find it again.
void GameItemWidget::RemoveTrigger(EGameMonsterType const& t) {
    if (!HasTarget(t)) return;
    GameMonsterWidget* target = monster_widget(t);
    KVMonsterInfo* info = target ? target->monster_info() : nullptr;
    if (info && info->IsTriggerDone()) trigger_targets_.erase(t);
}

void GameItemWidget::RemoveTrigger() {
    if (current_trigger_monster_type_ != kMonsterNone) RemoveTrigger(current_trigger_monster_type_);
}

// ---------------------------------------------------------------------------------------------
// Rectangles

Rect GameItemWidget::TriggerRect() const {
    // The record gives the range in the picture's unscaled space, so offset and size are both
    // multiplied by the picture's own scale. With the corner at (100, 200), a scale of 0.5 and a
    // range at (10, 20) sized 40 by 30, the result is at (105, 210) and sized 20 by 15.
    StaticItem* record = static_item();
    if (!item_ui_ || !record) return Rect();
    const Vec2 o = item_ui_->convertToWorldSpace(Vec2(0, 0));
    const Rect& t = record->trigger_range();
    const float sx = item_ui_->getScaleX(), sy = item_ui_->getScaleY();
    return Rect(o.x + t.origin.x * sx, o.y + t.origin.y * sy, t.size.width * sx, t.size.height * sy);
}

Rect GameItemWidget::ItemRect() const {
    // Without a picture the result is an empty rectangle at the origin, so callers need their own
    // test for a missing picture, as TouchMove has.
    if (!item_ui_) return Rect();
    const Vec2 o = item_ui_->convertToWorldSpace(Vec2(0, 0));
    const engine::Size& s = item_ui_->getContentSize();
    return Rect(o.x, o.y, s.width * item_ui_->getScaleX(), s.height * item_ui_->getScaleY());
}

Rect GameItemWidget::MonsterRect(Widget* target, bool upperHalf) {
    if (!target) return Rect();
    const Vec2 o = target->convertToWorldSpace(Vec2(0, 0));
    const engine::Size& s = target->getContentSize();
    Rect r(o.x, o.y, s.width, s.height);
    // A box at y 100 that is 80 high becomes one at y 140 that is 40 high. CheckTrigger asks for
    // this half for the wet hair, and CheckAppearMonster asks for it for the dry hair.
    if (upperHalf) {
        r.origin.y += s.height * 0.5f;
        r.size.height = s.height * 0.5f;
    }
    return r;
}

namespace {

// One axis of the clamp. The low edge wins: a rectangle longer than the range sticks to the
// range's low edge, also when pushing it back from the high edge would leave it below.
float ClampAxis(float low, float length, float rangeLow, float rangeHigh) {
    if (low < rangeLow) return rangeLow;
    // In a range from 0 to 100, a length of 30 at 90 is moved to 70. A length of 120 at 5 would be
    // moved to -20, and the maximum holds it at 0.
    if (low + length > rangeHigh) return std::max(rangeLow, rangeHigh - length);
    return low;
}

}  // namespace

// Clamps the two axes independently and returns just the new corner, since the size does not
// change. The result is in the space of the inputs, so TouchMove has to convert it before placing
// the picture.
Vec2 GameItemWidget::ClampToRange(const Rect& rect, const Rect& range) {
    return Vec2(ClampAxis(rect.getMinX(), rect.size.width, range.getMinX(), range.getMaxX()),
                ClampAxis(rect.getMinY(), rect.size.height, range.getMinY(), range.getMaxY()));
}

// Gives the middle of the trigger range as it would lie with the picture's anchor under the
// finger. For a touch at (300, 200), a picture of 100 by 80 anchored at its centre and a range at
// (10, 20) sized 20 by 10, the brush is at (270, 185).
Vec2 GameItemWidget::BrushPoint(const Vec2& touch) const {
    StaticItem* record = static_item();
    if (!item_ui_ || !record) return touch;
    const engine::Size& s = item_ui_->getContentSize();
    const Vec2& a = item_ui_->getAnchorPoint();
    const Rect& t = record->trigger_range();
    return Vec2(touch.x - s.width * a.x + t.origin.x + t.size.width * 0.5f,
                touch.y - s.height * a.y + t.origin.y + t.size.height * 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Moves

void GameItemWidget::TouchMove() {
    StaticItem* record = static_item();
    if (!item_ui_ || !record) return;
    // The finger keeps its offset to the start position, not to where it grabbed the picture.
    item_ui_->setPosition(item_ui_->touchMovePosition() - (item_ui_->touchBeganPosition() - initial_pos_));

    // ItemRect reads the picture where it now stands, so the unclamped position has to be set
    // first. The clamp works in world space, the space of the record's move range.
    const Vec2 p = ClampToRange(ItemRect(), record->move_range());
    Node* parent = item_ui_->getParent();
    Vec2 local = parent ? parent->convertToNodeSpace(p) : p;
    const engine::Size& s = item_ui_->getContentSize();
    const Vec2& a = item_ui_->getAnchorPoint();
    // The clamp returned a corner, but setPosition places the anchor, so the distance from corner
    // to anchor is added back. With the corner at 50, a width of 100, an anchor of 0.5 and a scale
    // of 0.8, x becomes 90.
    local.x += s.width * a.x * item_ui_->getScaleX();
    local.y += s.height * a.y * item_ui_->getScaleY();
    item_ui_->setPosition(local);
    // The armature copies the clamped position, so whichever of the two is showing stays at the
    // same place.
    if (armature_) armature_->setPosition(item_ui_->getPosition());
}

// Glides picture and armature to p with equal timing, so they arrive together. The callback is
// chained to the picture's move alone and so runs once; without a picture it does not run at all.
void GameItemWidget::TurnPos(const Vec2& p, engine::Action* call) {
    if (item_ui_) {
        // Ending the earlier move keeps two glides from pulling at the same node. It also drops a
        // callback still waiting behind that earlier glide.
        item_ui_->stopAllActions();
        item_ui_->runAction(call ? static_cast<engine::Action*>(engine::Sequence::create({Glide(p), call}))
                                 : Glide(p));
    }
    if (armature_) {
        armature_->stopAllActions();
        armature_->runAction(Glide(p));
    }
}

void GameItemWidget::TurnInitialPos(engine::Action* call) {
    // The lock is set when the way back starts, not when it ends, so it already holds during the
    // glide. OnItemTouch clears it.
    is_lock_ = true;
    TurnPos(initial_pos_, call);
}

void GameItemWidget::GoInitialPos() {
    // Set before the checks, so an item without a picture is locked too. Unlike TurnInitialPos,
    // this places the item at once and leaves running actions alone.
    is_lock_ = true;
    if (!item_info_ || !item_ui_) return;
    item_ui_->setPosition(initial_pos_);
    if (armature_) armature_->setPosition(item_ui_->getPosition());
}

void GameItemWidget::TurnConfigPos() {
    // The configured position comes from the record and, unlike the start position, going there
    // does not lock the item.
    if (StaticItem* record = static_item()) TurnPos(record->config_pos(), nullptr);
}

void GameItemWidget::GoConfigPos() {
    StaticItem* record = static_item();
    if (!record || !item_ui_) return;
    item_ui_->setPosition(record->config_pos());
    if (armature_) armature_->setPosition(item_ui_->getPosition());
}

bool GameItemWidget::IsInitialPos() const {
    if (!item_info_ || !item_ui_) return true;
    // The comparison is exact. It holds after GoInitialPos because that assigns the stored value
    // itself, but a picture still a fraction away in a glide does not count. An item without info
    // or picture counts as being at its start.
    return item_ui_->getPosition() == initial_pos_;
}

void GameItemWidget::set_visible(bool visible) {
    if (item_ui_) item_ui_->setVisible(visible);
    if (armature_) armature_->setVisible(visible);
}

// Glides the item until the middle of its trigger range lies on the target's anchor point, rather
// than the middle of the picture.
void GameItemWidget::MoveTarget(EGameMonsterType t) {
    StaticItem* record = static_item();
    Widget* target = monster_ui(t);
    if (!item_ui_ || !record || !target) return;
    const Vec2 w = target->convertToWorldSpace(target->getAnchorPointInPoints());
    const Vec2 o = item_ui_->convertToWorldSpace(Vec2(0, 0));
    const Rect& r = record->trigger_range();
    const Vec2 m(o.x + r.origin.x + r.size.width * 0.5f, o.y + r.origin.y + r.size.height * 0.5f);
    // The shift is measured in world space and added to a position in the parent's space, so both
    // must have the same scale and orientation. With the target at (400, 300), the range's middle
    // at (350, 280) and the item at (200, 100), it goes to (250, 120).
    TurnPos(item_ui_->getPosition() + (w - m), nullptr);
}

void GameItemWidget::MoveTarget() {
    ITEM_ASSERT(current_trigger_monster_type_ != kMonsterNone);
    if (current_trigger_monster_type_ == kMonsterNone) return;
    MoveTarget(current_trigger_monster_type_);
}

// ---------------------------------------------------------------------------------------------
// Triggering and hitting

bool GameItemWidget::CheckBlocked() {
    // The record can name one monster that stops this item from working for as long as it is
    // active. An item without that event, or whose blocking monster cannot be found, is not
    // blocked.
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventBlockedBy)) return false;
    const int cls = record->GetEventParm(kItemEventBlockedBy, kProcessParm1);
    GameMonsterWidget* target = monster_widget(static_cast<EGameMonsterType>(cls - 1));
    return target && target->IsMonsterActive();
}

// Returns the first active target, in the map's order, whose box meets the trigger rectangle. With
// store set, a miss is written too, so moving off a target clears it. A blocked item returns
// before the store, which leaves the earlier target in place.
EGameMonsterType GameItemWidget::CheckTrigger(bool store) {
    if (CheckBlocked()) return kMonsterNone;
    StaticItem* record = static_item();
    EGameMonsterType found = kMonsterNone;
    if (record && item_ui_) {
        const Rect trigger = TriggerRect();
        for (const auto& entry : trigger_targets_) {
            GameMonsterWidget* target = monster_widget(entry.first);
            if (!target || !entry.second) continue;
            // Targets marked as appearing through this item are not hit here. CheckAppearMonster
            // goes through the same map for those that can appear.
            if (target->IsItemAppearMonster(record->cls_id())) continue;
            if (!target->IsMonsterActive()) continue;
            if (MonsterRect(entry.second, entry.first == kMonsterWetHair).intersectsRect(trigger)) {
                found = entry.first;
                break;
            }
        }
    }
    if (store) current_trigger_monster_type_ = found;
    return found;
}

void GameItemWidget::CheckAppearMonster() {
    if (CheckBlocked()) return;
    if (!item_ui_ || !static_item()) return;
    const Rect trigger = TriggerRect();
    // Appearing targets may put themselves back into this map while it is visited; insertions
    // keep the iteration valid and nothing erases here.
    for (auto it = trigger_targets_.begin(); it != trigger_targets_.end(); ++it) {
        GameMonsterWidget* target = monster_widget(it->first);
        if (!target || !it->second || !target->IsMonsterCanAppear()) continue;
        if (!MonsterRect(it->second, it->first == kMonsterDryHair).intersectsRect(trigger)) continue;
        // An item without the return event goes on to the next target, so one pass can make
        // several appear. With the event, the first success uses the item up and ends the pass.
        if (!target->OnAppear(this) || !HasEvent(kItemEventReturnAfterUse)) continue;

        // Used up by the appearance.
        GoInitialPos();
        KVGameMenu* menu = GameMenu();
        if (menu) menu->item_used_get_star();
        // Marked as used before the progress check, so a check that reads the used flag already
        // sees this use.
        if (item_info_) item_info_->use();
        if (menu) menu->CheckCurProgressIndex();
        // A hidden item can no longer be the touched one, so the menu's record of it is cleared.
        // An item that stays visible goes through the menu's ordinary end of touch.
        if (HasEvent(kItemEventHideAfterUse)) {
            set_visible(false);
            if (menu) menu->set_touched_item_type(kGameItemNone);
        } else if (menu) {
            menu->item_touch_end_complete();
        }
        // This addresses the target stored by CheckTrigger, which need not be the one that just
        // appeared, and does nothing when none is stored. The event after it is sent in either
        // case.
        HitEnd();
        SendItemEvent(kItemEventTurnControl);
        return;
    }
}

bool GameItemWidget::IsMonsterActive(Node* node) const {
    if (!node) return false;
    // A node's own flag is not enough, since a hidden ancestor hides its whole subtree. The walk
    // goes up to the root and stops at the first hidden node.
    for (Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

void GameItemWidget::HitStart() {
    if (current_trigger_monster_type_ == kMonsterNone) return;
    GameMonsterWidget* target = monster_widget(current_trigger_monster_type_);
    if (!target) return;
    // OnHit returning false means that the target did not take the hit, so control is given back
    // at once. On true no event is sent here.
    if (!target->OnHit(this)) SendItemEvent(kItemEventTurnControl);
}

// Replaces the parameters with the middle of the trigger range's right edge, and leaves them alone
// for other process ids. With the corner at (100, 200) and a range at (10, 20) sized 40 by 30,
// they become 150 and 235.
void GameItemWidget::UpdateDynamicParms(const EGameItemHitProcessId& id, std::vector<float>& parms) {
    if (id != kHitProcessItemTip) return;
    StaticItem* record = static_item();
    if (!item_ui_ || !record) return;
    const Vec2 o = item_ui_->convertToWorldSpace(Vec2(0, 0));
    const Rect& t = record->trigger_range();
    parms = {o.x + t.origin.x + t.size.width, o.y + t.origin.y + t.size.height * 0.5f};
}

// Tells the stored target that the hit is over. The stored type is not cleared, so LoosenBug and
// RemoveTrigger can still use it afterwards.
void GameItemWidget::HitEnd() {
    if (current_trigger_monster_type_ == kMonsterNone) return;
    if (GameMonsterWidget* target = monster_widget(current_trigger_monster_type_)) target->ItemHitOnStop();
}

void GameItemWidget::TriggerEnd() {
    // Goes to all targets in the record, not just the stored one, so those erased from the trigger
    // map are told as well.
    for (EGameMonsterType t : TargetTypes()) {
        if (GameMonsterWidget* target = monster_widget(t)) target->OnTriggerEndEvent();
    }
}

// ---------------------------------------------------------------------------------------------
// Use flags

bool GameItemWidget::HaveComditionItem(bool hop) {
    // True while another item named by the record still has to be used before this one. The
    // parameter is one above the item type, so 0 becomes -1 and counts as no condition. With hop
    // set, the waiting item is also made to jump as a hint.
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventNeedItem)) return false;
    const int other = record->GetEventParm(kItemEventNeedItem, kProcessParm1) - 1;
    KVGameMenu* menu = GameMenu();
    if (!menu || !ValidItem(other)) return false;
    GameItemWidget& needed = menu->item(static_cast<EGameItemType>(other));
    const bool waiting = needed.item_info() && !needed.item_info()->is_used();
    if (waiting && hop) menu->JeteNode(needed.item_ui(), false, 0);
    return waiting;
}

bool GameItemWidget::IsItemUsed() const { return item_info_ && item_info_->is_used(); }

void GameItemWidget::ResetItemUsed() {
    // Clears the used mark alone. The completion flag is separate and goes through
    // ResetItemFulfil.
    if (item_info_) item_info_->reset_used();
}

// Keeps the values that also occur in the other list and drops the rest: 1, 2, 3 against 2, 3, 5
// leaves 2, 3. Order and duplicates in the first list are preserved, and an empty second list
// empties it.
void GameItemWidget::RemoveSameElement(std::vector<int>& list, const std::vector<int>& other) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&other](int v) { return std::find(other.begin(), other.end(), v) == other.end(); }),
               list.end());
}

// ---------------------------------------------------------------------------------------------
// Picture or armature

Node* GameItemWidget::Placeholder() const {
    // The search is among the picture's siblings and the tag is the same for all items, so items
    // under one parent share a single placeholder.
    Node* parent = item_ui_ ? item_ui_->getParent() : nullptr;
    return parent ? parent->getChildByTag(kPlaceholderTag) : nullptr;
}

Node* GameItemWidget::PassMark() const { return item_ui_ ? item_ui_->getChildByName(kPassMarkName) : nullptr; }

void GameItemWidget::ItemShowAni() {
    // Nothing could stand in for the picture.
    if (!armature_ || !item_ui_) return;
    // The picture is hidden by opacity, which leaves its visible flag as set_visible set it.
    // ItemShowImg undoes this by restoring the opacity.
    item_ui_->setOpacity(0);
    armature_->setVisible(true);
    if (!HasEvent(kItemEventPlaceholder)) return;
    ImageView* picture = item_img();
    Node* parent = item_ui_->getParent();
    if (!picture || !parent) return;
    auto* holder = dynamic_cast<ImageView*>(Placeholder());
    // An existing placeholder gets the picture's present texture, since RefreshAniSkin may have
    // changed it or another item may have used the placeholder last.
    if (holder) {
        holder->loadTexture(picture->textureFile(), picture->textureKind());
    } else {
        holder = dynamic_cast<ImageView*>(picture->clone());
        if (!holder) return;
        // A clone of a touchable picture would take touches meant for the item. The tag is what
        // lets the next call find this node instead of adding another.
        holder->setTouchEnabled(false);
        holder->setTag(kPlaceholderTag);
        parent->addChild(holder);
    }
    holder->setPosition(initial_pos_);
    // The picture was made fully transparent above and a clone can carry that over, so the opacity
    // is set explicitly.
    holder->setOpacity(255);
    // One step below the picture, so the item passes in front of its own placeholder when it is
    // back at the start.
    holder->setLocalZOrder(item_ui_->getLocalZOrder() - 1);
    holder->setVisible(true);
    ShowItemShadow();
}

// Undoes ItemShowAni: the picture becomes opaque, and the armature and placeholder are hidden. The
// shadow is shown for items without a placeholder too, which ItemShowAni does not do.
void GameItemWidget::ItemShowImg() {
    if (item_ui_) item_ui_->setOpacity(255);
    if (armature_) armature_->setVisible(false);
    if (HasEvent(kItemEventPlaceholder)) {
        if (Node* holder = Placeholder()) holder->setVisible(false);
    }
    ShowItemShadow();
}

// Finds the item's shadow, a sibling named after the picture: "Image_a" has "Image_a_shadow". A
// null result means the item has none, and the show and hide methods then do nothing.
Node* GameItemWidget::GetItemShow() const {
    Node* parent = item_ui_ ? item_ui_->getParent() : nullptr;
    return parent ? parent->getChildByName(item_ui_->getName() + "_shadow") : nullptr;
}

void GameItemWidget::ShowItemShadow() {
    if (Node* shadow = GetItemShow()) shadow->setVisible(true);
}

void GameItemWidget::HideItemShadow() {
    if (Node* shadow = GetItemShow()) shadow->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// The four slots

int GameItemWidget::AniIdOf(EItemAniType slot) const {
    StaticItem* record = static_item();
    // A missing record, a slot past the list and an empty slot all give 0, so callers have one
    // value to test for having no animation.
    if (!record || slot < 0 || static_cast<std::size_t>(slot) >= record->ani_ids().size()) return 0;
    return record->ani_ids()[static_cast<std::size_t>(slot)];
}

std::string GameItemWidget::MovementOf(EItemAniType slot) const {
    const int id = AniIdOf(slot);
    // An empty name stands for no movement. The listener tests AniIdOf before it compares names,
    // so an empty slot cannot match a movement by accident.
    if (id == 0) return "";
    KVAni* row = KVAniTbl::SharedAniTbl()->ani(id);
    ITEM_ASSERT(row);
    return row ? row->ani_name() : "";
}

void GameItemWidget::PlaySlot(KVLayoutLogic* logic, EItemAniType slot) {
    if (AniIdOf(slot) == 0) return;
    const std::string movement = MovementOf(slot);
    ITEM_ASSERT(logic);
    if (movement.empty() || !logic || !armature_) return;
    logic->PlayAnimation(armature_, movement);
}

void GameItemWidget::PlaySlotSound(EItemSoundType slot, bool remember) {
    StaticItem* record = static_item();
    if (!record) return;
    const int id = record->sound_id(slot);
    // An unused sound slot holds -1, unlike an animation slot, where 0 means unused.
    if (id == -1) return;
    if (KVSoundManage* sound = KV::shareSound()) sound->playSound(static_cast<EAudioId>(id), remember);
}

void GameItemWidget::OnItemTouch(KVLayoutLogic* logic) {
    is_lock_ = false;
    if (AniIdOf(kItemAniTouch) != 0) {
        PlaySlot(logic, kItemAniTouch);
        // The order decides how the shadow ends up. ItemShowAni shows it again for an item with a
        // placeholder, so such an item keeps its shadow during the touch while others lose it.
        HideItemShadow();
        ItemShowAni();
    }
    for (EGameMonsterType t : TargetTypes()) {
        GameMonsterWidget* target = monster_widget(t);
        if (Fsm* fsm = target ? target->monster_fsm() : nullptr) fsm->HandleEvent(kMonsterEventItemTouchHit);
    }
    // Boards are prepared at the touch, so that they exist before the first stroke reaches them.
    ChangeGraphicsBoardDefault();
    // Remembered, so that the release can cut it.
    PlaySlotSound(kItemSoundTouch, true);
}

void GameItemWidget::OnItemPlay(KVLayoutLogic* logic) {
    // With a play animation the hit waits for the end of that movement, which the armature's
    // callback reports. Without one nothing would call back, so the hit starts at once.
    if (AniIdOf(kItemAniPlay) != 0) {
        PlaySlot(logic, kItemAniPlay);
        ItemShowAni();
        // Hidden after ItemShowAni, the reverse of OnItemTouch, so the shadow is gone here even
        // for an item with a placeholder.
        HideItemShadow();
    } else {
        HitStart();
    }
    PlaySlotSound(kItemSoundPlay, false);
}

void GameItemWidget::OnItemTrigger(KVLayoutLogic* logic) {
    if (AniIdOf(kItemAniTrigger) != 0) {
        // An item with this event that is still playing keeps its current movement, since starting
        // the trigger movement would cut it off.
        const bool runsOn = HasEvent(kItemEventTakeInPalette) && armature_ && armature_->player()->isPlaying();
        if (!runsOn) PlaySlot(logic, kItemAniTrigger);
        ItemShowAni();
    }
    PlaySlotSound(kItemSoundTrigger, false);
}

// Plays the release movement, and the callback brings the picture back when it ends. An item with
// no release animation is left as it is shown.
void GameItemWidget::OnItemRelease(KVLayoutLogic* logic) {
    if (AniIdOf(kItemAniRelease) != 0) {
        PlaySlot(logic, kItemAniRelease);
        ItemShowAni();
    }
    // Stopping comes first, because after the release sound had started it would cut that one too.
    if (KVSoundManage* sound = KV::shareSound()) sound->stopSound();
    PlaySlotSound(kItemSoundRelease, false);
}

void GameItemWidget::AnimationMovementEventListener(Armature*, engine::MovementEventType type,
                                                    const std::string& movement) {
    // Event types other than Start are all treated as the end of a movement.
    if (type == engine::MovementEventType::Start) return;

    // The play slot is tested first and its branch returns, so if slots share a movement name, the
    // play handling wins.
    if (AniIdOf(kItemAniPlay) != 0 && movement == MovementOf(kItemAniPlay)) {
        if (HasEvent(kItemEventTurnDragTarget)) {
            // Only an item still playing on its target carries it; a released item, back in
            // control, leaves the target as it is.
            KVGameMenu* menu = GameMenu();
            Fsm* fsm = ItemFsm();
            if (!menu || menu->current_item() != this || !fsm || fsm->current_state_id() != kItemStateTrigger) return;
            if (current_trigger_monster_type_ != kMonsterNone) {
                if (GameMonsterWidget* target = monster_widget(current_trigger_monster_type_)) {
                    // From here the item carries the target, so the target's own animation is
                    // hidden. LoosenBug shows it again.
                    target->SetAniVisible(false);
                }
            }
            // For an item that drags its target the end of play starts the drag and not the hit.
            // The hit follows when the trigger movement ends.
            fsm->HandleEvent(kItemEventTurnDragTarget);
        } else if (!HasEvent(kItemEventClearOverlay)) {
            HitStart();
        } else {
            // Ends what ClearOverlayGraphics began: the picture returns and the lock set there is
            // released, without a hit.
            ItemShowImg();
            is_lock_ = false;
        }
        return;
    }
    if (AniIdOf(kItemAniTrigger) != 0 && movement == MovementOf(kItemAniTrigger)) {
        if (HasEvent(kItemEventTurnDragTarget)) HitStart();
        // At this point the event makes the stored target's widget disappear once the trigger
        // movement has ended.
        if (HasEvent(kItemEventShakeDevice) && current_trigger_monster_type_ != kMonsterNone) {
            if (Widget* ui = monster_ui(current_trigger_monster_type_)) ui->setVisible(false);
        }
    }
    // The trigger branch does not return, so a movement shared by the trigger and release slots
    // runs both.
    if (AniIdOf(kItemAniRelease) != 0 && movement == MovementOf(kItemAniRelease)) ItemShowImg();
}

// ---------------------------------------------------------------------------------------------
// Skins and variants

std::string GameItemWidget::SkinBoneName() const {
    switch (item_type_) {
        case kGameItemYanxian: return "yanxianbi";
        case kGameItemYanying: return "yanyingshua";
        case kGameItemJiemaoshua1: return "jiemaoshua1";
        case kGameItemJiemaoshua2: return "jiemaoshua2";
        case kGameItemJiemaoshua3: return "jiemaoshua3";
        // An empty name means that the item's skin lives in its picture alone, and RefreshAniSkin
        // stops after changing that.
        default: return "";
    }
}

void GameItemWidget::RefreshAniSkin(int r) {
    StaticRes* res = KVStaticResTbl::SharedStaticResTbl()->static_game_res(r);
    ImageView* picture = item_img();
    ITEM_ASSERT(res);
    ITEM_ASSERT(picture);
    if (!res || !picture) return;
    // The picture must get its texture first, because SkinSprite copies the frame that the picture
    // is showing. The other way round, the bone would receive the old skin.
    picture->loadTexture(res->res_file(), static_cast<engine::ui::TextureKind>(res->res_type()));

    const std::string boneName = SkinBoneName();
    if (boneName.empty() || !armature_) return;
    engine::Bone* bone = armature_->bone(boneName);
    ITEM_ASSERT(bone);
    KVGameMenu* menu = GameMenu();
    if (!bone || !menu) return;
    engine::Sprite* sprite = SkinSprite(menu, picture);
    if (!sprite) return;
    SkinBone(bone, sprite);
    bone->setAnchorPoint(Vec2(0.5f, 0.5f));
}

// Puts the stored target's current look on a bone of this item's armature, so the animation shows
// the target as it was when this ran.
void GameItemWidget::AniSkinChange() {
    if (current_trigger_monster_type_ == kMonsterNone || !armature_) return;
    Widget* picture = monster_ui(current_trigger_monster_type_);
    engine::Bone* bone = armature_->bone(kTargetBoneName);
    ITEM_ASSERT(bone);
    KVGameMenu* menu = GameMenu();
    if (!picture || !bone || !menu) return;
    engine::Sprite* sprite = SkinSprite(menu, picture);
    if (sprite) SkinBone(bone, sprite);
}

// Applies variant i of this item to a different item, the one named in the record; this item's own
// picture stays as it is. An index outside the variants, such as -1, changes nothing.
void GameItemWidget::ChangeItem(int i) {
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventChangeItem)) return;
    const std::vector<int>& icons = record->icon_res_ids();
    if (i < 0 || i >= static_cast<int>(icons.size())) return;
    const int other = record->GetEventParm(kItemEventChangeItem, kProcessParm1) - 1;
    if (!ValidItem(other)) {
        ITEM_ASSERT(false);
        return;
    }
    StaticRes* icon = KVStaticResTbl::SharedStaticResTbl()->static_icon_res(icons[static_cast<std::size_t>(i)]);
    // Both entries are needed: the second is the skin for the other item's picture, the first the
    // board resource for that item's targets.
    ITEM_ASSERT(icon && icon->map().size() >= 2);
    if (!icon || icon->map().size() < 2) return;
    KVGameMenu* menu = GameMenu();
    if (!menu) return;
    GameItemWidget& x = menu->item(static_cast<EGameItemType>(other));
    x.RefreshAniSkin(icon->map()[1]);
    x.ChangeTargetGraphicsBoard(icon->map()[0]);
}

void GameItemWidget::ChangeItem() {
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventChangeItems)) return;
    KVGameMenu* menu = GameMenu();
    if (!menu) return;
    // The menu is told which of the three colour choices is active, as an index from 0 to 2. Other
    // item types leave the index as it was.
    if (item_type_ == kGameItemJiemaoshuaHei) menu->set_current_change_graphics_item_index(0);
    if (item_type_ == kGameItemJiemaoshuaHong) menu->set_current_change_graphics_item_index(1);
    if (item_type_ == kGameItemJiemaoshuaFen) menu->set_current_change_graphics_item_index(2);

    float t = 0.0f;
    for (const std::vector<int>& row : record->GetEvents(kItemEventChangeItems)) {
        // Here the second number is the other item's class id, with 0 for none, and the third is
        // its new skin. A skipped row takes no place in the timing.
        if (row.size() < 3 || row[1] == 0) continue;
        const int other = row[1] - 1;
        if (!ValidItem(other)) {
            ITEM_ASSERT(false);
            continue;
        }
        const int skin = row[2];
        // A plain pointer: the items live in the play menu's vector and are never retained.
        GameItemWidget* x = &menu->item(static_cast<EGameItemType>(other));
        x->set_visible(true);
        x->ItemShowImg();
        menu->NodeRotate3D(x->item_ui(), 0.5f, 1, t);
        menu->DelayTimeFunc(t, engine::Call::create([x] { x->HideItemFulfil(); }));
        // The delays are counted from the item's own start, and starts lie 0.2 apart, so
        // neighbouring items overlap. The third one starts at 0.4, changes its skin at 0.78 and is
        // put back at 0.91.
        menu->DelayTimeFunc(t + 0.38f, engine::Call::create([x, skin] { x->RefreshAniSkin(skin); }));
        menu->DelayTimeFunc(t + 0.51f, engine::Call::create([x] {
            x->GoInitialPos();
            if (x->item_ui()) x->item_ui()->setRotation3D(engine::Vec3(0, 0, 0));
            // The mark was hidden when the turn began. CheckItemFulfil shows it only if its
            // condition holds now, so this call also covers an item whose flag was kept from
            // earlier.
            if (x->CheckItemFulfil()) x->ShowItemFulfil();
        }));
        t += 0.2f;
    }
}

void GameItemWidget::ChangeItemDefault() {
    StaticItem* record = static_item();
    if (!record) return;
    // An item with the single-target event takes its variant from the default-dress parameter. The
    // several-items form has no index and needs a separate event to run by default.
    if (record->ExistEventId(kItemEventChangeItem)) {
        ChangeItem(record->GetEventParm(kItemEventDefaultDress, kProcessParm1));
    } else if (record->ExistEventId(kItemEventChangeItems) && record->ExistEventId(kItemEventDefaultChange)) {
        ChangeItem();
    }
}

// ---------------------------------------------------------------------------------------------
// Dressing

void GameItemWidget::DressUp(int i) {
    StaticItem* record = static_item();
    if (i == -1 || !record || !item_info_) return;
    // An index past the variants names none: nothing changes, as for -1.
    if (i < 0 || i >= static_cast<int>(record->icon_res_ids().size())) return;
    // The choice is kept on the item, where IsDress reads it, and is then passed on to the targets
    // one by one.
    item_info_->set_current_icon_res_index(i);
    for (EGameMonsterType t : TargetTypes()) {
        GameMonsterWidget* target = monster_widget(t);
        if (!target) continue;
        // The target's resource id has to be updated before the dress-up event, so that the event
        // is handled with the new variant and not the previous one.
        UpdateGameResID(t, i);
        target->monster_dressup(kMonsterEventDressup);
    }
}

void GameItemWidget::DressDown() {
    for (EGameMonsterType t : TargetTypes()) {
        if (item_info_) item_info_->set_current_icon_res_index(-1);
        GameMonsterWidget* target = monster_widget(t);
        if (!target) continue;
        // The resource id is cleared to -1 before the dress-down event, so the target has no
        // variant left by the time it handles the event.
        if (KVMonsterInfo* info = target->monster_info()) info->set_current_game_res_id(-1);
        target->monster_dressdown(kMonsterEventDressdown);
    }
}

void GameItemWidget::UpdateGameResID(EGameMonsterType t, int i) {
    StaticItem* record = static_item();
    GameMonsterWidget* target = monster_widget(t);
    KVMonsterInfo* info = target ? target->monster_info() : nullptr;
    if (!record || !info) return;
    StaticRes* icon = KVStaticResTbl::SharedStaticResTbl()->static_icon_res(record->icon_res_id(i));
    ITEM_ASSERT(icon && !icon->map().empty());
    if (!icon || icon->map().empty()) return;
    // The first map entry is the resource that the target wears. If the icon or its entry is
    // missing, the target keeps its earlier id.
    info->set_current_game_res_id(icon->map()[0]);
}

void GameItemWidget::DressupDefault() {
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventDefaultDress)) return;
    const int v = record->GetEventParm(kItemEventDefaultDress, kProcessParm1);
    // A parameter of -1 means that the default is to wear nothing, and a value such as 2 puts on
    // variant 2. The flag on the info records which of the two applied.
    if (v == -1) {
        DressDown();
        if (item_info_) item_info_->set_is_default_dress(false);
    } else {
        DressUp(v);
        if (item_info_) item_info_->set_is_default_dress(true);
    }
}

bool GameItemWidget::IsDress() const { return item_info_ && item_info_->current_icon_res_index() != -1; }

void GameItemWidget::LoosenBug() {
    if (current_trigger_monster_type_ == kMonsterNone) return;
    // Shows the animation that the armature's callback hid when the item picked the target up. It
    // relies on the stored target still being the same one.
    if (GameMonsterWidget* target = monster_widget(current_trigger_monster_type_)) target->SetAniVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Completion

namespace {

bool InState(int state, std::initializer_list<int> wanted) {
    return std::find(wanted.begin(), wanted.end(), state) != wanted.end();
}

}  // namespace

// Works out whether the item's step is complete, and is more than a query: several cases reset
// other items or boards. A condition that holds sets the flag, but one that fails does not clear
// it. The return value is the flag, so completion lasts until a reset or the end of a drawing.
bool GameItemWidget::CheckItemFulfil() {
    if (!item_info_) return is_fulfil_;
    KVGameMenu* menu = GameMenu();
    auto other = [menu](int type) -> GameItemWidget* {
        return menu ? &menu->item(static_cast<EGameItemType>(type)) : nullptr;
    };
    auto resetOther = [&other](int type) {
        if (GameItemWidget* it = other(type)) it->ResetItemFulfil();
    };
    auto state = [](int t) { return MonsterState(static_cast<EGameMonsterType>(t)); };
    auto resetBoard = [this](int t) {
        if (GameMonsterWidget* target = monster_widget(static_cast<EGameMonsterType>(t))) {
            target->ResetGraphicsBoardFulfilRecord();
        }
    };
    // A drawing step that, once done, makes the following shower head do its part again.
    auto drawingWithRinse = [this, &resetOther](int rinse) {
        // A finished drawing invalidates the rinse that follows it, while an unfinished one takes
        // back this item's own completion and mark.
        const bool done = IsGraphicsBoardFulfil();
        if (done) {
            resetOther(rinse);
        } else {
            ResetItemFulfil();
        }
        return done;
    };

    bool holds = false;
    switch (item_type_) {
        case kGameItemXiangbo: {
            int live = 0;
            // The loop relies on the foam types being consecutive in the enum. Foam counts while
            // idle or in action: 12 such pieces reset this item and the shower head, and 20
            // complete this item.
            for (int t = kMonsterFoam1; t <= kMonsterFoam38; ++t) {
                if (InState(state(t), {kMonsterStateIdle, kMonsterStateAction})) ++live;
            }
            if (live < 20) ResetItemFulfil();
            if (live >= 1) resetOther(kGameItemHuasa);
            holds = live >= 20;
            break;
        }
        case kGameItemHuasa: {
            // The shower head must have been used, and the loop stops at the first foam piece that
            // is neither ready nor gone.
            holds = item_info_->is_used();
            for (int t = kMonsterFoam1; t <= kMonsterFoam38 && holds; ++t) {
                holds = InState(state(t), {kMonsterStateReady, kMonsterStateGone});
            }
            break;
        }
        // The drawing steps are paired with different rinse items, so finishing one does not undo
        // another's rinse.
        case kGameItemJutou: holds = drawingWithRinse(kGameItemHuasa2); break;
        case kGameItemXimiannai: holds = drawingWithRinse(kGameItemHuasa3); break;
        case kGameItemMianmo: holds = drawingWithRinse(kGameItemHuasa4); break;
        case kGameItemMianmo2: holds = drawingWithRinse(kGameItemHuasa5); break;
        case kGameItemHuasa2:
        case kGameItemHuasa3:
        case kGameItemHuasa4:
        case kGameItemYandai:
        case kGameItemYanxian:
        case kGameItemYanying:
            holds = IsGraphicsBoardFulfil();
            break;
        case kGameItemFengtong:
            holds = InState(state(kMonsterDryHair), {kMonsterStateIdle, kMonsterStateGone});
            break;
        case kGameItemToujin: holds = state(kMonsterTowel) == kMonsterStateIdle; break;
        case kGameItemZhenglianji:
        case kGameItemFendi:
        case kGameItemBbshuang:
        case kGameItemShuzi:
        case kGameItemYanjing:
            holds = item_info_->is_used();
            break;
        case kGameItemQudou:
        case kGameItemMianqian:
        case kGameItemXiumei:
            holds = IsClearMonsterComplete();
            break;
        case kGameItemTiepian1:
        case kGameItemTiepian2:
            // One eye patch in place is enough, and both patch items share this test, so either
            // counts as complete with a single patch on.
            holds = state(kMonsterEyePatchLeft) == kMonsterStateIdle ||
                    state(kMonsterEyePatchRight) == kMonsterStateIdle;
            break;
        case kGameItemHuasa5: {
            const bool patchesOff = InState(state(kMonsterEyePatchLeft), {kMonsterStateReady, kMonsterStateGone}) &&
                                    InState(state(kMonsterEyePatchRight), {kMonsterStateReady, kMonsterStateGone});
            holds = IsGraphicsBoardFulfil() && patchesOff;
            // The flag also holds the last drawing's result: a complete rinse must not count
            // while a patch is still on. The next release reads the boards again.
            if (!patchesOff) ResetItemFulfil();
            break;
        }
        // These have no condition of their own, so the returned flag is whatever it was before.
        case kGameItemYanxianColor:
        case kGameItemYanyingColor:
        case kGameItemJiemaoshuaHei:
        case kGameItemJiemaoshuaHong:
        case kGameItemJiemaoshuaFen:
            break;
        // The clearing items undo a makeup step: the tools that drew it lose their completion, and
        // the board forgets its record, so the step has to be drawn again.
        case kGameItemClear1:
            resetOther(kGameItemYanxian);
            resetOther(kGameItemYanying);
            resetBoard(kMonsterMakeoverEyeliner);
            resetBoard(kMonsterMakeoverEyeShadow);
            break;
        case kGameItemClear2:
            for (int i = kGameItemJiemaoshua1; i <= kGameItemJiemaoshua3; ++i) resetOther(i);
            resetBoard(kMonsterMakeoverLashes);
            break;
        case kGameItemClear3:
            for (int i = kGameItemSaihong1; i <= kGameItemSaihong8; ++i) resetOther(i);
            resetBoard(kMonsterMakeoverBlush);
            break;
        case kGameItemClear4:
            for (int i = kGameItemKouhong1; i <= kGameItemKouhong8; ++i) resetOther(i);
            resetBoard(kMonsterMakeoverLipstick);
            break;
        default:
            // These ranges depend on the order of the enum. A type added between the bounds takes
            // on this rule unless it has its own case above.
            if ((item_type_ >= kGameItemJiemaoshua1 && item_type_ <= kGameItemKouhong8)) {
                holds = IsGraphicsBoardFulfil();
            } else if ((item_type_ >= kGameItemErhuan && item_type_ <= kGameItemToushi) ||
                       (item_type_ >= kGameItemYifu && item_type_ <= kGameItemMojing)) {
                holds = item_info_->is_used();
            }
            break;
    }
    if (holds) {
        is_fulfil_ = true;
        ShowItemFulfil();
    }
    return is_fulfil_;
}

void GameItemWidget::ResetItemFulfil() {
    // Flag and mark go together. Clearing the flag alone would leave a mark on an item that no
    // longer counts as complete.
    is_fulfil_ = false;
    HideItemFulfil();
}

void GameItemWidget::ShowItemFulfil() {
    Node* mark = PassMark();
    if (!mark) return;
    mark->setVisible(true);
    // Around the scale the mark had when it was bound: a pulse started during another must not
    // shrink it for good.
    const float s = pass_mark_scale_;
    // With a stored scale of 0.8 the pulse is given 0.4 and 0.8, whatever scale the mark has at
    // this moment.
    if (KVGameMenu* menu = GameMenu()) menu->PulseNode(mark, s * 0.5f, s, 0.4f, false, true);
}

void GameItemWidget::HideItemFulfil() {
    if (Node* mark = PassMark()) mark->setVisible(false);
}

bool GameItemWidget::IsItemPassTips() const {
    Node* mark = PassMark();
    // Reads the mark on screen and not the flag. The two can differ, for instance while ChangeItem
    // has the mark hidden during the turn.
    return mark && mark->isVisible();
}

bool GameItemWidget::IsClearMonsterComplete() const {
    // A target without info counts as not done, while an item with no targets at all counts as
    // complete.
    for (EGameMonsterType t : TargetTypes()) {
        GameMonsterWidget* target = monster_widget(t);
        KVMonsterInfo* info = target ? target->monster_info() : nullptr;
        if (!info || !info->IsTriggerDone()) return false;
    }
    return true;
}

void GameItemWidget::EffectTargetsTips() {
    StaticItem* record = static_item();
    KVGameMenu* menu = GameMenu();
    if (!record || !menu) return;
    for (const auto& entry : trigger_targets_) {
        GameMonsterWidget* target = monster_widget(entry.first);
        // The same tests as in CheckTrigger, leaving out the overlap, so the hint points at
        // targets that the item could hit right now.
        if (!target || target->IsItemAppearMonster(record->cls_id()) || !target->IsMonsterActive()) continue;
        Node* node = nullptr;
        if (entry.second && entry.second->isVisible()) node = entry.second;
        // A visible armature replaces the picture as the node to blink. If neither is visible the
        // target gets no hint.
        if (target->armature() && target->armature()->isVisible()) node = target->armature();
        if (!node) continue;
        menu->FadeFromTo(node, 255, 50, false, 2, 0.24f, true);
        // The reference keeps the node alive until the delayed call, even if it is taken out of
        // the scene in the meantime. That call restores full opacity after the fades.
        engine::RefPtr<Node> keep(node);
        menu->DelayTimeFunc(0.5f, engine::Call::create([keep] { keep->setOpacity(255); }));
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing on targets

bool GameItemWidget::IsDrawItem() const { return HasEvent(kItemEventDraw) || HasEvent(kItemEventDrawGraphics); }

std::vector<GameItemWidget::DrawTarget> GameItemWidget::DrawTargets() const {
    std::vector<DrawTarget> out;
    StaticItem* record = static_item();
    if (!record) return out;
    // Collects targets from both drawing events, so one named under both is listed twice. The
    // second number of a row is the monster's class id and the third selects brush or eraser.
    for (EGameItemFsmEventId id : {kItemEventDraw, kItemEventDrawGraphics}) {
        for (const std::vector<int>& row : record->GetEvents(id)) {
            if (row.size() < 3) continue;
            GameMonsterWidget* target = monster_widget(static_cast<EGameMonsterType>(row[1] - 1));
            StaticMonster* monster = target ? target->static_monster() : nullptr;
            // A target without a graphics board has nothing to draw on. Leaving it out here keeps
            // it from blocking completion in TouchDrawEnd.
            if (!monster || !monster->ExistEventId(kMonsterEventGraphicsBoard)) continue;
            out.push_back({target, Utils::toBoolFromInt(row[2])});
        }
    }
    return out;
}

void GameItemWidget::TouchDrawBegin() {
    if (!IsDrawItem() || !item_ui_) return;
    // The item counts as used from the first touch of a drawing, whether or not the drawing is
    // finished later.
    if (item_info_) item_info_->use();
    const Vec2 p = BrushPoint(item_ui_->touchBeganPosition());
    for (const DrawTarget& d : DrawTargets()) {
        d.target->SetBrushOrEraser(d.brush);
        d.target->set_is_draw(true);
        // The last position is set to this touch, so the stroke does not take up from the end of
        // an earlier one.
        d.target->set_draw_touch_last_pos(p);
    }
}

void GameItemWidget::TouchDrawMove() {
    if (!IsDrawItem() || !item_ui_) return;
    // The brush follows the finger and not the picture, which TouchMove may have held back at the
    // edge of its range.
    const Vec2 p = BrushPoint(item_ui_->touchMovePosition());
    for (const DrawTarget& d : DrawTargets()) d.target->DrawBoard(p);
}

// Ends the stroke on all targets and stores whether their boards are complete; one unfinished
// board is enough to store false. This overwrites the flag both ways, so it has to run before
// CheckItemFulfil for that to see the new result.
void GameItemWidget::TouchDrawEnd() {
    if (!IsDrawItem()) return;
    bool done = true;
    for (const DrawTarget& d : DrawTargets()) {
        d.target->set_is_draw(false);
        // Once one board is unfinished the others are no longer asked, but the loop goes on so
        // that drawing is switched off on them too.
        if (done && !d.target->IsGraphicsBoardFulfil()) done = false;
    }
    is_fulfil_ = done;
}

// Reports the result stored by the last TouchDrawEnd and does not look at the boards, so a board
// changed since then is not noticed here.
bool GameItemWidget::IsGraphicsBoardFulfil() const { return IsDrawItem() && is_fulfil_; }

void GameItemWidget::ChangeGraphicsBoardDefault() {
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventDrawGraphics)) return;
    const bool force = record->ExistEventId(kItemEventForceGraphics);
    for (const std::vector<int>& row : record->GetEvents(kItemEventDrawGraphics)) {
        // The fourth number is the default board, and a shorter row has none.
        if (row.size() < 4) continue;
        GameMonsterWidget* target = monster_widget(static_cast<EGameMonsterType>(row[1] - 1));
        if (!target) continue;
        // A board already in place is kept, so touching the item again does not replace a chosen
        // colour or a drawing. The force event switches this protection off.
        if (force || target->IsGraphicsBoardNull()) target->ChangeGraphicsBoard(row[3], Utils::toBoolFromInt(row[2]));
    }
}

// Gives all drawing targets the same board resource, ignoring the default in their rows. Unlike
// ChangeGraphicsBoardDefault, it replaces a board that is already there.
void GameItemWidget::ChangeTargetGraphicsBoard(int r) {
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventDrawGraphics)) return;
    for (const std::vector<int>& row : record->GetEvents(kItemEventDrawGraphics)) {
        if (row.size() < 3) continue;
        GameMonsterWidget* target = monster_widget(static_cast<EGameMonsterType>(row[1] - 1));
        if (target) target->ChangeGraphicsBoard(r, Utils::toBoolFromInt(row[2]));
    }
}

// Here k picks a row, and the second number of that row is a board resource, not a class id as in
// the drawing events. A k outside the rows changes nothing.
void GameItemWidget::OnTouchChangeItem(int k) {
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventTouchChange)) return;
    const StaticItem::Rows rows = record->GetEvents(kItemEventTouchChange);
    if (k < 0 || k >= static_cast<int>(rows.size()) || rows[static_cast<std::size_t>(k)].size() < 2) return;
    ChangeTargetGraphicsBoard(rows[static_cast<std::size_t>(k)][1]);
}

void GameItemWidget::ClearOverlayGraphics() {
    StaticItem* record = static_item();
    if (!record || !record->ExistEventId(kItemEventClearOverlay)) return;
    for (const std::vector<int>& row : record->GetEvents(kItemEventClearOverlay)) {
        if (row.size() < 2) continue;
        if (GameMonsterWidget* target = monster_widget(static_cast<EGameMonsterType>(row[1] - 1))) {
            target->ClearBoardSlowly();
        }
    }
    // The lock is set before the play step, whose end in the armature's callback releases it again
    // and brings the picture back.
    is_lock_ = true;
    OnItemPlay(GameContent());
}
