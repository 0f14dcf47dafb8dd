/*
 * Runs the lock state of one icon: it is bound to a rule, set to that rule's starting state, and
 * then tested once per unlock attempt. The current weight carries over between attempts until
 * Reset.
 */
#include "KVData/KVUnlockInfo.h"

#include "KVAssert.h"
#include "KVData/KVUserInfo.h"
#include "engine/base/Log.h"

namespace {
}

KVUnlockInfo* KVUnlockInfo::Create(int ruleId) {
    auto* info = new KVUnlockInfo();
    if (!info->Init(ruleId)) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool KVUnlockInfo::Init(int ruleId) {
    // Held without a retain, so the unlock table must keep its rules while this state is in use.
    static_unlock_ = KVStaticUnlockTbl::SharedStaticUnlockTbl()->static_unlock(ruleId);
    KV_ASSERT(static_unlock_, "static_unlock_ is null !");
    if (static_unlock_) Reset();
    return true;
}

void KVUnlockInfo::Reset() {
    if (!static_unlock_) return;
    if (static_unlock_->id() == kUnlockRuleFree) {
        // Clearing one lock is enough, since IsLock needs both; the temporary one is left as it
        // was.
        is_lock_forever_ = false;
    } else {
        is_lock_forever_ = true;
        is_lock_temp_ = true;
    }
    dynamic_weight_ = static_unlock_->weight_default();
}

bool KVUnlockInfo::UnlockForever() {
    if (!HandleWeight()) return false;
    is_lock_forever_ = false;
    return true;
}

bool KVUnlockInfo::HandleWeight() {
    if (!static_unlock_) {
        // Without a rule there is no weight to test: refused, the gift untouched.
        KV_ASSERT(false, "HandleWeight...static_unlock_ is null !");
        return false;
    }
    const KVStaticUnlock& rule = *static_unlock_;
    bool success = false;
    KVUserInfo* user = KVUserInfo::SharedUserInfo();
    if (!user->is_get_gift()) {
        dynamic_weight_ = rule.weight_min();
        user->UserGetGift();
        success = true;
    } else {
        // With default 50, consume 20, trigger 10, min 0 and max 100, attempts give 30 (refused),
        // 10 (unlocked), then -10 (unlocked, and the weight restarts at 100).
        dynamic_weight_ = dynamic_weight_ - rule.weight_consume();
        success = dynamic_weight_ <= rule.trigger_weight();
    }
    // Has to follow the success test, which would otherwise see the refilled weight.
    if (dynamic_weight_ <= rule.weight_min()) dynamic_weight_ = rule.weight_max();
    engine::log("------c++----Unlock---HandleWeight---weight_min-- %d", rule.weight_min());
    engine::log("------c++----Unlock---HandleWeight---weight_max-- %d", rule.weight_max());
    engine::log("------c++----Unlock---HandleWeight---dynamic_weight_-- %d", dynamic_weight_);
    engine::log("------c++----Unlock---HandleWeight---Trigger-- %d", success ? 0 : 1);
    return success;
}
