// The play menu's handlers on the item machine.
#include "KVScene/KVPlay/KVGameMenu.h"

// PLACEHOLDER: the item machine's handlers (touch, drag, trigger, direct trigger and hit
// completion) are not written yet; until they are, nothing is registered here.
void KVGameMenu::regist_item_fsm() {}
