/*
 * Turns the rows of a JSON array into sound records kept by id, and builds the path a sound is
 * read from. The map retains each autoreleased record, and a repeated id drops the earlier one.
 */
#include "KVData/KVAudioTbl.h"

#include "KVData/Utils.h"

KVAudio* KVAudio::Create(int id) {
    auto* record = new KVAudio(id);
    record->autorelease();
    return record;
}

std::string KVAudio::GetFullFilePath() const { return "sound/" + std::string("android/") + file_ + ".ogg"; }

KVAudioTbl* KVAudioTbl::SharedAudioTbl() {
    static KVAudioTbl table;
    return &table;
}

bool KVAudioTbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int id = 0;
        if (!row.Identity("ID", id)) continue;
        std::string name = row.Text("Name");
        std::string file = row.Text("File");
        int play_type = 0, loop = 0;
        // The results are kept because 0 is also a real play type: without the flag, an unreadable
        // cell would turn the record's initial -1 into music.
        bool has_play_type = row.Int("PlayType", play_type);
        bool has_loop = row.Int("Loop", loop);
        KVAudio* record = KVAudio::Create(id);
        KVStoreRecord(audios_, id, record);
        record->set_name(name);
        record->set_file(file);
        if (has_play_type) record->set_play_type(static_cast<EAudioPlayType>(play_type));
        if (has_loop) record->set_is_loop(Utils::toBoolFromInt(loop));
    }
    return true;
}
