#pragma once
#include <vector>

#include "FSM/Fsm.h"
#include "KVAssert.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVPlay/GameItemWidget.h"
#include "engine/ui/Widget.h"

class BaseState;
class KVGameContent;
class KVMenuFrame;
namespace engine {
class Event;
class Touch;
class TouchListener;
class AccelListener;
namespace ui {
class CheckBox;
class ImageView;
class ScrollView;
}  // namespace ui
}  // namespace engine

// Pages of the spa and makeover item panels lie side by side, one page width apart.
constexpr float kMenuPageWidth = 768.0f;
constexpr int kSpaPageCount = 9;
constexpr int kMakeoverPageCount = 8;
// Tags of the page-turn moves: a turn is not started while one with its tag runs.
constexpr int kSpaPageTurnTag = 1001010;
constexpr int kMakeoverPageTurnTag = 10012345;

// The play menu (layout 7): the room's item pages, step by step. It owns the 63 items, arms
// the frame's next, back and Done buttons, prepares the targets of each page, refuses spa
// items used out of order, hands touches to the item machine and follows the game machine.
//
// Sources: KVGameMenu.cpp (screen, shows, resets), KVGameMenuProgress.cpp (steps, page turns,
// hints, page preparation, ordering), KVGameMenuTouch.cpp (touch routing),
// KVGameMenuRooms.cpp (game machine), KVGameMenuSubMenu.cpp (variant list),
// KVGameMenuItemFsm.cpp (item machine).
class KVGameMenu : public KVLayoutLogic {
public:
    explicit KVGameMenu(ELayoutId id);
    ~KVGameMenu() override;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    // Gives the item pages and the variant list their touches back.
    void Open() override;
    void Close() override {}
    void Dispose() override {}

    // After the activity comes back: a rewarded video that never reported its end unlocks
    // the menu again 2.0 s later.
    void CheckVideoInterrupted();
    bool is_video_playing() const { return is_video_playing_; }
    void set_video_playing(bool on) { is_video_playing_ = on; }

    // ---- What the item and target widgets use of the play menu ----
    // The item of a type; outside 0..62 (or before the items are made) a spare, unbound item
    // on which every operation does nothing.
    GameItemWidget& item(const EGameItemType& type);
    std::vector<GameItemWidget>& items() { return items_; }
    // The item in use, null before any touch.
    GameItemWidget* current_item() const { return current_item_; }
    void set_current_item(GameItemWidget* item) { current_item_ = item; }
    // The item whose touch is in progress (-1 none): the one-item lock.
    EGameItemType touched_item_type() const { return touched_item_type_; }
    void set_touched_item_type(EGameItemType type) { touched_item_type_ = type; }
    int current_change_graphics_item_index() const { return current_change_graphics_item_index_; }
    void set_current_change_graphics_item_index(int index) { current_change_graphics_item_index_ = index; }
    // Marks the current item used.
    void item_used_get_star();
    // Re-checks the step; starts with the current item's completion.
    void CheckCurProgressIndex();
    // Ends the current item's use: event 58 and its release unless it applies variants, the
    // step re-check, and the touch lock cleared.
    void item_touch_end_complete();
    // Every item that names the target may trigger on it again / drops it when it is done.
    void ResetItemTrigger(const EGameMonsterType& type);
    void RemoveItemTrigger(const EGameMonsterType& type);
    // ---- end of what the widgets use ----

    // ---- shows, hides and fades of the menu parts (hides restore opacity 255) ----
    void ShowSpaMakeoverMenuBg();
    void HideSpaMakeoverMenuBg();
    void ShowSpaItems();
    void HideSpaItems();
    void ShowMakeoverItems();
    void HideMakeoverItems();
    void ShowDressupItems();
    void HideDressupItems();
    void ShowDots();
    void HideDots();
    void HideMakeoverClearItem();
    void FadeInSpaMenu();
    void FadeOutSpaMenu();
    void FadeInMakeoverMenu();
    void FadeOutMakeoverMenu();
    void FadeInDressupMenu();
    void FadeOutDressupMenu();
    // The outer "Panel_menu".
    void ShowItemMenu();
    void HideItemMenu();
    // "Panel_submenu".
    void ShowItemSubMenu();
    void HideItemSubMenu();
    void FadeInSubMenu();
    void FadeOutSubMenu();
    // Touches off / on for the item pages and the variant list.
    void LockMenu();
    void UnlockMenu();
    // Next arrow greyed, Done faded out.
    void HandleDoneMenuLogic();
    // The variant cell with that tag, or null.
    engine::ui::ImageView* GetCurSubItem(int tag);

    // ---- dots and resets ----
    // One dot per page of the current room (none outside spa and makeover), dot 0 selected.
    void RefreshDots();
    void GameReset();
    void RefreshDefaultItemChange();
    void RefreshDefaultDress();
    void ResetSpaItems();
    void ResetMakeoverItems();
    void ResetDressupItems();

    // ---- step progress ----
    void ResetCurProgressIndex();
    void StepCurProgressIndex();
    void StepBackCurProgressIndex();
    void CheckBackCurProgressIndex();
    // Clears what the spa step given leaves done (used when stepping back).
    void ResetCurProgressForSpa(int step);
    // Page turns forward (left) and back (right); false when one with the tag still runs.
    bool spaMenuActionLeft();
    bool spaMenuActionRight();
    bool makeoverMenuActionLeft();
    bool makeoverMenuActionRight();
    // Moves the dot selection one page and prepares the page reached.
    void RefreshCurDots(bool back);
    // -1: the hint of an incomplete step (true). An item: the spa ordering rule.
    bool CheckItemLimit(EGameItemType const& type);
    // Button callbacks armed on the frame; each ignores the pressed widget.
    void NextStepSpa(bool last);
    void NextStepMakeover(bool last);
    void HintUnfinishedItems(engine::Ref* sender);
    void BackStepSpa(engine::Ref* sender);
    void BackStepMakeover(engine::Ref* sender);
    // The current step's completion rule.
    bool IsCurStepComplete() const;

    // ---- page preparation ----
    void SpaFlipOver(int page);
    void MakeoverFlipOver(int page);

    // ---- touch routing ----
    void layerTouchCallback(engine::Ref* sender, engine::ui::TouchPhase phase);
    void spaMenuTouchCallback(engine::Ref* sender, engine::ui::TouchPhase phase);
    void makeoverMenuTouchCallback(engine::Ref* sender, engine::ui::TouchPhase phase);
    void menuItemTouchCallback(engine::Ref* sender, engine::ui::TouchPhase phase);
    void DressupTouchEvent(engine::Node* node, engine::ui::TouchPhase phase);
    void ItemTouchEvent(engine::Node* node, engine::ui::TouchPhase phase);
    bool onTouchBeginListener(engine::Touch* touch, engine::Event* event);
    void onTouchMoveListener(engine::Touch* touch, engine::Event* event);
    void onTouchEndListener(engine::Touch* touch, engine::Event* event);
    void user_touch_begin(engine::Touch* touch, engine::Event* event);
    void user_touch_move(engine::Touch* touch, engine::Event* event);
    void user_touch_end(engine::Touch* touch, engine::Event* event);

    // ---- variant sub-menu (KVGameMenuSubMenu.cpp) ----
    void OnSelectItem(EGameItemType type);
    void RefreshSubMenu(const std::vector<int>& iconResIds);
    void submenuItemTouchCallback(engine::Ref* sender, engine::ui::TouchPhase phase);

    // ---- unlock prompts (KVGameMenuUnlock.cpp) ----
    // The prompt for the tapped locked cell; the menu is already locked. Each answer either
    // applies the variant or gives the menu back.
    void HandleUnlock();
    // Clears the chosen cell's lock mark and chooses it again 0.4 s later.
    void HandleUnlockComplete();
    void RateForUnlock();
    void PlayUnlockVideo(const engine::Vec2& savedScroll);
    void PlayUnlockMiniGame(const engine::Vec2& savedScroll);
    // One attempt at a lasting unlock of the chosen variant, decided by the weight rule.
    // Quietly: the attempt and its record only, nothing shown.
    void GrantSubItemUnlock(const engine::Vec2& savedScroll, bool quietly = false);
    void ShowUnlockCongratulation(bool afterRating);
    // The host reported the video watched: the grant follows 0.1 s later.
    void HandleVideoAdComplete(const engine::Vec2& savedScroll);
    void ShowVideoInterrupted();
    void ReturnFromUnlockMiniGame();

    // ---- game machine ----
    void regist_game_fsm();
    void game_reset_on_enter(BaseState* state);
    void game_reset_on_exit(BaseState* state);
    void menu_spa_on_enter(BaseState* state);
    void menu_spa_on_exit(BaseState* state);
    void menu_dressup_on_enter(BaseState* state);
    void menu_dressup_on_exit(BaseState* state);
    void menu_makeover_on_enter(BaseState* state);
    void menu_makeover_on_exit(BaseState* state);
    void reward_on_enter(BaseState* state);
    void reward_on_exit(BaseState* state);
    void photograph_on_enter(BaseState* state);
    void photograph_on_exit(BaseState* state);
    void reward_event_replay(int event_id);
    void reward_event_replay_complete();
    void reward_event_next(int event_id);

    // ---- item machine (KVGameMenuItemFsm.cpp) ----
    void regist_item_fsm();
    // The holder of a variant's flying copy on the root; it stays until the next flight.
    static constexpr int kFlightHolderTag = 100045;
    static constexpr int kFlightHolderZ = 1000;
    void item_control_on_enter(BaseState* state);
    void item_control_on_exit(BaseState* state);
    void item_operation_on_enter(BaseState* state);
    void item_operation_on_exit(BaseState* state);
    void item_trigger_on_enter(BaseState* state);
    void item_trigger_on_exit(BaseState* state);
    void item_drag_target_on_enter(BaseState* state);
    void item_drag_target_on_exit(BaseState* state);
    void item_touch_begin(int event_id);
    void item_touch_move(int event_id);
    void item_touch_end(int event_id);
    void item_turn_control(int event_id);
    void item_turn_operation(int event_id);
    void item_turn_trigger(int event_id);
    void item_turn_drag_target(int event_id);
    void item_logic_refresh_ani_bone(int event_id);
    void item_logic_plate_in(int event_id);
    void item_logic_platte_out(int event_id);
    void item_logic_take_in_platte(int event_id);
    void item_logic_take_away(int event_id);
    void item_logic_take_away_complete();
    void item_shake_device(int event_id);
    void menu_item_use_complete(int event_id);
    bool is_menu_spa_clear();
    bool is_menu_dressup_clear();
    bool is_menu_makeover_clear();
    void item_click_direct_trigger(int event_id);
    void item_click_direct_trigger_complete();
    void item_hit_target_complete(int event_id);
    void item_hit_complete_2_control_begin(int event_id);
    void item_hit_complete_2_control_move(int event_id);
    void item_hit_compelet_2_operation(int event_id);
    // The item dressed together with it (its partner row), null when none or out of range.
    GameItemWidget* PartnerItem(GameItemWidget* item);
    // The squash, fade, sparkles and sound of a variant that reached its place.
    void ShowVariantApplied(GameItemWidget* item);
    // Unregisters and forgets the shake listener.
    void DropAccelerationListener();

    // ---- state and widgets ----
    int cur_progress_index() const { return cur_progress_index_; }
    int current_sub_item() const { return current_sub_item_; }
    void set_current_sub_item(int v) { current_sub_item_ = v; }
    engine::ui::Layout* root() const { return root_; }
    engine::ui::Widget* menu_panel() const { return menu_panel_; }
    engine::ui::Layout* menu_items_panel() const { return menu_items_panel_; }
    engine::ui::ImageView* menu_bg() const { return menu_bg_; }
    engine::ui::Layout* spa_items_panel() const { return spa_items_panel_; }
    engine::ui::Layout* makeover_items_panel() const { return makeover_items_panel_; }
    engine::ui::ImageView* dressup_bg() const { return dressup_bg_; }
    engine::ui::Layout* dressup_panel() const { return dressup_panel_; }
    engine::ui::CheckBox* dot_template() const { return dot_template_; }
    engine::ui::Layout* dot_panel() const { return dot_panel_; }
    engine::ui::Widget* submenu_panel() const { return submenu_panel_; }
    engine::ui::ScrollView* submenu_scroll_view() const { return submenu_scroll_view_; }
    engine::ui::ImageView* submenu_template() const { return submenu_template_; }
    engine::Armature* sparkle_armature_1() const { return sparkle_armature_1_; }
    engine::Armature* sparkle_armature_2() const { return sparkle_armature_2_; }
    engine::AccelListener* acceleration_listener() const { return acceleration_listener_; }
    void set_acceleration_listener(engine::AccelListener* l) { acceleration_listener_ = l; }
    engine::TouchListener* touch_listener() const { return touch_listener_; }

private:
    void VideoInterruptedCheck();
    // A delayed call on the current scene that keeps the menu alive until it runs.
    void Later(float t, std::function<void(KVGameMenu*)> fn);
    // The game machine's current state, -1 without a machine.
    static int GameState();
    // The item machine's current state, -1 without a machine.
    static int ItemState();
    // The neighbours, fetched each time; null (logged naming the caller) when not built.
    KVMenuFrame* menu_frame(const char* caller) const;
    KVGameContent* game_content(const char* caller) const;
    // Sends one of the item machine's events.
    static void SendItemEvent(int event_id);
    // The current item carries a data flag; false without one.
    bool CurrentItemHas(EGameItemFsmEventId id) const;
    // Locks an item, puts it home and hops its picture after the delay (spa 11, 12, 18 flash
    // their targets first).
    void HopItemHome(EGameItemType type, float delay);
    // The ordering check of one predecessor: passes when it is fulfilled, else it hops.
    bool CheckPredecessor(EGameItemType type);
    // Hidden with its armature, then the picture bounces in.
    void PopInClearItem(EGameItemType type);
    // Moves the panel by dx in 0.5 s unless a move with the tag runs; then the dots follow.
    bool TurnPage(engine::ui::Layout* panel, int tag, float dx);
    // An item is held or the item machine is not back in control: the arrows wait.
    bool ItemBusy() const;
    // A cancelled item touch: the end event; with no item in use the lock is released too.
    void EndCancelledTouch();

    engine::ui::Layout* root_ = nullptr;
    engine::TouchListener* touch_listener_ = nullptr;  // retained

    // Fields in the screen's own order.
    int current_change_graphics_item_index_ = 0;
    EGameItemType touched_item_type_ = kGameItemNone;
    engine::ui::Widget* menu_panel_ = nullptr;
    engine::ui::Layout* menu_items_panel_ = nullptr;
    engine::ui::ImageView* menu_bg_ = nullptr;
    engine::ui::Layout* spa_items_panel_ = nullptr;
    engine::ui::Layout* makeover_items_panel_ = nullptr;
    engine::ui::ImageView* dressup_bg_ = nullptr;
    engine::ui::Layout* dressup_panel_ = nullptr;
    engine::ui::CheckBox* dot_template_ = nullptr;
    engine::ui::Layout* dot_panel_ = nullptr;
    engine::ui::Widget* submenu_panel_ = nullptr;
    engine::ui::ScrollView* submenu_scroll_view_ = nullptr;
    engine::ui::ImageView* submenu_template_ = nullptr;
    // Filled to 63 before any element is bound, never resized: the targets and the machines
    // keep pointers to the elements.
    std::vector<GameItemWidget> items_;
    GameItemWidget spare_item_;
    GameItemWidget* current_item_ = nullptr;
    int current_sub_item_ = -1;
    int cur_progress_index_ = 0;
    bool is_video_playing_ = false;
    engine::Armature* sparkle_armature_1_ = nullptr;
    engine::Armature* sparkle_armature_2_ = nullptr;
    engine::AccelListener* acceleration_listener_ = nullptr;
};
