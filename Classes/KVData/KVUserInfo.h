#pragma once
#include "KVData/KVItemList.h"
#include "KVData/KVMonsterList.h"
#include "KVData/KVRoleList.h"
#include "KVData/KVUnlockList.h"

// Progress record saved under "record".
enum ELockRecord : int {
    kLockRecordDefault = 1,
    kLockRecordPhotographDone = 5,
};

// The prompt CheckUnlockRequest asks for (it returns the value as int).
enum EUnlockRequest : int {
    kUnlockRequestRate = 0,
    kUnlockRequestVideo = 1,
    kUnlockRequestMiniGame = 2,
};

// Owner of the player's state: the heroine, item, target and unlock lists, the
// progress record and the rating and gift flags (each saved at once).
class KVUserInfo {
public:
    static KVUserInfo* SharedUserInfo();

    // The game load: the nine remaining tables, the play-time state, the lists and
    // the saved records. False at once when a table load fails.
    bool Initialize();
    void Clear();

    KVRoleList* GetRoleList() { return &role_list_; }
    KVItemList* GetItemList() { return &item_list_; }
    KVMonsterList* GetMonsterList() { return &monster_list_; }
    KVUnlockList* GetUnlockList() { return &unlock_list_; }

    ELockRecord lock_record() const { return lock_record_; }
    void set_lock_record(int v) { lock_record_ = static_cast<ELockRecord>(v); }
    void UpdateLockRecord(const ELockRecord& value);

    bool is_rate() const { return is_rate_; }
    void set_is_rate(bool v) { is_rate_ = v; }
    void UserRate();
    void ReadUserRateInfo();
    void SaveUserRateInfo();

    bool is_get_gift() const { return is_get_gift_; }
    void set_is_get_gift(bool v) { is_get_gift_ = v; }
    void UserGetGift();
    void ReadUserGetGiftInfo();
    void SaveUserGetGiftInfo();

    // Counts the requests since start: every 5th asks for the rating until rated,
    // otherwise every 3rd for a video, the rest for the mini-games.
    int CheckUnlockRequest();

    KVUserInfo();
    ~KVUserInfo();
    KVUserInfo(const KVUserInfo&) = delete;
    KVUserInfo& operator=(const KVUserInfo&) = delete;

    // Back to a fresh process: flags, record and counter as at start (tests).
    void ResetForTests();

private:
    ELockRecord lock_record_ = kLockRecordDefault;
    bool is_rate_ = false;
    bool is_get_gift_ = false;
    KVRoleList role_list_;
    KVItemList item_list_;
    KVMonsterList monster_list_;
    KVUnlockList unlock_list_;
    int unlock_request_count_ = 0;
};
