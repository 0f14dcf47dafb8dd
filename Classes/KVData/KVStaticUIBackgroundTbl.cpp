/*
 * Fills the background table from JSON, turning each row with a valid "ID" into a record that
 * carries the picture's file name.
 */
#include "KVData/KVStaticUIBackgroundTbl.h"

StaticUIBackground* StaticUIBackground::Create() {
    auto* record = new StaticUIBackground();
    record->autorelease();
    return record;
}

KVStaticUIBackgroundTbl* KVStaticUIBackgroundTbl::SharedStaticUIBackgroundTbl() {
    static KVStaticUIBackgroundTbl table;
    return &table;
}

bool KVStaticUIBackgroundTbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    // Only a failed parse makes Load return false; a document without usable rows counts as loaded
    // and adds nothing.
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int id = 0;
        if (!row.Identity("ID", id)) continue;
        StaticUIBackground* record = StaticUIBackground::Create();
        KVStoreRecord(static_ui_background_tbl_, id, record);
        record->set_id(id);
        record->set_name(row.Text("Name"));
        record->set_bg_file(row.Text("BackgroundFlie"));
    }
    return true;
}
