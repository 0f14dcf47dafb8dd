#pragma once
#include <vector>

#include "FSM/Fsm.h"
#include "KVAssert.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVPlay/GameItemWidget.h"

// The play menu: the room's item pages, step by step.
class KVGameMenu : public KVLayoutLogic {
public:
    explicit KVGameMenu(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVGameMenu() override = default;
    void InitUI(engine::ui::Layout* root) override { root_ = root; }
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // After the activity comes back: a rewarded video that never reported its end unlocks
    // the menu again 2.0 s later.
    void CheckVideoInterrupted();
    bool is_video_playing() const { return is_video_playing_; }
    void set_video_playing(bool on) { is_video_playing_ = on; }

    // ---- What the item and target widgets use of the play menu ----
    // The item of a type; outside 0..62 (or before the items are made) a spare, unbound item
    // on which every operation does nothing.
    GameItemWidget& item(const EGameItemType& type);
    std::vector<GameItemWidget>& items() { return items_; }
    // The item in use, null before any touch.
    GameItemWidget* current_item() const { return current_item_; }
    void set_current_item(GameItemWidget* item) { current_item_ = item; }
    // The item whose touch is in progress (-1 none): the one-item lock.
    EGameItemType touched_item_type() const { return touched_item_type_; }
    void set_touched_item_type(EGameItemType type) { touched_item_type_ = type; }
    int current_change_graphics_item_index() const { return current_change_graphics_item_index_; }
    void set_current_change_graphics_item_index(int index) { current_change_graphics_item_index_ = index; }
    // Marks the current item used.
    void item_used_get_star();
    // Re-checks the step; starts with the current item's completion.
    void CheckCurProgressIndex();
    // Ends the current item's use: event 58 and its release unless it applies variants, the
    // step re-check, and the touch lock cleared.
    void item_touch_end_complete();
    // Every item that names the target may trigger on it again / drops it when it is done.
    void ResetItemTrigger(const EGameMonsterType& type);
    void RemoveItemTrigger(const EGameMonsterType& type);
    // ---- end of what the widgets use ----

private:
    void VideoInterruptedCheck();

    engine::ui::Layout* root_ = nullptr;
    bool is_video_playing_ = false;

    std::vector<GameItemWidget> items_;
    GameItemWidget spare_item_;
    GameItemWidget* current_item_ = nullptr;
    EGameItemType touched_item_type_ = kGameItemNone;
    int current_change_graphics_item_index_ = 0;
};

// Bodies of the widget-facing block: the play menu's step rules build on them.
inline GameItemWidget& KVGameMenu::item(const EGameItemType& type) {
    const bool inside = type >= 0 && type < kGameItemCount && static_cast<std::size_t>(type) < items_.size();
    KV_ASSERT(inside, "");
    return inside ? items_[static_cast<std::size_t>(type)] : spare_item_;
}

inline void KVGameMenu::item_used_get_star() {
    if (current_item_ && current_item_->item_info()) current_item_->item_info()->use();
}

inline void KVGameMenu::CheckCurProgressIndex() {
    if (current_item_) current_item_->CheckItemFulfil();
}

inline void KVGameMenu::item_touch_end_complete() {
    GameItemWidget* it = current_item_;
    if (it && !it->HasEvent(kItemEventSubMenuGraphics) && !it->HasEvent(kItemEventChangeItem)) {
        if (it->HasEvent(kItemEventClickDirectTrigger)) {
            Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->item_fsm();
            if (fsm) fsm->HandleEvent(kItemEventClickDirectTrigger);
        }
        it->OnItemRelease(this);
    }
    CheckCurProgressIndex();
    touched_item_type_ = kGameItemNone;
}

inline void KVGameMenu::ResetItemTrigger(const EGameMonsterType& type) {
    for (GameItemWidget& it : items_) it.ResetTriggerTarget(type);
}

inline void KVGameMenu::RemoveItemTrigger(const EGameMonsterType& type) {
    for (GameItemWidget& it : items_) it.RemoveTrigger(type);
}
