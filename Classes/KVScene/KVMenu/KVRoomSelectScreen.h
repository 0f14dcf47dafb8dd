#pragma once
#include <functional>

#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticRoleTbl.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVWidget.h"
#include "engine/ui/Widget.h"

namespace engine {
class Armature;
}
namespace engine::ui {
class Button;
}

// Room and heroine selection: first one of the three rooms, then one of the three heroines;
// the choice goes into the play-time state, the loading curtain shows its ad and the play
// scene opens in the room's state. The home button and the back key step back.
class KVRoomSelectScreen : public KVLayoutLogic {
public:
    using Callback = std::function<void()>;

    explicit KVRoomSelectScreen(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVRoomSelectScreen() override = default;
    void InitUI(engine::ui::Layout* root) override;
    // Rooms shown and opaque, heroines hidden, every target enabled.
    void RefreshData() override;
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override;
    void Close() override {}
    void Dispose() override {}

    // The back step: from the heroines back to the rooms, from the rooms to the home page.
    // Ignored while a choice or a step is under way.
    void HandleBack();
    void SelectRoom(EUIRoomModeType mode);
    void SelectRole(EGameRoleType role);

    // All act on touch began.
    void onHomePageBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onRoomSelectBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onRoleSelectBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);

    void ShowRoomMode();
    void HideRoomMode();
    void ShowRoleMode();
    void HideRoleMode();
    void FadeInRooms();
    void FadeInRoles();
    void FadeOutRooms();
    void FadeOutRoles();
    // The home button, the heroines and the rooms.
    void SetTouchOn();
    void SetTouchOff();
    // The six images at their three shared places, floating.
    void RefreshLayoutForNative();
    // Waits before the select effect of a room choice, a step back and a heroine choice.
    float EffectRoom2Role(EUIRoomModeType mode);
    float EffectRole2Room();
    float EffectRole2Play(EGameRoleType role);

    bool IsShowingRoles() const;
    bool is_busy() const { return busy_; }
    // The shared places, in the panels' coordinates.
    static engine::Vec2 Place(int i);
    engine::ui::Button* home_btn() const { return btn_home_; }
    engine::ui::Layout* room_panel() const { return panel_room_; }
    engine::ui::Layout* role_panel() const { return panel_role_; }
    const KVWidget& room(int mode) const { return rooms_[mode]; }
    const KVWidget& role(int role) const { return roles_[role]; }
    engine::Armature* select_armature() const { return ani_select_; }

private:
    void PlaySelect(engine::Node* chosen);
    void AfterCurtain();
    // A delayed call on the current scene that keeps this logic alive until it runs.
    void Later(float t, Callback fn);

    engine::ui::Layout* root_ = nullptr;
    engine::ui::Button* btn_home_ = nullptr;
    engine::ui::Layout* panel_room_ = nullptr;
    KVWidget rooms_[3];
    engine::ui::Layout* panel_role_ = nullptr;
    KVWidget roles_[3];
    engine::Armature* ani_select_ = nullptr;
    // From SetTouchOff to SetTouchOn: the back key must not start a second switch.
    bool busy_ = false;
};
