/*
 * Fills a table of animation records, keyed by id, from a parsed JSON array. Each usable row
 * becomes an autoreleased record, which the map retains until it is cleared or a later row with
 * the same id replaces it. Loading adds to what the map already holds, so ids that a second file
 * lacks stay in place.
 */
#include "KVData/KVAniTbl.h"

#include "engine/anim/ArmatureData.h"

KVAni* KVAni::Create(int id) {
    auto* record = new KVAni(id);
    record->autorelease();
    return record;
}

KVAniTbl* KVAniTbl::SharedAniTbl() {
    static KVAniTbl table;
    return &table;
}

bool KVAniTbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int id = 0;
        if (!row.Identity("AniID", id)) continue;
        std::string name = row.Text("Name");
        std::string file = row.Text("AniFilePath");
        std::string armature = row.Text("AniFileName");
        std::string movement = row.Text("AniName");
        KVAni* record = KVAni::Create(id);
        // Storing comes before the setters, which is fine because the map keeps this same pointer.
        // The map's own reference is what lets the record outlive the autorelease pool.
        KVStoreRecord(anis_, id, record);
        record->set_name(name);
        record->set_ani_file_path(file);
        record->set_ani_file_name(armature);
        record->set_ani_name(movement);
    }
    return true;
}

void KVAniTbl::RemoveAllAniFiles() {
    for (const auto& entry : anis_) {
        if (entry.second) RemoveAniFile(entry.second->ani_file_path());
    }
}

void KVAniTbl::RemoveAniFile(const std::string& path) { engine::ArmatureStore::getInstance()->removeFile(path); }
