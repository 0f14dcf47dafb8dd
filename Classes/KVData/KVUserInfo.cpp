/*
 * Loads the player's state at the game load and keeps the progress record and the rating and gift
 * flags in step with the preference store. Initialize must succeed before the lists are used. The
 * plain setters change memory only; UpdateLockRecord, UserRate and UserGetGift also write their
 * value and flush it at once.
 */
#include "KVData/KVUserInfo.h"

#include "KVData/KVConfigManager.h"
#include "KVData/KVRuntimeInfo.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/Preferences.h"

namespace {
const char* const kRecordKey = "record";
const char* const kRateKey = "is_rate";
const char* const kGiftKey = "is_get_gift";

void Flush() {
    if (!engine::Preferences::getInstance()->flush()) engine::log("user info: the preference store could not be written");
}
}  // namespace

KVUserInfo* KVUserInfo::SharedUserInfo() {
    static KVUserInfo info;
    return &info;
}

KVUserInfo::KVUserInfo() {
    // The pool's storage must outlive this instance, whose teardown drains it.
    engine::PoolManager::pendingCount();
}

KVUserInfo::~KVUserInfo() { Clear(); }

// A failed table load returns before the lists, flags and record are touched, so they keep the
// values they had.
bool KVUserInfo::Initialize() {
    if (!KVConfigManager::SharedConfigManager()->LoadGame()) return false;
    KVRuntimeInfo::SharedRuntimeInfo()->Initialize();
    role_list_.Initialize();
    role_list_.Check();
    item_list_.Initialize();
    item_list_.Check();
    monster_list_.Initialize();
    unlock_list_.Initialize();
    engine::Preferences* store = engine::Preferences::getInstance();
    lock_record_ = static_cast<ELockRecord>(store->getInt(kRecordKey, kLockRecordDefault));
    ReadUserRateInfo();
    ReadUserGetGiftInfo();
    return true;
}

// Leaves the unlock list, flags, record and request counter alone; ResetForTests resets those
// itself.
void KVUserInfo::Clear() {
    role_list_.Clear();
    item_list_.Clear();
    monster_list_.Clear();
    engine::PoolManager::destroy();
}

void KVUserInfo::UpdateLockRecord(const ELockRecord& value) {
    lock_record_ = value;
    engine::Preferences::getInstance()->setInt(kRecordKey, static_cast<int>(value));
    Flush();
}

void KVUserInfo::UserRate() {
    if (is_rate_) return;
    is_rate_ = true;
    SaveUserRateInfo();
}

// The current value doubles as the default, so a missing key leaves the flag unchanged.
void KVUserInfo::ReadUserRateInfo() { is_rate_ = engine::Preferences::getInstance()->getBool(kRateKey, is_rate_); }

void KVUserInfo::SaveUserRateInfo() {
    engine::Preferences::getInstance()->setBool(kRateKey, is_rate_);
    Flush();
}

void KVUserInfo::UserGetGift() {
    if (is_get_gift_) return;
    is_get_gift_ = true;
    SaveUserGetGiftInfo();
}

void KVUserInfo::ReadUserGetGiftInfo() {
    is_get_gift_ = engine::Preferences::getInstance()->getBool(kGiftKey, is_get_gift_);
}

void KVUserInfo::SaveUserGetGiftInfo() {
    engine::Preferences::getInstance()->setBool(kGiftKey, is_get_gift_);
    Flush();
}

// The rating is tested first, so it wins where both rules match. Unrated, requests 1 to 6 give
// mini-game, mini-game, video, mini-game, rate, video, and 15 gives rate. Once rated, 5 falls
// through to the mini-game and 15 to the video.
int KVUserInfo::CheckUnlockRequest() {
    int n = ++unlock_request_count_;
    if (n >= 5 && n % 5 == 0 && !is_rate_) return kUnlockRequestRate;
    if (n >= 3 && n % 3 == 0) return kUnlockRequestVideo;
    return kUnlockRequestMiniGame;
}

void KVUserInfo::ResetForTests() {
    Clear();
    unlock_list_.Clear();
    lock_record_ = kLockRecordDefault;
    is_rate_ = false;
    is_get_gift_ = false;
    unlock_request_count_ = 0;
}
