#pragma once
#include "KVData/KVStaticUnlockTbl.h"
#include "engine/base/Ref.h"

// The lock state of one icon resource, with the weight rule. Locked only while
// both the permanent and the temporary lock are set. Nothing here is saved.
class KVUnlockInfo : public engine::Ref {
public:
    static KVUnlockInfo* Create(int ruleId);
    // A missing rule is reported; the state then has no rule and is not locked.
    bool Init(int ruleId);
    void Reset();

    bool IsLock() const { return is_lock_forever_ && is_lock_temp_; }
    void UnlockTemp() { is_lock_temp_ = false; }
    // One attempt: the permanent lock falls when the weight rule says so.
    bool UnlockForever();
    // The weight rule; the player's very first test always succeeds.
    bool HandleWeight();

    KVStaticUnlock* static_unlock() const { return static_unlock_; }
    int dynamic_weight() const { return dynamic_weight_; }
    bool is_lock_forever() const { return is_lock_forever_; }
    bool is_lock_temp() const { return is_lock_temp_; }

    ~KVUnlockInfo() override = default;

private:
    KVUnlockInfo() = default;
    bool is_lock_forever_ = false;
    bool is_lock_temp_ = true;
    int dynamic_weight_ = 0;
    KVStaticUnlock* static_unlock_ = nullptr;
};
