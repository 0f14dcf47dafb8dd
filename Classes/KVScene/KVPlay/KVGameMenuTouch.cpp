// The play menu's touches: item pictures to the item machine, the root to the variant list,
// the touch panel to the play area's hooks.
#include "KV.h"
#include "KVData/KVAudioTbl.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVSound/KVSoundManage.h"
#include "engine/scene/Node.h"

using engine::ui::TouchPhase;

void KVGameMenu::layerTouchCallback(engine::Ref*, TouchPhase phase) {
    if (!menu_panel_ || !menu_panel_->isEnabled()) return;  // locked while a choice is carried out
    if (phase != TouchPhase::Began) return;
    // A list still fading in stays open.
    if (submenu_panel_ && submenu_panel_->isVisible() && submenu_panel_->getOpacity() == 255) FadeOutSubMenu();
}

// The pages turn only through the step arrows.
void KVGameMenu::spaMenuTouchCallback(engine::Ref*, TouchPhase) {}
void KVGameMenu::makeoverMenuTouchCallback(engine::Ref*, TouchPhase) {}

void KVGameMenu::menuItemTouchCallback(engine::Ref* sender, TouchPhase phase) {
    engine::Node* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    if (GameState() == kGameStateDressup)
        DressupTouchEvent(node, phase);
    else
        ItemTouchEvent(node, phase);
}

void KVGameMenu::ItemTouchEvent(engine::Node* node, TouchPhase phase) {
    const EGameItemType t = static_cast<EGameItemType>(node->getTag());
    switch (phase) {
        case TouchPhase::Began:
            if (touched_item_type_ != kGameItemNone) return;  // one item at a time
            touched_item_type_ = t;
            SendItemEvent(kItemEventTouchBegin);
            break;
        case TouchPhase::Moved:
            if (touched_item_type_ != kGameItemNone && !CurrentItemHas(kItemEventClickDirectTrigger))
                SendItemEvent(kItemEventTouchMove);
            break;
        case TouchPhase::Ended:
            if (touched_item_type_ == kGameItemNone) return;
            if (CurrentItemHas(kItemEventSubMenu)) {
                KV::shareSound()->playSound(kAudioClick, false);
                OnSelectItem(touched_item_type_);
            }
            SendItemEvent(kItemEventTouchEnd);
            break;
        case TouchPhase::Cancelled: EndCancelledTouch(); break;
    }
}

void KVGameMenu::EndCancelledTouch() {
    if (touched_item_type_ == kGameItemNone) return;
    SendItemEvent(kItemEventTouchEnd);
    // Without an item in use nothing else would release the lock.
    if (!current_item_ && touched_item_type_ != kGameItemNone) {
        touched_item_type_ = kGameItemNone;
        CheckCurProgressIndex();
    }
}

void KVGameMenu::DressupTouchEvent(engine::Node* node, TouchPhase phase) {
    const EGameItemType t = static_cast<EGameItemType>(node->getTag());
    if (phase == TouchPhase::Cancelled) {
        EndCancelledTouch();
        return;
    }
    if (phase != TouchPhase::Ended) return;  // tapped, never dragged
    if (touched_item_type_ == kGameItemNone) {
        if (current_item_ && current_item_->item_type() == t) {
            // The same item again: its list closes and the next tap opens it anew.
            FadeOutSubMenu();
            current_item_ = nullptr;
            return;
        }
        touched_item_type_ = t;
        SendItemEvent(kItemEventTouchBegin);
    }
    if (touched_item_type_ == kGameItemNone) return;  // the machine refused it
    KV::shareSound()->playSound(kAudioClick, false);
    OnSelectItem(touched_item_type_);
    SendItemEvent(kItemEventTouchEnd);
}

bool KVGameMenu::onTouchBeginListener(engine::Touch* touch, engine::Event* event) {
    user_touch_begin(touch, event);
    return true;  // claims the touch so that its moves and end arrive; it does not swallow
}

void KVGameMenu::onTouchMoveListener(engine::Touch* touch, engine::Event* event) { user_touch_move(touch, event); }
void KVGameMenu::onTouchEndListener(engine::Touch* touch, engine::Event* event) { user_touch_end(touch, event); }

void KVGameMenu::user_touch_begin(engine::Touch* touch, engine::Event* event) {
    if (KVGameContent* content = game_content(__func__)) content->user_touch_begin(touch, event);
}

void KVGameMenu::user_touch_move(engine::Touch* touch, engine::Event* event) {
    if (KVGameContent* content = game_content(__func__)) content->user_touch_move(touch, event);
}

void KVGameMenu::user_touch_end(engine::Touch* touch, engine::Event* event) {
    if (KVGameContent* content = game_content(__func__)) content->user_touch_end(touch, event);
}
