#include "KVData/KVMonsterList.h"

#include "KVData/KVDataAssert.h"

namespace {
const char* const kSource = "Classes/KVData/KVMonsterList";
}

KVMonsterList* KVMonsterList::SharedMonsterList() {
    static KVMonsterList list;
    return &list;
}

bool KVMonsterList::Initialize() {
    for (int i = 0; i < kGameMonsterCount; ++i) {
        KVMonsterInfo* info = KVMonsterInfo::Create(i + 1);
        KV_DATA_ASSERT(info, "Initialize...monster_info is null !", kSource);
        if (!info) continue;
        info->retain();
        monsters_[i] = info;
    }
    return true;
}

void KVMonsterList::Reset() {
    for (KVMonsterInfo* info : monsters_) {
        KV_DATA_ASSERT(info, "Refresh...monster_info is null !", kSource);
        if (info) info->Reset();
    }
}

void KVMonsterList::Clear() {
    for (KVMonsterInfo*& info : monsters_) {
        if (!info) continue;
        KVMonsterInfo* old = info;
        info = nullptr;
        old->release();
    }
}

KVMonsterInfo* KVMonsterList::monster(EGameMonsterType t) const {
    int i = static_cast<int>(t);
    if (i < 0 || i >= kGameMonsterCount) {
        KV_DATA_ASSERT(false, "", kSource);
        return nullptr;
    }
    return monsters_[i];
}
