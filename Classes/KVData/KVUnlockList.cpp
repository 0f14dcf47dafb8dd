/*
 * Holds one lock state per icon, with icon id n in slot n - 1. Initialize reads the icon table
 * and, through KVUnlockInfo, the rule table, so both must be loaded first.
 */
#include "KVData/KVUnlockList.h"

#include "KVAssert.h"

namespace {
}

KVUnlockList* KVUnlockList::SharedUnlockList() {
    static KVUnlockList list;
    return &list;
}

bool KVUnlockList::Initialize() {
    KVStaticResTbl* res = KVStaticResTbl::SharedStaticResTbl();
    for (int i = 0; i < kIconResCount; ++i) {
        StaticRes* icon = res->static_icon_res(i + 1);
        KV_ASSERT(icon, "");
        if (!icon) continue;
        KVUnlockInfo* info = KVUnlockInfo::Create(icon->unlock_id());
        KV_ASSERT(info, "Initialize...item_info is null !");
        if (!info) continue;
        // Balanced by the release in Clear, so call Clear before initializing again.
        info->retain();
        infos_[i] = info;
    }
    return true;
}

KVUnlockInfo* KVUnlockList::unlock_info(int id) const {
    if (id < 1 || id > kIconResCount) return nullptr;
    return infos_[id - 1];
}

int KVUnlockList::PartnerOf(int id) {
    if (id >= 98 && id <= 107) return id + 62;
    if (id >= 160 && id <= 169) return id - 62;
    // 0 means no partner; unlock_info turns it into null. Pairs are 62 apart: 98 with 160, 107
    // with 169.
    return 0;
}

bool KVUnlockList::UnlockForever(int id) {
    KVUnlockInfo* info = unlock_info(id);
    if (!info) return false;
    if (KVUnlockInfo* partner = unlock_info(PartnerOf(id))) {
        // A partner without a rule is passed over, and its result does not affect the returned
        // one.
        if (partner->static_unlock()) partner->UnlockForever();
    }
    return info->UnlockForever();
}

bool KVUnlockList::IsLock(int id) const {
    KVUnlockInfo* info = unlock_info(id);
    // An unknown id counts as not locked.
    return info && info->IsLock();
}

void KVUnlockList::UnlockTemp(int id) {
    if (KVUnlockInfo* info = unlock_info(id)) info->UnlockTemp();
}

void KVUnlockList::Reset() {
    for (KVUnlockInfo* info : infos_) {
        if (info) info->Reset();
    }
}

void KVUnlockList::Clear() {
    for (KVUnlockInfo*& info : infos_) {
        if (!info) continue;
        KVUnlockInfo* old = info;
        // The slot is emptied before the release, so it never points to a destroyed state.
        info = nullptr;
        old->release();
    }
}
