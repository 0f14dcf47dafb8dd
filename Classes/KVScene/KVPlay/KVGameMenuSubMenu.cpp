// The play menu's variant list.
#include "KV.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVItemInfo.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVUnlockInfo.h"
#include "KVData/KVUnlockList.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVSound/KVSoundManage.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

using engine::ui::ImageView;

namespace {

// Added to the template's height to give the distance from one cell to the next, and added once
// more to the scrolled height.
constexpr float kCellGap = 20.0f;

}  // namespace

// An item with neither list event returns before anything is touched, so a list already on screen
// stays as it is. A missing static record still opens the list, with no icons and at most the
// "none" cell.
void KVGameMenu::OnSelectItem(EGameItemType type) {
    GameItemWidget& it = item(type);
    if (!it.HasEvent(kItemEventSubMenuGraphics) && !it.HasEvent(kItemEventChangeItem)) return;
    StaticItem* record = it.static_item();
    RefreshSubMenu(record ? record->icon_res_ids() : std::vector<int>());
    FadeInSubMenu();
    if (submenu_scroll_view_) submenu_scroll_view_->scrollToTop(0.5f, true);
}

// Rebuilds the list from nothing for the touched item, so pointers to earlier cells must not be
// kept across a call.
void KVGameMenu::RefreshSubMenu(const std::vector<int>& iconResIds) {
    if (touched_item_type_ == kGameItemNone) return;
    if (!submenu_scroll_view_ || !submenu_template_) return;
    GameItemWidget& touched = item(touched_item_type_);
    KVItemInfo* info = touched.item_info();
    KV_ASSERT(info != nullptr, "");
    // Without item info the index is -1, the same value the "none" cell carries as its tag.
    current_sub_item_ = info ? info->current_icon_res_index() : -1;

    submenu_scroll_view_->removeAllChildren();
    // The "none" cell comes first and shifts the icons down a row: three icons give n = 4 and the
    // tags -1, 0, 1, 2.
    const bool withNone = info && !info->is_default_dress();
    const int n = static_cast<int>(iconResIds.size()) + (withNone ? 1 : 0);

    submenu_template_->setVisible(true);
    const float h = submenu_template_->getContentSize().height;
    const engine::Vec2 world = submenu_template_->convertToWorldSpaceAR(engine::Vec2::ZERO);
    const float x = submenu_scroll_view_->convertToNodeSpaceAR(world).x;
    const float viewH = submenu_scroll_view_->getContentSize().height;
    // Rows run downwards from y0. With h = 100, n = 4 and a view 300 high, content is 430 and top
    // is 180, so the cells sit at 430, 310, 190 and 70. With n = 1 content is only 70, and top
    // wins so that a short list starts near the upper edge instead of the bottom.
    const float content = n * (h + kCellGap) - h * 0.5f;
    const float top = viewH - (h + kCellGap);
    const float y0 = top > content ? top : content;
    engine::Size inner(submenu_scroll_view_->getContentSize().width, 0.0f);

    // Lock marks only on an item under unlocking; its icons answer from the unlock list.
    const bool locking = info && info->is_lock();
    KVUnlockList* unlocks = KVUserInfo::SharedUserInfo()->GetUnlockList();
    for (int i = 0; i < n; ++i) {
        auto* cell = dynamic_cast<ImageView*>(submenu_template_->clone());
        if (!cell) continue;
        engine::Node* lock = cell->getChildByName("Image_lock");
        KV_ASSERT(lock != nullptr, "");
        const int k = withNone ? i - 1 : i;
        cell->setPosition(engine::Vec2(x, y0 - i * (h + kCellGap)));
        inner.height += h + kCellGap;
        submenu_scroll_view_->addChild(cell, 0);
        cell->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::TouchPhase phase) { submenuItemTouchCallback(sender, phase); });
        // The tag is the index into the icon ids; submenuItemTouchCallback copies it into
        // current_sub_item_.
        cell->setTag(k);
        if (k < 0) {
            if (lock) lock->setVisible(false);
            continue;
        }
        const int iconId = iconResIds[static_cast<std::size_t>(k)];
        StaticRes* res = KVStaticResTbl::SharedStaticResTbl()->static_icon_res(iconId);
        KV_ASSERT(res != nullptr, "");
        if (res) cell->loadTexture(res->res_file(), engine::ui::TextureKind::Frame);
        // A cell stays unlocked unless the item is under unlocking and its own entry says
        // otherwise; a missing resource or entry also leaves the mark hidden.
        bool locked = false;
        if (locking && res) {
            KVUnlockInfo* entry = unlocks ? unlocks->unlock_info(res->id()) : nullptr;
            KV_ASSERT(entry != nullptr, "");
            locked = entry && entry->IsLock();
        }
        if (lock) lock->setVisible(locked);
    }
    inner.height += kCellGap;
    submenu_scroll_view_->setInnerContainerSize(inner);
    submenu_template_->setVisible(false);
}

// Runs for a player's tap and is also called directly by HandleUnlockComplete to repeat the choice
// once the variant is unlocked.
void KVGameMenu::submenuItemTouchCallback(engine::Ref* sender, engine::ui::TouchPhase phase) {
    if (phase != engine::ui::TouchPhase::Ended) return;
    auto* cell = dynamic_cast<ImageView*>(sender);
    if (!cell) return;
    // Stored before the lock test, because the unlock steps read the chosen variant from this
    // field.
    current_sub_item_ = cell->getTag();
    engine::Node* lock = cell->getChildByName("Image_lock");
    // The mark's visibility is the lock state used here, so hiding the mark is enough to let the
    // next call through to the choice.
    if (lock && lock->isVisible()) {
        LockMenu();
        HandleUnlock();
        return;
    }
    if (!current_item_) return;
    // An item that has both events takes this branch. The index is not passed on; it stays in
    // current_sub_item_, and -1 skips the resource check.
    if (current_item_->HasEvent(kItemEventSubMenuGraphics)) {
        KV::shareSound()->playSound(kAudioSubItemSelect, false);
        if (current_sub_item_ >= 0) {
            StaticItem* record = current_item_->static_item();
            const int iconId = record ? record->icon_res_id(current_sub_item_) : -1;
            KV_ASSERT(iconId != -1 && KVStaticResTbl::SharedStaticResTbl()->static_icon_res(iconId) != nullptr, "");
        }
        LockMenu();
        SendItemEvent(kItemEventClickDirectTrigger);
    } else if (current_item_->HasEvent(kItemEventChangeItem)) {
        KV::shareSound()->playSound(kAudioSubItemSelect, false);
        // Locked first: the direct trigger of the "none" cell unlocks before it returns.
        LockMenu();
        current_item_->ChangeItem(current_sub_item_);
        SendItemEvent(kItemEventClickDirectTrigger);
    }
}
