#pragma once
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVUnlockInfo.h"

// The lock states of the 169 icon resources; slot i belongs to icon i + 1.
class KVUnlockList {
public:
    static KVUnlockList* SharedUnlockList();  // unused: the list in use belongs to KVUserInfo

    KVUnlockList() = default;
    ~KVUnlockList() { Clear(); }
    KVUnlockList(const KVUnlockList&) = delete;
    KVUnlockList& operator=(const KVUnlockList&) = delete;

    // A slot whose icon resource is missing stays empty (logged).
    bool Initialize();
    // Null outside 1..169 and for an empty slot.
    KVUnlockInfo* unlock_info(int id) const;
    // 98-107 and 160-169 first make an attempt on their partner (id + 62 / id - 62),
    // whose result is not used. False for an invalid id or an empty slot.
    bool UnlockForever(int id);
    bool IsLock(int id) const;
    void UnlockTemp(int id);
    void Reset();
    void Clear();

    static int PartnerOf(int id);  // 0 when the id has none

private:
    KVUnlockInfo* infos_[kIconResCount] = {};
};
