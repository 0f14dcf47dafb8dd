#pragma once
#include "KVData/KVMonsterInfo.h"

// One state per target; slot i holds the state of EGameMonsterType i (class id i + 1).
class KVMonsterList {
public:
    static KVMonsterList* SharedMonsterList();  // unused: the lists in use belong to KVUserInfo

    KVMonsterList() = default;
    ~KVMonsterList() { Clear(); }
    KVMonsterList(const KVMonsterList&) = delete;
    KVMonsterList& operator=(const KVMonsterList&) = delete;

    bool Initialize();
    void Reset();
    void Clear();
    // Null outside 0..100 (logged) and for an empty slot.
    KVMonsterInfo* monster(EGameMonsterType t) const;

private:
    KVMonsterInfo* monsters_[kGameMonsterCount] = {};
};
