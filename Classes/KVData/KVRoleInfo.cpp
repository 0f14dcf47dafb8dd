/*
 * Pairs a heroine's table record with her current lock; Reset, not Init, copies the lock from the
 * record, so a new state stays locked until then.
 */
#include "KVData/KVRoleInfo.h"

#include "KVAssert.h"

namespace {
}

KVRoleInfo* KVRoleInfo::Create(int id) {
    auto* info = new KVRoleInfo();
    if (!info->Init(id)) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool KVRoleInfo::Init(int id) {
    static_role_ = KVStaticRoleTbl::SharedStaticRoleTbl()->static_role(id);
    KV_ASSERT(static_role_, "static_role_ is null !");
    return true;
}

void KVRoleInfo::Reset() {
    if (static_role_) is_lock_ = static_role_->is_lock();
}
