/*
 * Holds the monster states in a fixed array, with one reference per filled slot: Initialize takes
 * it, Reset only resets the state in place, and Clear gives it back. Run Clear before a second
 * Initialize, which overwrites the slots without releasing them.
 */
#include "KVData/KVMonsterList.h"

#include "KVAssert.h"

namespace {
}

KVMonsterList* KVMonsterList::SharedMonsterList() {
    static KVMonsterList list;
    return &list;
}

bool KVMonsterList::Initialize() {
    for (int i = 0; i < kGameMonsterCount; ++i) {
        KVMonsterInfo* info = KVMonsterInfo::Create(i + 1);
        KV_ASSERT(info, "Initialize...monster_info is null !");
        if (!info) continue;
        info->retain();
        monsters_[i] = info;
    }
    return true;
}

void KVMonsterList::Reset() {
    for (KVMonsterInfo* info : monsters_) {
        KV_ASSERT(info, "Refresh...monster_info is null !");
        if (info) info->Reset();
    }
}

void KVMonsterList::Clear() {
    for (KVMonsterInfo*& info : monsters_) {
        if (!info) continue;
        KVMonsterInfo* old = info;
        // The slot is emptied before the release, so code run by a destructor finds null here.
        info = nullptr;
        old->release();
    }
}

KVMonsterInfo* KVMonsterList::monster(EGameMonsterType t) const {
    int i = static_cast<int>(t);
    if (i < 0 || i >= kGameMonsterCount) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    return monsters_[i];
}
