#pragma once
#include "KVScene/KVLayoutLogic.h"

// Room and heroine selection.
class KVRoomSelectScreen : public KVLayoutLogic {
public:
    explicit KVRoomSelectScreen(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVRoomSelectScreen() override = default;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override;
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // The back step: from the heroines back to the rooms, from the rooms to the home page.
    void HandleBack();
    bool IsShowingRoles() const;

private:
    engine::ui::Layout* root_ = nullptr;
    engine::ui::Layout* panel_room_ = nullptr;
    engine::ui::Layout* panel_role_ = nullptr;
};
