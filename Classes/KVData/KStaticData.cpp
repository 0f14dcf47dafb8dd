/*
 * Loads JSON tables and reads typed fields from their rows. ParseJson fills the document,
 * KVTableRows accepts it if its root is an array, and the row getters copy out one field each. Bad
 * data is logged and reported as absent, so a missing file ends up as a table without rows.
 */
#include "KVData/KStaticData.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

// Returns true even when loading fails; a null document is the sign of failure.
bool KStaticData::ParseJson(const std::string& path) {
    // The values go before the allocator is cleared, since they point into its memory.
    document_.SetNull();
    document_.GetAllocator().Clear();
    std::string text = engine::FileUtils::getInstance()->readText(path);
    if (text.empty()) {
        engine::log("table %s: file missing or empty", path.c_str());
        return true;
    }
    rapidjson::Document parsed;
    engine::json::Error error;
    if (!engine::json::parse(parsed, text, &error)) {
        engine::log("table %s: not valid JSON (%s at offset %zu)", path.c_str(), error.reason.c_str(), error.offset);
        return true;
    }
    // Swapped in only after a full parse, so broken text never leaves a partial table.
    document_.Swap(parsed);
    return true;
}

const rapidjson::Value* KVTableRows(const rapidjson::Document& doc, const std::string& path) {
    if (doc.IsArray()) return &doc;
    if (!doc.IsNull()) engine::log("table %s: root is not an array", path.c_str());
    return nullptr;
}

void KVTableRow::LogBadKey(const char* key) const {
    engine::log("table %s row %d: key %s missing or of the wrong type", path_.c_str(), index_, key);
}

bool KVTableRow::Identity(const char* key, int& out) const {
    if (!row_.IsObject()) {
        LogBadKey(key);
        return false;
    }
    return Int(key, out);
}

// On failure out keeps its value, so a default set beforehand survives. A number such as 3.5 is
// refused.
bool KVTableRow::Int(const char* key, int& out) const {
    if (row_.IsObject()) {
        auto it = row_.FindMember(key);
        if (it != row_.MemberEnd() && it->value.IsInt()) {
            out = it->value.GetInt();
            return true;
        }
    }
    LogBadKey(key);
    return false;
}

bool KVTableRow::String(const char* key, std::string& out) const {
    if (row_.IsObject()) {
        auto it = row_.FindMember(key);
        if (it != row_.MemberEnd() && it->value.IsString()) {
            out.assign(it->value.GetString(), it->value.GetStringLength());
            return true;
        }
    }
    LogBadKey(key);
    return false;
}

std::string KVTableRow::Text(const char* key) const {
    std::string s;
    String(key, s);
    return s;
}
