/*
 * Counts down the hits a target still needs, starting from its record's number and staying between
 * 0 and that number as hits are taken or undone.
 */
#include "KVData/KVMonsterInfo.h"

#include "KVAssert.h"

namespace {
}

KVMonsterInfo* KVMonsterInfo::Create(int cls_id) {
    auto* info = new KVMonsterInfo();
    if (!info->Init(cls_id)) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool KVMonsterInfo::Init(int cls_id) {
    static_monster_ = KVStaticMonsterTbl::SharedStaticMonsterTbl()->static_monster(cls_id);
    KV_ASSERT(static_monster_, "static_role_ is null !");
    current_trigger_num_ = TriggerNum();
    return true;
}

void KVMonsterInfo::TriggerOnce() {
    // From 2, three calls give 1, 0 and 0.
    current_trigger_num_ = current_trigger_num_ - 1;
    if (current_trigger_num_ < 1) current_trigger_num_ = 0;
}

void KVMonsterInfo::Reset() { current_trigger_num_ = TriggerNum(); }

void KVMonsterInfo::RecoverOnce() {
    int full = TriggerNum();
    int next = current_trigger_num_ + 1;
    // With a full count of 3, 2 becomes 3 and 3 stays 3. Without a record the full count is 0, so
    // the result is 0.
    current_trigger_num_ = next >= full ? full : next;
}
