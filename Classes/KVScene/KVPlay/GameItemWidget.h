#pragma once
#include <map>
#include <string>
#include <vector>

#include "KVData/KVGameEvents.h"
#include "KVData/KVItemInfo.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "engine/base/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Action;
class Armature;
class Node;
enum class MovementEventType;
namespace ui {
class ImageView;
class Widget;
}  // namespace ui
}  // namespace engine

class GameMonsterWidget;
class KVGameContent;
class KVGameMenu;
class KVLayoutLogic;

// One of the 63 tools and props of the makeover rooms. It binds the item's picture in the play
// menu to its table record and the player's state of it, follows the finger inside its range,
// finds, reveals and hits the targets under its trigger rectangle, plays its animations and
// sounds, re-skins itself and other items, dresses the heroine and paints on target boards.
// It has no touch handling of its own: the play menu calls it from the item machine's handlers.
//
// Held by value in the play menu's vector: copies share the picture, armature and item info
// (they belong to the layout and the user data) and copy the trigger map. Delayed calls and
// listeners reach the item through a plain pointer and never retain it.
//
// Failures (a missing record, screen, target, resource or bone) are logged with the source
// path "Classes/KVScene/KVPlay/KVGameItemWidget" and the step that needs them is skipped.
class GameItemWidget : public engine::Ref {
public:
    using TriggerTargets = std::map<EGameMonsterType, engine::ui::Widget*>;

    GameItemWidget() = default;
    // Copies share the picture, the armature and the item info, and copy the trigger map.
    GameItemWidget(const GameItemWidget& other) = default;
    GameItemWidget& operator=(const GameItemWidget& other) = default;
    ~GameItemWidget() override;

    // ---- binding ----
    // Type, the item's player state, then SetItemUi.
    void Init(KVLayoutLogic* logic, EGameItemType type, engine::ui::Widget* widget, bool rememberPos);
    // Binds the picture (null: nothing more). rememberPos takes its position as the start;
    // the first non-zero animation id makes the armature beside it. The last flag is unused.
    void SetItemUi(KVLayoutLogic* logic, engine::ui::Widget* widget, bool rememberPos, bool unused = false);

    // ---- accessors ----
    bool is_fulfil() const { return is_fulfil_; }
    void set_is_fulfil(bool v) { is_fulfil_ = v; }
    bool is_lock() const { return is_lock_; }
    void set_is_lock(bool v) { is_lock_ = v; }
    const engine::Vec2& initial_pos() const { return initial_pos_; }
    void set_initial_pos(const engine::Vec2& p) { initial_pos_ = p; }
    const EGameMonsterType& current_trigger_monster_type() const { return current_trigger_monster_type_; }
    void set_current_trigger_monster_type(const EGameMonsterType& t) { current_trigger_monster_type_ = t; }
    const EGameItemType& item_type() const { return item_type_; }
    engine::ui::Widget* item_ui() const { return item_ui_; }
    KVItemInfo* item_info() const { return item_info_; }
    engine::Armature* armature() const { return armature_; }
    // The picture as an image widget; null when it is none.
    engine::ui::ImageView* item_img() const;
    // The item's table record (through its player state); null when unbound.
    StaticItem* static_item() const;
    // The item has a "HandleEvents" row with that id.
    bool HasEvent(EGameItemFsmEventId id) const;
    const TriggerTargets& trigger_targets() const { return trigger_targets_; }

    // ---- target look-ups, through the play area ----
    GameMonsterWidget* monster_widget(EGameMonsterType type) const;
    // The target of the i-th "Target" entry; null past the list or for a zero entry.
    GameMonsterWidget* monster_widget(int i) const;
    engine::ui::Widget* monster_ui(EGameMonsterType type) const;
    engine::ui::Widget* monster_ui(int i) const;
    engine::ui::ImageView* monster_img(EGameMonsterType type) const;
    engine::ui::ImageView* monster_img(int i) const;

    // ---- trigger map ----
    // Rebuilt from "Target"; registers the item with each target.
    void InitTriggerTarget();
    // Puts t back when the item's row names it.
    void ResetTriggerTarget(EGameMonsterType t);
    // Drops t when it is held and has no hits left; the second form for the current target.
    void RemoveTrigger(EGameMonsterType const& t);
    void RemoveTrigger();
    void add_trigger_target(EGameMonsterType t, engine::ui::Widget* widget) { trigger_targets_[t] = widget; }
    void ClearTriggerTarget() { trigger_targets_.clear(); }
    bool HasTarget(EGameMonsterType t) const { return trigger_targets_.count(t) != 0; }
    bool HasTarget() const { return !trigger_targets_.empty(); }

    // ---- moves ----
    // One drag step: the picture follows the finger, kept inside "MoveRange".
    void TouchMove();
    // Stops the picture's actions and glides it to p in 0.5 s (exponential out), then runs
    // call when given; the armature glides along without the call.
    void TurnPos(const engine::Vec2& p, engine::Action* call);
    // Locks the item and glides it home.
    void TurnInitialPos(engine::Action* call);
    // Locks the item and puts it home at once, the armature with it.
    void GoInitialPos();
    void TurnConfigPos();
    void GoConfigPos();
    bool IsInitialPos() const;
    void set_visible(bool visible);
    // Glides the item so that its unscaled trigger centre lands on the target's anchor point.
    void MoveTarget(EGameMonsterType t);
    void MoveTarget();

    // ---- rectangles, world space (lower-left corner, size) ----
    // "Trigger" offset from the picture's lower-left corner, scaled with the picture.
    engine::Rect TriggerRect() const;
    // The picture's content, scaled.
    engine::Rect ItemRect() const;
    // The target's image at its world origin, unscaled; upperHalf keeps its top half only.
    static engine::Rect MonsterRect(engine::ui::Widget* target, bool upperHalf);
    // Lower-left corner that keeps rect inside range (left and bottom edges win).
    static engine::Vec2 ClampToRange(const engine::Rect& rect, const engine::Rect& range);
    // The brush point of a world touch point: the unscaled trigger centre of a picture whose
    // anchor point sits on it.
    engine::Vec2 BrushPoint(const engine::Vec2& touch) const;

    // ---- triggering and hitting ----
    // The first live target under the trigger rectangle, in ascending type, or -1; store makes
    // it the current target. A blocked item finds nothing and keeps its current target.
    EGameMonsterType CheckTrigger(bool store);
    // Reveals the targets under the trigger rectangle that can appear.
    void CheckAppearMonster();
    // Row 66: its target is live.
    bool CheckBlocked();
    // The node and all its ancestors are visible.
    bool IsMonsterActive(engine::Node* node) const;
    // Hits the current target; a refusal sends the item machine event 3.
    void HitStart();
    // Id 7: the list becomes the world point at the right middle of the unscaled trigger area.
    void UpdateDynamicParms(const EGameItemHitProcessId& id, std::vector<float>& parms);
    void HitEnd();
    // Every target of "Target" is told the item is gone.
    void TriggerEnd();

    // ---- use flags ----
    bool IsCanUse(bool) { return true; }
    bool NeedUseItem(bool) { return false; }
    // Row 69: the named item has not been used yet (hop: it hops once).
    bool HaveComditionItem(bool hop);
    bool IsItemUsed() const;
    void ResetItemUsed();
    // Keeps in list, in order, only the values that occur in other.
    static void RemoveSameElement(std::vector<int>& list, const std::vector<int>& other);

    // ---- showing: picture or armature ----
    void ItemShowAni();
    void ItemShowImg();
    // The "<picture name>_shadow" sibling, or null.
    engine::Node* GetItemShow() const;
    void ShowItemShadow();
    void HideItemShadow();

    // ---- the four animation and sound slots (logic: the screen that plays them) ----
    void OnItemTouch(KVLayoutLogic* logic);
    void OnItemPlay(KVLayoutLogic* logic);
    void OnItemTrigger(KVLayoutLogic* logic);
    void OnItemRelease(KVLayoutLogic* logic);
    // The armature's movement listener: the end of the play, trigger and release movements.
    void AnimationMovementEventListener(engine::Armature* armature, engine::MovementEventType type,
                                        const std::string& movement);

    // ---- skins and variants ----
    // Game resource r on the picture and, for an item with a skin bone, on that bone.
    void RefreshAniSkin(int r);
    // The current target's picture on bone "Layer30".
    void AniSkinChange();
    // Row 62: variant i re-skins the named item and its targets' boards.
    void ChangeItem(int i);
    // Row 63: the named items spin and are re-skinned, 0.2 s apart.
    void ChangeItem();
    void ChangeItemDefault();
    // The skin bone of this item's armature ("" for none).
    std::string SkinBoneName() const;

    // ---- dressing ----
    void DressUp(int i);
    void DressDown();
    void UpdateGameResID(EGameMonsterType t, int i);
    void DressupDefault();
    bool IsDress() const;
    void LoosenBug();

    // ---- completion ----
    bool CheckItemFulfil();
    void ResetItemFulfil();
    void ShowItemFulfil();
    void HideItemFulfil();
    bool IsItemPassTips() const;
    bool IsClearMonsterComplete() const;
    // The remaining live targets flash twice.
    void EffectTargetsTips();

    // ---- drawing on targets ----
    // An item with a row 60 or 68.
    bool IsDrawItem() const;
    void TouchDrawBegin();
    void TouchDrawMove();
    void TouchDrawEnd();
    bool IsGraphicsBoardFulfil() const;
    void ChangeGraphicsBoardDefault();
    void ChangeTargetGraphicsBoard(int r);
    void OnTouchChangeItem(int k);
    void ClearOverlayGraphics();

    // The screens the item works with; null (logged) while their layout is not built.
    static KVGameMenu* GameMenu();
    static KVGameContent* GameContent();

private:
    // The "Target" entries as target types (ClassID - 1), zero entries left out.
    std::vector<EGameMonsterType> TargetTypes() const;
    // A target a drawing row names, with the row's brush (true) or eraser (false).
    struct DrawTarget {
        GameMonsterWidget* target;
        bool brush;
    };
    // Rows 60, then rows 68, each in list order; only targets that have a painting board.
    std::vector<DrawTarget> DrawTargets() const;
    int AniIdOf(EItemAniType slot) const;
    std::string MovementOf(EItemAniType slot) const;
    void PlaySlot(KVLayoutLogic* logic, EItemAniType slot);
    void PlaySlotSound(EItemSoundType slot, bool remember);
    engine::Node* Placeholder() const;
    engine::Node* PassMark() const;
    // The target's current state id, -1 without a target or machine.
    static int MonsterState(GameMonsterWidget* target);
    static int MonsterState(EGameMonsterType t);
    void SetArmatureListener();

    bool is_fulfil_ = false;
    bool is_lock_ = true;
    engine::Vec2 initial_pos_;
    EGameMonsterType current_trigger_monster_type_ = kMonsterNone;
    EGameItemType item_type_ = kGameItemNone;
    engine::ui::Widget* item_ui_ = nullptr;
    KVItemInfo* item_info_ = nullptr;
    engine::Armature* armature_ = nullptr;
    TriggerTargets trigger_targets_;
    // The pass mark's scale when the picture was bound: the pulse always returns to it.
    float pass_mark_scale_ = 1.0f;
};
