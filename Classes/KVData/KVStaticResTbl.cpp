/*
 * Loads icon and game resources from two JSON tables and keeps the list of icons unlocked for good
 * in the preference store. Load reads that list first, because each icon row checks it to decide
 * whether its table rule gives way to the free rule. Both tables pass through the one document_,
 * so the icon rows have to be used up before the game table is parsed. Adding an icon to the list
 * saves it at once but leaves the loaded icon record as it was.
 */
#include "KVData/KVStaticResTbl.h"

#include <algorithm>

#include "KVData/Utils.h"
#include "engine/base/Log.h"
#include "engine/platform/Preferences.h"

namespace {
const char* const kRecordKey = "unlock_icon_res_record";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A decimal integer 1..169 and nothing else; digits are range-checked as they come.
bool ParseIconId(const std::string& element, int& out) {
    // Blanks are trimmed at the ends only, so "1 2" fails on its inner blank, and signs fail too;
    // leading zeros pass, so "007" gives 7.
    std::string t = Trim(element);
    if (t.empty()) return false;
    long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Checking inside the loop keeps v from overflowing on a long digit string: it never
        // exceeds 169 * 10 + 9 = 1699 before this test rejects it.
        if (v > kIconResCount) return false;
    }
    if (v < 1) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

// The record comes back autoreleased, so whoever keeps it needs a reference of their own.
StaticRes* StaticRes::Create() {
    auto* record = new StaticRes();
    record->autorelease();
    return record;
}

bool StaticRes::IsExsitMap(int v) const { return std::find(map_.begin(), map_.end(), v) != map_.end(); }

// "{3, 5,3,x}" gives 3 and 5 with dropped set, since the second 3 is a repeat and x is no number.
// Text after the first "}" is ignored without setting dropped.
std::vector<int> KVParseUnlockRecord(const std::string& text, bool& dropped) {
    dropped = false;
    std::vector<int> ids;
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == '{') ++pos;
    std::size_t end = text.find('}', pos);
    if (end == std::string::npos) end = text.size();
    std::string inner = text.substr(pos, end - pos);
    // An empty list has to leave here: the loop would take it as one empty element and report it
    // as dropped.
    if (Trim(inner).empty()) return ids;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = inner.find(',', start);
        std::string element = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int id = 0;
        if (ParseIconId(element, id) && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        } else {
            dropped = true;
        }
        // The test comes after the element is handled, so the last one counts too; a trailing
        // comma therefore yields an empty element and sets dropped.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ids;
}

KVStaticResTbl* KVStaticResTbl::SharedStaticResTbl() {
    static KVStaticResTbl table;
    return &table;
}

void KVStaticResTbl::Clear() {
    KVClearRecords(icon_res_);
    KVClearRecords(game_res_);
}

void KVStaticResTbl::ReadUnlockRecord() {
    std::string text = engine::Preferences::getInstance()->getString(kRecordKey, "{}");
    // "{}" is also the default for a missing key; unlock_record_ is then left as it stands.
    if (text == "{}") return;
    bool dropped = false;
    unlock_record_ = KVParseUnlockRecord(text, dropped);
    if (dropped) {
        engine::log("unlock record: dropped entries that are not icon ids 1 to %d, or repeats: %s", kIconResCount,
                    text.c_str());
    }
}

void KVStaticResTbl::SaveUnlockRecord() {
    engine::Preferences* store = engine::Preferences::getInstance();
    store->setString(kRecordKey, Utils::IntToSplitString(unlock_record_, ","));
    // A failed flush is only logged; the ids stay in memory, and the next save writes the full
    // list again.
    if (!store->flush()) engine::log("unlock record: the preference store could not be written");
}

void KVStaticResTbl::AddUnlockRecord(int id) {
    // A known id returns early, which keeps the list free of repeats and spares a write.
    if (IsRecordUnlock(id)) return;
    unlock_record_.push_back(id);
    SaveUnlockRecord();
}

bool KVStaticResTbl::IsRecordUnlock(int id) const {
    return std::find(unlock_record_.begin(), unlock_record_.end(), id) != unlock_record_.end();
}

bool KVStaticResTbl::Load(const std::string& iconPath, const std::string& gamePath) {
    ReadUnlockRecord();

    if (!ParseJson(iconPath)) return false;
    if (const rapidjson::Value* rows = KVTableRows(document_, iconPath)) {
        for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
            KVTableRow row(iconPath, static_cast<int>(i), (*rows)[i]);
            int id = 0;
            if (!row.Identity("ID", id)) continue;
            std::string name = row.Text("Name");
            std::string res = row.Text("Res");
            std::string map = row.Text("Map");
            int unlock = 0;
            bool has_unlock = row.Int("UnlockID", unlock);
            StaticRes* record = StaticRes::Create();
            KVStoreRecord(icon_res_, id, record);
            record->set_id(id);
            record->set_name(name);
            record->set_res_file(res);
            record->set_map(Utils::SplitStringToInt(map, ","));
            // Without a readable rule the record keeps its default of 0, which is not the free
            // rule.
            if (has_unlock) record->set_unlock_id(unlock);
            // Must follow the table's rule, or that rule would overwrite the free one and lock a
            // recorded icon again.
            if (IsRecordUnlock(id)) record->set_unlock_id(1);
        }
    }

    // This parse invalidates the icon rows. If it fails, Load returns false with the icon records
    // already stored.
    if (!ParseJson(gamePath)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, gamePath);
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(gamePath, static_cast<int>(i), (*rows)[i]);
        int id = 0;
        if (!row.Identity("ID", id)) continue;
        std::string name = row.Text("Name");
        std::string res = row.Text("Res");
        int type = 0;
        bool has_type = row.Int("TextureResType", type);
        StaticRes* record = StaticRes::Create();
        KVStoreRecord(game_res_, id, record);
        record->set_id(id);
        record->set_name(name);
        record->set_res_file(res);
        if (has_type) record->set_res_type(type);
    }
    return true;
}
