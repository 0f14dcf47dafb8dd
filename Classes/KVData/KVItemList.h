#pragma once
#include "KVData/KVItemInfo.h"

// One state per item; slot i holds the state of EGameItemType i (class id i + 1).
class KVItemList {
public:
    static KVItemList* SharedItemList();  // unused: the lists in use belong to KVUserInfo

    KVItemList() = default;
    ~KVItemList() { Clear(); }
    KVItemList(const KVItemList&) = delete;
    KVItemList& operator=(const KVItemList&) = delete;

    // Runs once on empty slots.
    bool Initialize();
    void Check();
    void Reset();
    void Clear();
    // Null outside 0..62 (logged) and for an empty slot.
    KVItemInfo* item(EGameItemType t) const;
    KVItemInfo* UnlockOneItem();

private:
    KVItemInfo* items_[kGameItemCount] = {};
};
