/*
 * Reads the paths of the other tables from the first element of a JSON array into string members.
 * All paths are emptied before parsing, so whatever goes wrong later, none survives from an
 * earlier load.
 */
#include "KVData/KVConfigTbl.h"

#include "engine/base/Log.h"

KVConfigTbl* KVConfigTbl::SharedConfigTbl() {
    static KVConfigTbl table;
    return &table;
}

bool KVConfigTbl::Load(const std::string& path) {
    // Needed because a failed cell read leaves its string as it was; without this, a second load
    // lacking "Ani" would keep the former animation path.
    for (std::string* p : {&ani_tbl_file_, &static_role_tbl_file_, &static_item_tbl_file_, &static_monster_tbl_file_,
                           &static_ui_tbl_file_, &static_ui_bg_tbl_file_, &partical_tbl_file_, &icon_res_tbl_file_,
                           &game_res_tbl_file_, &audio_tbl_file_, &static_unlock_tbl_file_})
        p->clear();
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    if (!rows) return true;
    // Tested before taking element 0, since rapidjson asserts on an index past the end of an
    // array.
    if (rows->Empty()) {
        engine::log("table %s: no element", path.c_str());
        return true;
    }
    const rapidjson::Value& first = (*rows)[0];
    if (!first.IsObject()) {
        engine::log("table %s row 0: not an object", path.c_str());
        return true;
    }
    KVTableRow row(path, 0, first);
    row.String("Ani", ani_tbl_file_);
    row.String("StaticRole", static_role_tbl_file_);
    row.String("StaticItem", static_item_tbl_file_);
    row.String("StaticMonster", static_monster_tbl_file_);
    row.String("StaticUI", static_ui_tbl_file_);
    row.String("StaticUIBackground", static_ui_bg_tbl_file_);
    row.String("Particle", partical_tbl_file_);
    row.String("StaticIconRes", icon_res_tbl_file_);
    row.String("StaticGameRes", game_res_tbl_file_);
    row.String("Audio", audio_tbl_file_);
    row.String("Unlock", static_unlock_tbl_file_);
    return true;
}
