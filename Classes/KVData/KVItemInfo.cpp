/*
 * Builds one item's changeable state on top of its table record. The record is held without a
 * retain, so the item table must keep it for as long as this state is in use.
 */
#include "KVData/KVItemInfo.h"

#include "KVAssert.h"

namespace {
}

KVItemInfo* KVItemInfo::Create(int cls_id) {
    auto* info = new KVItemInfo();
    if (!info->Init(cls_id)) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool KVItemInfo::Init(int cls_id) {
    static_item_ = KVStaticItemTbl::SharedStaticItemTbl()->static_item(cls_id);
    KV_ASSERT(static_item_, "static_role_ is null !");
    // The starting variant is set here and not in the reset, which is why a reset keeps the
    // current choice.
    if (static_item_) current_icon_res_index_ = static_item_->default_icon_res_index();
    Reset();
    return true;
}

void KVItemInfo::Reset() {
    // Without a record the lock keeps its value, which is locked on a new state.
    if (static_item_) is_lock_ = static_item_->is_lock();
    is_used_ = false;
}

int KVItemInfo::current_icon_res_id() const {
    if (!static_item_) return -1;
    return static_item_->icon_res_id(current_icon_res_index_);
}
