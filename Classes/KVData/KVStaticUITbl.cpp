/*
 * Fills the layout table from JSON, so that a screen's layout id leads to the file its layout is
 * read from.
 */
#include "KVData/KVStaticUITbl.h"

StaticUI* StaticUI::Create() {
    auto* record = new StaticUI();
    record->autorelease();
    return record;
}

KVStaticUITbl* KVStaticUITbl::SharedStaticUITbl() {
    static KVStaticUITbl table;
    return &table;
}

bool KVStaticUITbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int id = 0;
        // A row without a valid "ID" is skipped before a record is made, and the rows after it
        // still load.
        if (!row.Identity("ID", id)) continue;
        StaticUI* record = StaticUI::Create();
        KVStoreRecord(static_ui_tbl_, id, record);
        record->set_id(id);
        record->set_name(row.Text("Name"));
        record->set_ui_file(row.Text("File"));
    }
    return true;
}
