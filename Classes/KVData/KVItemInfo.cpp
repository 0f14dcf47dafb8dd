#include "KVData/KVItemInfo.h"

#include "KVData/KVDataAssert.h"

namespace {
const char* const kSource = "Classes/KVData/KVItemInfo";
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
    KV_DATA_ASSERT(static_item_, "static_role_ is null !", kSource);
    if (static_item_) current_icon_res_index_ = static_item_->default_icon_res_index();
    Reset();
    return true;
}

void KVItemInfo::Reset() {
    if (static_item_) is_lock_ = static_item_->is_lock();
    is_used_ = false;
}

int KVItemInfo::current_icon_res_id() const {
    if (!static_item_) return -1;
    return static_item_->icon_res_id(current_icon_res_index_);
}
