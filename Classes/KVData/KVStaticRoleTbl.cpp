/*
 * Fills the heroine table from JSON, one record per row with a valid "ID", and answers which game
 * resource a heroine uses for a given position in her "Res" list.
 */
#include "KVData/KVStaticRoleTbl.h"

#include "KVAssert.h"
#include "KVData/Utils.h"

namespace {
}

StaticRole* StaticRole::Create() {
    auto* record = new StaticRole();
    record->autorelease();
    return record;
}

int StaticRole::res_id(const ERoleRes& r) const {
    int i = static_cast<int>(r);
    // The list may be shorter than the enum: with two entries, index 2 already gives -1.
    if (i < 0 || i >= kRoleResCount || i >= static_cast<int>(res_.size())) {
        KV_ASSERT(false, "");
        return -1;
    }
    return res_[i];
}

KVStaticRoleTbl* KVStaticRoleTbl::SharedStaticRoleTbl() {
    static KVStaticRoleTbl table;
    return &table;
}

bool KVStaticRoleTbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int id = 0;
        if (!row.Identity("ID", id)) continue;
        StaticRole* record = StaticRole::Create();
        KVStoreRecord(static_roles_, id, record);
        record->set_id(id);
        record->set_name(row.Text("Name"));
        int lock = 0;
        // Without a readable "Lock" the record keeps its default of true, so the heroine stays
        // locked.
        if (row.Int("Lock", lock)) record->set_is_lock(Utils::toBoolFromInt(lock));
        record->set_res(Utils::SplitStringToInt(row.Text("Res"), ","));
    }
    return true;
}
