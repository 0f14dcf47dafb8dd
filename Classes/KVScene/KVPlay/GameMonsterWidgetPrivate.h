#pragma once
// Shared by the target widget's source files: its assertion and the neighbours it looks up.
// Included after every other header of the unit.
#include "KVAssert.h"

class GameItemWidget;
class GameMonsterWidget;
class KVGameMenu;
class KVLayoutLogic;
namespace engine::ui {
class Panel;
using Layout = Panel;
}  // namespace engine::ui

// The target's log lines keep the unit's historical path, which differs from the file name.
#undef KV_SOURCE_PATH
#define KV_SOURCE_PATH() std::string("Classes/KVScene/KVPlay/KVGameMonsterWidget")
#define MONSTER_ASSERT(cond, msg) KV_ASSERT(cond, msg)

namespace monster_detail {
// The play area's logic (layout 6) and the play menu's (layout 7); null when not built.
KVLayoutLogic* ContentLogic();
KVLayoutLogic* MenuLogic();
KVGameMenu* Menu();
engine::ui::Layout* MenuRoot();
// The play menu's item in use, or null.
GameItemWidget* CurrentItem();
// The item's table ClassID, 0 when it has none.
int ItemClsId(GameItemWidget* item);
void MenuResetItemTrigger(int type);
void MenuRemoveItemTrigger(int type);
void ItemSetTriggerTarget(GameItemWidget* item, int type);
}  // namespace monster_detail
