#pragma once
#include "KVData/KVStaticRoleTbl.h"
#include "engine/base/Ref.h"

// The player's state of one heroine. Her lock has no effect on play.
class KVRoleInfo : public engine::Ref {
public:
    static KVRoleInfo* Create(int id);
    bool Init(int id);
    void Reset();

    bool is_lock() const { return is_lock_; }
    void set_is_lock(bool v) { is_lock_ = v; }
    StaticRole* static_role() const { return static_role_; }

    ~KVRoleInfo() override = default;

private:
    KVRoleInfo() = default;
    StaticRole* static_role_ = nullptr;
    bool is_lock_ = true;
};
