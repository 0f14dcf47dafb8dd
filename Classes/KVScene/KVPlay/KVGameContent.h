#pragma once
#include <vector>

#include "KVData/KVStaticMonsterTbl.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVWidget.h"

class BaseState;
class GameMonsterWidget;
class KVGameBackground;

namespace engine {
class Event;
class Touch;
namespace ui {
class ImageView;
}
}  // namespace engine

// The room of a heroine entrance or exit. Not the game machine's numbering (spa 1,
// dress-up 2, makeover 3) and a type of its own beside EUIRoomModeType, whose values
// 0 to 2 it shares.
enum ERoleGameRoomType : int {
    kRoomSpa = 0,
    kRoomMakeover = 1,
    kRoomDressup = 2,
    kRoomPhotograph = 3,  // shows the dress-up panel and heroine
};

// The play area (layout 6): the three room panels, each with its heroine and the
// targets drawn over her, the dress-up heroine's shadow, and the 101 target widgets.
// Everything else reaches a target only through monster(type).
class KVGameContent : public KVLayoutLogic {
public:
    static constexpr float kPanelFade = 0.2f;
    static constexpr float kRoleSlide = 0.5f;
    static constexpr float kRoleSlideOffset = 770.0f;  // the heroine enters from the right

    explicit KVGameContent(ELayoutId id);
    ~KVGameContent() override;

    // Binds the panels, heroines, shadow and every target, then registers on the game
    // machine (which the play menu switches on later).
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    // Leaving the play scene: both machines back to state 0 on their next tick.
    void Close() override;
    void Dispose() override {}

    // Element t of the target list; null outside 0 to 100 (logged).
    GameMonsterWidget* monster(EGameMonsterType t);
    // The current heroine's pictures: both bodies and the heroine-dependent targets.
    void RefreshRole();

    void ShowSpa();
    void HideSpa();
    void ShowMakeover();
    void HideMakeover();
    void ShowDressup();
    void HideDressup();
    void ShowSpaRole();
    void HideSpaRole();
    void ShowMakeoverRole();
    void HideMakeoverRole();
    void ShowDressupRole();
    void HideDressupRole();
    void ShowRoleShadow();
    void HideRoleShadow();

    // The play area attaches no touch listener: these are never called.
    bool onTouchBeginListener(engine::Touch* touch, engine::Event* event);
    void onTouchMoveListener(engine::Touch* touch, engine::Event* event);
    void onTouchEndListener(engine::Touch* touch, engine::Event* event);
    // The play menu forwards every touch of its touch panel here; nothing is done.
    void user_touch_begin(engine::Touch* touch, engine::Event* event);
    void user_touch_move(engine::Touch* touch, engine::Event* event);
    void user_touch_end(engine::Touch* touch, engine::Event* event);

    // ---- on the game machine ----
    // Enter and exit handlers on all six states, Next on the rooms, Replay on the reward
    // state; registered before the play menu's, so these run first.
    void regist_game_fsm();
    // Targets and their hit counters back to the start; panels hidden at full opacity.
    void GameReset();
    // The dress-up targets 88 to 100 take the look their rows name.
    void refresh_res_makeover2dressup();
    // The success pop ad around it; the heroine slides in from the right, then speaks.
    void RoleIn(const ERoleGameRoomType& room);
    // The heroine slides out to the right; values outside 0 to 3 do nothing.
    void RoleOut(const ERoleGameRoomType& room);
    void FadeInRoleShadow();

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
    void menu_spa_done_btn_click(int event_id);
    void menu_dressup_done_btn_click(int event_id);
    void menu_makeover_done_btn_click(int event_id);
    void reward_event_replay(int event_id);

    // ---- what the widgets are bound to ----
    engine::ui::Layout* spa_panel() const { return spa_panel_; }
    engine::ui::Layout* makeover_panel() const { return makeover_panel_; }
    engine::ui::Layout* dressup_panel() const { return dressup_panel_; }
    const KVWidget& spa_role() const { return spa_role_; }
    const KVWidget& makeover_role() const { return makeover_role_; }
    const KVWidget& dressup_role() const { return dressup_role_; }
    engine::ui::ImageView* role_shadow() const { return role_shadow_; }
    const std::vector<GameMonsterWidget>& monsters() const { return monsters_; }

private:
    // A delayed call on the current scene that keeps the play area alive until it runs.
    template <class F>
    void Later(float t, F fn);
    // The heroine of a room's entrance or exit; null outside 0 to 3.
    KVWidget* RoleOf(const ERoleGameRoomType& room);
    // The logic of layout 5; null while it is not built.
    static KVGameBackground* background_screen();
    void ResetMonsters(int first, int last);

    engine::ui::Layout* spa_panel_ = nullptr;
    KVWidget spa_role_;
    engine::ui::Layout* makeover_panel_ = nullptr;
    KVWidget makeover_role_;
    engine::ui::Layout* dressup_panel_ = nullptr;
    KVWidget dressup_role_;
    engine::ui::ImageView* role_shadow_ = nullptr;
    // Filled to its full size before any element is bound and never changed again: each
    // bound element's address is the receiver of its own machine's callbacks.
    std::vector<GameMonsterWidget> monsters_;
};
