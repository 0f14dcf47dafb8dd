#include "KVData/KVItemList.h"

#include "KVData/KVDataAssert.h"

namespace {
const char* const kSource = "Classes/KVData/KVItemList";
}

KVItemList* KVItemList::SharedItemList() {
    static KVItemList list;
    return &list;
}

bool KVItemList::Initialize() {
    for (int i = 0; i < kGameItemCount; ++i) {
        KVItemInfo* info = KVItemInfo::Create(i + 1);
        KV_DATA_ASSERT(info, "Initialize...item_info is null !", kSource);
        if (!info) continue;
        info->retain();
        items_[i] = info;
    }
    return true;
}

void KVItemList::Check() {
    for (KVItemInfo* info : items_) KV_DATA_ASSERT(info, "Check...item_info is null !", kSource);
}

void KVItemList::Reset() {
    for (KVItemInfo* info : items_) {
        if (info) info->Reset();
    }
}

void KVItemList::Clear() {
    for (KVItemInfo*& info : items_) {
        if (!info) continue;
        KVItemInfo* old = info;
        info = nullptr;
        old->release();
    }
}

KVItemInfo* KVItemList::item(EGameItemType t) const {
    int i = static_cast<int>(t);
    if (i < 0 || i >= kGameItemCount) {
        KV_DATA_ASSERT(false, "", kSource);
        return nullptr;
    }
    return items_[i];
}

KVItemInfo* KVItemList::UnlockOneItem() {
    for (KVItemInfo* info : items_) {
        if (info && info->is_lock()) {
            info->set_is_lock(false);
            return info;
        }
    }
    return nullptr;
}
