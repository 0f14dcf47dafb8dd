#pragma once
#include <set>
#include <string>
#include <vector>

#include "KVData/KVGameEvents.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVScene/KVPlay/GraphicsPassInfo.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"

class BaseState;
class Fsm;
class GameItemWidget;
class GraphicsBoard;
class KVLayoutLogic;
class KVMonsterInfo;
class OverlayGraphicsBoard;
namespace engine {
class Armature;
class Bone;
class Node;
enum class MovementEventType;
namespace ui {
class ImageView;
class Widget;
}  // namespace ui
}  // namespace engine

// The five leaf states of a target's machine (the machine itself is -2).
enum EGameMonsterStateId : int {
    kMonsterStateReady = 0,
    kMonsterStateIdle = 1,
    kMonsterStateAction = 2,
    kMonsterStateHit = 3,
    kMonsterStateGone = 4,
};

// One target over the heroine: its image, armature, hit count, motion, painting boards and its
// own state machine. The play area holds the 101 of them by value: the vector is filled with
// copies of a default target first and each element is bound with Init only then, since Init
// gives the element's address to its machine. A bound target is never copied or moved.
//
// Other targets and the play menu are looked up on every call (layouts 6 and 7), never kept.
// A target whose image is missing stays unbound, and every operation on it does nothing.
class GameMonsterWidget : public engine::Ref {
public:
    GameMonsterWidget();
    // Takes every field; a copy never shares a machine (only an unbound target may be copied).
    GameMonsterWidget(const GameMonsterWidget& other);
    GameMonsterWidget& operator=(const GameMonsterWidget&) = delete;
    ~GameMonsterWidget() override;

    // ---- Model, appearance and hits ----
    void Init(KVLayoutLogic* logic, EGameMonsterType type, engine::ui::Widget* image, bool remember);
    void Reset();

    bool IsMonsterCanAppear();
    bool OnAppear(GameItemWidget* item);
    // Row 12 lists the item: it makes the target appear and never hits it.
    bool IsItemAppearMonster(int item_cls_id);
    bool IsMonsterActive();
    bool IsMonsterDeath();

    bool OnHit(GameItemWidget* item);
    void ItemHitOnStop();
    void OnTriggerEndEvent();
    void ItemHitAtStartTime();
    void ItemHitAtEndTime();
    void TurnItemHitComplete();
    void OnHitEachEnd();

    void AnimationFrameEventListener(engine::Bone* bone, const std::string& event, int origin_frame,
                                     int current_frame);

    void RefreshImgRes(int game_res_id);
    void CopyFromMonster(GameMonsterWidget* other);
    void CopyFromMonsterEvent();
    void AddContactItem(const EGameItemType& type);

    void SetAniVisible(bool visible);
    void HideUiWidget();
    void ShowUiWidget();

    // Operations the class offers that nothing in the game calls.
    void HandleProcess(const EGameItemHitProcessId& id, const std::vector<float>& parms);
    void user_touch_begin(const engine::Vec2& p);
    void user_touch_move(const engine::Vec2& p);
    void user_touch_end(const engine::Vec2& p);
    void monster_paopao_init(KVLayoutLogic* logic);
    void monster_paopao_appear();
    void monster_paopao_appear_complete(engine::Node* node);
    void monster_paopao_touch_bomb(const engine::Vec2& p);
    void monster_paopao_effect(engine::Node* node);

    // ---- Motion and animation ----
    void monster_action_move_straight();
    void monster_action_move_circle(float dt);

    void StartAni(EMonsterAniType slot);
    void EndAni();
    void OnPlayAni(EMonsterAniType slot);
    void OnChangeReverseAni(EMonsterAniType slot, int step);
    void OnResumeAni(EMonsterAniType slot);
    void OnPauseAni();
    void OnStopAni();
    void AnimationMovementEventListener(engine::Armature* armature, engine::MovementEventType type,
                                        const std::string& movement);
    void BlinkEye(float dt);
    void BlinkEye();
    void BlinkEyeComplete();

    // ---- Painting boards and pass areas ----
    void InitGraphics();
    void InitGraphics(engine::ui::ImageView* picture, int brush_res, int mode);
    void DrawBoard(const engine::Vec2& p);
    void SetBrushOrEraser(bool brush);
    void ChangeGraphicsBoard(int game_res_id, bool brush);
    void ChangeGraphicsBoard(const char* picture_file, bool brush);
    bool IsGraphicsBoardNull();
    void InitGraphicsBoardFulfilRecord();
    void ResetGraphicsBoardFulfilRecord();
    void RecordGraphicsBoardFulfil(bool painted, const engine::Vec2& q);
    bool IsGraphicsBoardFulfil();
    void ClearBoard();
    void ClearBoardDelay();
    void ClearBoardSlowly();

    // ---- State machine ----
    void regist_monster_fsm();
    void dispose_monster_fsm();
    void reset_monster_fsm();

    void monster_ready_on_enter(BaseState* state);
    void monster_ready_on_exit(BaseState* state);
    void monster_idle_on_enter(BaseState* state);
    void monster_idle_on_exit(BaseState* state);
    void monster_action_on_enter(BaseState* state);
    void monster_action_on_exit(BaseState* state);
    void monster_action_on_tick(float dt, BaseState* state);
    void monster_hit_on_enter(BaseState* state);
    void monster_hit_on_exit(BaseState* state);
    void monster_gone_on_enter(BaseState* state);
    void monster_gone_on_exit(BaseState* state);

    void turn_state_ready(int event_id);
    void turn_state_idle(int event_id);
    void turn_state_action(int event_id);
    void turn_state_hit(int event_id);
    void turn_state_gone(int event_id);

    void monster_event_item_cause_appear(int event_id);
    void monster_event_monster_cause_appear(int event_id);
    void monster_event_monster_cause_disappear(int event_id);
    void monster_event_cause_monster_appear(int event_id);
    void monster_event_cause_monster_disappear(int event_id);
    void monster_event_refresh_res(int event_id);
    void monster_event_on_hit_end(int event_id);
    void item_touch_begin_turn_hit(int event_id);
    void monster_dressup(int event_id);
    void monster_dressdown(int event_id);

    // The routines the handlers run.
    void monster_appear();
    void monster_auto_hit();
    void monster_turn_state_after_appear();

    // ---- Accessors ----
    engine::ui::Widget* ui_monster() const { return ui_monster_; }
    const EGameMonsterType& monster_type() const { return monster_type_; }
    KVMonsterInfo* monster_info() const { return monster_info_; }
    engine::Armature* armature() const { return armature_.get(); }
    Fsm* monster_fsm() const { return monster_fsm_; }
    bool is_draw() const { return is_draw_; }
    void set_is_draw(bool on) { is_draw_ = on; }
    void set_draw_touch_last_pos(const engine::Vec2& p) { draw_touch_last_pos_ = p; }
    void set_initial_pos(const engine::Vec2& p) { initial_pos_ = p; }
    void set_initial_scale(float s) { initial_scale_ = s; }
    void set_is_move_pause(bool on) { is_move_pause_ = on; }

    // Read by tests and the play menu's checks.
    const engine::Vec2& initial_pos() const { return initial_pos_; }
    float initial_scale() const { return initial_scale_; }
    const std::vector<EGameItemType>& contact_items() const { return contact_items_; }
    bool is_brush() const { return is_brush_; }
    const engine::Vec2& draw_touch_last_pos() const { return draw_touch_last_pos_; }
    float action_elapsed() const { return action_elapsed_; }
    bool is_move_pause() const { return is_move_pause_; }
    bool is_ani_started() const { return is_ani_started_; }
    int current_ani() const { return current_ani_; }
    GameItemWidget* last_item() const { return last_item_; }
    GraphicsBoard* graphics_board() const { return graphics_board_; }
    OverlayGraphicsBoard* overlay_graphics_board() const { return overlay_graphics_board_; }
    const std::vector<GraphicsPassInfo>& graphics_pass_infos() const { return graphics_pass_infos_; }
    // The machine's current state, -1 without a machine.
    int current_state_id() const;
    // Bound by Init to a type and an image.
    bool is_bound() const { return ui_monster_ != nullptr && monster_type_ != kMonsterNone; }
    // The target's row in the target table, null when unbound.
    StaticMonster* static_monster() const;

private:
    void ItemHitOnStop(std::set<const GameMonsterWidget*>& visited);
    bool HasEvent(EGameMonsterFsmEventId id) const;
    int EventParm(EGameMonsterFsmEventId id, int k) const;
    int AniId(EMonsterAniType slot) const;
    void CountHit(bool complete);
    void PlayHitEffect();
    void SendEvent(int event_id);
    // Sends the event to every target that a kind of row names, in row order.
    void SendToListed(EGameMonsterFsmEventId rows, int event_id);
    void GoState(int state_id);
    // The type's widget in the play area, null outside 0..100 or without one.
    static GameMonsterWidget* FindMonster(int type);
    // Clears the armature's listener so it never calls a target that has gone.
    void DetachFrameListener();
    void AttachFrameListener();
    // Each own board copies its counterpart of the other target.
    void CopyBoardsFrom(GameMonsterWidget* other);

    engine::Vec2 initial_pos_;
    float initial_scale_ = 1.0f;
    EGameMonsterType monster_type_ = kMonsterNone;
    engine::ui::Widget* ui_monster_ = nullptr;
    KVMonsterInfo* monster_info_ = nullptr;
    // Held so that the listener can always be cleared, whatever goes first at teardown.
    engine::RefPtr<engine::Armature> armature_;
    Fsm* monster_fsm_ = nullptr;
    std::vector<EGameItemType> contact_items_;
    bool is_draw_ = false;
    bool is_brush_ = true;
    engine::Vec2 draw_touch_last_pos_;
    float action_elapsed_ = 0.0f;
    bool is_move_pause_ = false;
    bool is_ani_started_ = false;
    int current_ani_ = -1;
    GameItemWidget* last_item_ = nullptr;
    GraphicsBoard* graphics_board_ = nullptr;
    OverlayGraphicsBoard* overlay_graphics_board_ = nullptr;
    std::vector<GraphicsPassInfo> graphics_pass_infos_;
    // This target set the armature's frame listener (a copy never owns it).
    bool listener_owner_ = false;
};
