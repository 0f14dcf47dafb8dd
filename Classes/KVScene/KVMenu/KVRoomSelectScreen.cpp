#include "KVScene/KVMenu/KVRoomSelectScreen.h"

#include "KVAssert.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVUiLookup.h"
#include "engine/ui/Panel.h"

namespace {
}

void KVRoomSelectScreen::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !");
    root_ = root;
    panel_room_ = KVChild<engine::ui::Layout>(root, "Panel_room");
    KV_ASSERT(panel_room_ != nullptr, "");
    panel_role_ = KVChild<engine::ui::Layout>(root, "Panel_role");
    KV_ASSERT(panel_role_ != nullptr, "");
}

void KVRoomSelectScreen::RefreshData() {
    if (panel_room_) panel_room_->setVisible(true);
    if (panel_role_) panel_role_->setVisible(false);
}

bool KVRoomSelectScreen::IsShowingRoles() const { return panel_role_ && panel_role_->isVisible(); }

void KVRoomSelectScreen::HandleBack() {
    if (IsShowingRoles()) {
        RefreshData();
        return;
    }
    KVSceneManager::SharedSceneManager()->GoToHomePageScreen();
}
