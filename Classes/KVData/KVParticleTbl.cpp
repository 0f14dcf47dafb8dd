/*
 * Loads the particle table from JSON into records keyed by id and looks them up again. Load has to
 * run before a lookup can find anything.
 */
#include "KVData/KVParticleTbl.h"

#include "KVAssert.h"

namespace {
}

KVParticle* KVParticle::Create() {
    auto* record = new KVParticle();
    record->autorelease();
    return record;
}

KVParticleTbl* KVParticleTbl::SharedParticalTbl() {
    static KVParticleTbl table;
    return &table;
}

KVParticle* KVParticleTbl::particle(int id) const {
    KV_ASSERT(id != 0, "");
    return KVFindRecord(particles, id);
}

bool KVParticleTbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    // A document without usable rows still counts as loaded; only a failed parse returns false.
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int id = 0;
        // A row without a usable id is skipped and the rest still load.
        if (!row.Identity("ID", id)) continue;
        std::string name = row.Text("Name");
        std::string file = row.Text("ResFilePath");
        KVParticle* record = KVParticle::Create();
        KVStoreRecord(particles, id, record);
        record->set_id(id);
        record->set_name(name);
        record->set_res_file(file);
    }
    return true;
}
