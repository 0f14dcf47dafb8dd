/*
 * Fills the table of unlock rules from JSON. Each rule carries the weights that
 * KVUnlockInfo::HandleWeight counts with, so this table has to be loaded before the lock states
 * are built from it.
 */
#include "KVData/KVStaticUnlockTbl.h"

KVStaticUnlock* KVStaticUnlock::Create(int id) {
    auto* record = new KVStaticUnlock(id);
    record->autorelease();
    return record;
}

KVStaticUnlockTbl* KVStaticUnlockTbl::SharedStaticUnlockTbl() {
    static KVStaticUnlockTbl table;
    return &table;
}

bool KVStaticUnlockTbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int id = 0;
        if (!row.Identity("ID", id)) continue;
        std::string name = row.Text("Name");
        int min = 0, max = 0, consume = 0, def = 0, trigger = 0;
        // Whether each column could be read is kept apart from its value, because 0 is also a
        // possible weight.
        bool has_min = row.Int("WeightMin", min);
        bool has_max = row.Int("WeightMax", max);
        bool has_consume = row.Int("WeightConsume", consume);
        bool has_default = row.Int("WeightDefault", def);
        bool has_trigger = row.Int("TriggerWeight", trigger);
        KVStaticUnlock* rule = KVStaticUnlock::Create(id);
        KVStoreRecord(unlocks_, id, rule);
        rule->set_name(name);
        // A weight is set only if its column was read; otherwise the rule keeps the member's
        // default of 0.
        if (has_min) rule->set_weight_min(min);
        if (has_max) rule->set_weight_max(max);
        if (has_consume) rule->set_weight_consume(consume);
        if (has_default) rule->set_weight_default(def);
        if (has_trigger) rule->set_trigger_weight(trigger);
    }
    return true;
}
