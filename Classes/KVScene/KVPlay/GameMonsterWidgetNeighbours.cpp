// What the target reaches of the play area, the play menu and the item widgets. Nothing is
// kept: each call looks the layouts up again, so a target never outlives what it points at.
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVPlay/GameItemWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
// Last: it sets the path this unit logs under.
#include "KVScene/KVPlay/GameMonsterWidgetPrivate.h"

namespace monster_detail {

namespace {
KVLayout* LayoutOf(ELayoutId id) { return KVLayoutManager::SharedLayoutManager()->GetLayout(id); }
}  // namespace

KVLayoutLogic* ContentLogic() {
    KVLayout* layout = LayoutOf(kLayoutGameContent);
    return layout ? layout->logic() : nullptr;
}

KVLayoutLogic* MenuLogic() {
    KVLayout* layout = LayoutOf(kLayoutGameMenu);
    return layout ? layout->logic() : nullptr;
}

engine::ui::Layout* MenuRoot() {
    KVLayout* layout = LayoutOf(kLayoutGameMenu);
    return layout ? layout->ui() : nullptr;
}

KVGameMenu* Menu() {
    KVLayout* layout = LayoutOf(kLayoutGameMenu);
    return layout ? layout->logic_cast<KVGameMenu>() : nullptr;
}

GameItemWidget* CurrentItem() {
    KVGameMenu* menu = Menu();
    return menu ? menu->current_item() : nullptr;
}

int ItemClsId(GameItemWidget* item) {
    KVItemInfo* info = item ? item->item_info() : nullptr;
    StaticItem* row = info ? info->static_item() : nullptr;
    return row ? row->cls_id() : 0;
}

void MenuResetItemTrigger(int type) {
    if (KVGameMenu* menu = Menu()) menu->ResetItemTrigger(static_cast<EGameMonsterType>(type));
}

void MenuRemoveItemTrigger(int type) {
    if (KVGameMenu* menu = Menu()) menu->RemoveItemTrigger(static_cast<EGameMonsterType>(type));
}

void ItemSetTriggerTarget(GameItemWidget* item, int type) {
    if (item) item->set_current_trigger_monster_type(static_cast<EGameMonsterType>(type));
}

}  // namespace monster_detail

GameMonsterWidget* GameMonsterWidget::FindMonster(int type) {
    if (type < 0 || type >= kGameMonsterCount) return nullptr;
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent);
    KVGameContent* content = layout ? layout->logic_cast<KVGameContent>() : nullptr;
    return content ? content->monster(static_cast<EGameMonsterType>(type)) : nullptr;
}
