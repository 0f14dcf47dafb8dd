#pragma once
#include <map>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/Ref.h"

// Base of every data table: one parsed JSON document.
class KStaticData : public engine::Ref {
public:
    KStaticData() = default;
    ~KStaticData() override = default;

    // Reads the file along the search paths and parses it without recursion, refusing
    // nesting past the engine's JSON depth limit. The document is emptied first, so a
    // missing file, an empty text or a parse error leaves a null root (each logged,
    // naming the file). Always true.
    bool ParseJson(const std::string& path);

    const rapidjson::Document& document() const { return document_; }

protected:
    rapidjson::Document document_;
};

// One row of a table file, read defensively: a key that is missing or of another
// type than the table reads is logged as
// "table <path> row <index>: key <key> missing or of the wrong type" and the
// caller keeps the member's value from before the load.
class KVTableRow {
public:
    KVTableRow(const std::string& path, int index, const rapidjson::Value& row)
        : path_(path), index_(index), row_(row) {}

    bool IsObject() const { return row_.IsObject(); }
    // The identity key: a row without it, or not an object, is skipped (logged here).
    bool Identity(const char* key, int& out) const;
    bool Int(const char* key, int& out) const;
    bool String(const char* key, std::string& out) const;
    // String cell read as text; "" when missing or of the wrong type (logged).
    std::string Text(const char* key) const;

private:
    void LogBadKey(const char* key) const;

    const std::string& path_;
    int index_;
    const rapidjson::Value& row_;
};

// Rows of a parsed table, or null when the root is no array (logged, naming the file).
const rapidjson::Value* KVTableRows(const rapidjson::Document& doc, const std::string& path);

// Tables keep their records in ordered maps holding one reference each.
template <typename T>
void KVStoreRecord(std::map<int, T*>& records, int id, T* record) {
    record->retain();
    auto it = records.find(id);
    if (it != records.end()) {
        T* old = it->second;
        it->second = record;  // a later row with the same identity takes the place
        if (old) old->release();
    } else {
        records.emplace(id, record);
    }
}

template <typename T>
void KVClearRecords(std::map<int, T*>& records) {
    std::map<int, T*> taken;
    taken.swap(records);
    for (auto& entry : taken) {
        if (entry.second) entry.second->release();
    }
}

template <typename T>
T* KVFindRecord(const std::map<int, T*>& records, int id) {
    auto it = records.find(id);
    return it == records.end() ? nullptr : it->second;
}
