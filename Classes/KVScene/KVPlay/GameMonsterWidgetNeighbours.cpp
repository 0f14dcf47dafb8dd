// What the target reaches of the play area, the play menu and the item widgets. Nothing is
// kept: each call looks the layouts up again, so a target never outlives what it points at.
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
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

KVGameMenu* Menu() { return nullptr; }

GameItemWidget* CurrentItem() { return nullptr; }

int ItemClsId(GameItemWidget* item) {
    (void)item;
    return 0;
}

void MenuResetItemTrigger(int type) { (void)type; }
void MenuRemoveItemTrigger(int type) { (void)type; }
void ItemSetTriggerTarget(GameItemWidget* item, int type) {
    (void)item;
    (void)type;
}

}  // namespace monster_detail

GameMonsterWidget* GameMonsterWidget::FindMonster(int type) {
    if (type < 0 || type >= kGameMonsterCount) return nullptr;
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent);
    KVGameContent* content = layout ? layout->logic_cast<KVGameContent>() : nullptr;
    return content ? content->monster(static_cast<EGameMonsterType>(type)) : nullptr;
}
