/*
 * Holds the heroine states in a fixed array, with one reference per filled slot, taken by
 * Initialize and given back by Clear. New states are locked until Check copies the table's locks,
 * so Check belongs after Initialize.
 */
#include "KVData/KVRoleList.h"

#include "KVAssert.h"

namespace {
}

KVRoleList* KVRoleList::SharedRoleList() {
    static KVRoleList list;
    return &list;
}

bool KVRoleList::Initialize() {
    for (int i = 0; i < kGameRoleCount; ++i) {
        KVRoleInfo* info = KVRoleInfo::Create(i + 1);
        KV_ASSERT(info, "Initialize...role_info is null !");
        // A failed creation leaves its slot null and the later heroines keep their own positions.
        if (!info) continue;
        info->retain();
        roles_[i] = info;
    }
    return true;
}

void KVRoleList::Check() {
    for (KVRoleInfo* info : roles_) {
        KV_ASSERT(info, "Check...role_info is null !");
        if (info && info->static_role()) info->set_is_lock(info->static_role()->is_lock());
    }
}

void KVRoleList::Clear() {
    for (KVRoleInfo*& info : roles_) {
        if (!info) continue;
        KVRoleInfo* old = info;
        info = nullptr;
        old->release();
    }
}

KVRoleInfo* KVRoleList::role(EGameRoleType t) const {
    int i = static_cast<int>(t);
    if (i < 0 || i >= kGameRoleCount) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    return roles_[i];
}
