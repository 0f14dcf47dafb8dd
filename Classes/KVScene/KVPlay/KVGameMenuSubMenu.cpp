// The play menu's variant list.
#include "KVScene/KVPlay/KVGameMenu.h"
#include "engine/ui/ScrollView.h"

void KVGameMenu::OnSelectItem(EGameItemType type) {
    GameItemWidget& it = item(type);
    if (!it.HasEvent(kItemEventSubMenuGraphics) && !it.HasEvent(kItemEventChangeItem)) return;
    StaticItem* record = it.static_item();
    RefreshSubMenu(record ? record->icon_res_ids() : std::vector<int>());
    FadeInSubMenu();
    if (submenu_scroll_view_) submenu_scroll_view_->scrollToTop(0.5f, true);
}

// PLACEHOLDER: the cells of the variant list and their touches are not written yet; the list
// opens with the cells it already holds.
void KVGameMenu::RefreshSubMenu(const std::vector<int>&) {}
void KVGameMenu::submenuItemTouchCallback(engine::Ref*, engine::ui::TouchPhase) {}
