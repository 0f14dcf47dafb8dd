#pragma once
#include "KVData/KVRoleInfo.h"

// One state per heroine; slot i holds the state of EGameRoleType i ("ID" i + 1).
class KVRoleList {
public:
    static KVRoleList* SharedRoleList();  // unused: the lists in use belong to KVUserInfo

    KVRoleList() = default;
    ~KVRoleList() { Clear(); }
    KVRoleList(const KVRoleList&) = delete;
    KVRoleList& operator=(const KVRoleList&) = delete;

    bool Initialize();
    // Copies each heroine's lock from her record; states without a record are skipped.
    void Check();
    void Clear();
    // Null outside 0..2 (logged) and for an empty slot.
    KVRoleInfo* role(EGameRoleType t) const;

private:
    KVRoleInfo* roles_[kGameRoleCount] = {};
};
