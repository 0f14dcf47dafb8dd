/*
 * Owns a fixed array of item states, one retained reference per filled slot, and applies resets,
 * lookups and unlocking to them. Slots can be null before filling or after clearing, so the loops
 * test each one.
 */
#include "KVData/KVItemList.h"

#include "KVAssert.h"

namespace {
}

KVItemList* KVItemList::SharedItemList() {
    static KVItemList list;
    return &list;
}

bool KVItemList::Initialize() {
    for (int i = 0; i < kGameItemCount; ++i) {
        KVItemInfo* info = KVItemInfo::Create(i + 1);
        KV_ASSERT(info, "Initialize...item_info is null !");
        if (!info) continue;
        // The created state is autoreleased; this reference keeps it until the list is cleared.
        info->retain();
        items_[i] = info;
    }
    return true;
}

void KVItemList::Check() {
    for (KVItemInfo* info : items_) KV_ASSERT(info, "Check...item_info is null !");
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
        // The slot is emptied before the release, so it never points at a destroyed state.
        info = nullptr;
        old->release();
    }
}

KVItemInfo* KVItemList::item(EGameItemType t) const {
    int i = static_cast<int>(t);
    if (i < 0 || i >= kGameItemCount) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    return items_[i];
}

KVItemInfo* KVItemList::UnlockOneItem() {
    // Slot order decides: if slots 0 and 1 are open and 2 is locked, class id 3 is unlocked and
    // returned.
    for (KVItemInfo* info : items_) {
        if (info && info->is_lock()) {
            info->set_is_lock(false);
            return info;
        }
    }
    return nullptr;
}
