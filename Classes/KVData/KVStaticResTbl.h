#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KVData/KStaticData.h"

// Number of icon resources, and so of slots in the unlock list.
constexpr int kIconResCount = 169;

// One icon resource (a variant of an item) or one game resource (a picture).
class StaticRes : public engine::Ref {
public:
    static StaticRes* Create();

    int id() const { return id_; }
    void set_id(int v) { id_ = v; }
    void set_name(std::string v) { name_ = std::move(v); }
    const std::string& res_file() const { return res_file_; }
    void set_res_file(std::string v) { res_file_ = std::move(v); }
    // Icon resources: game-resource ids picked by position.
    const std::vector<int>& map() const { return map_; }
    void set_map(std::vector<int> v) { map_ = std::move(v); }
    // Icon resources: the unlock rule; 1 is free.
    int unlock_id() const { return unlock_id_; }
    void set_unlock_id(int v) { unlock_id_ = v; }
    // Game resources: 0 a picture file, 1 a sprite frame.
    int res_type() const { return res_type_; }
    void set_res_type(int v) { res_type_ = v; }

    bool IsExsitMap(int v) const;
    void unlock() {}  // only the reward screen, never created, calls it

    ~StaticRes() override = default;

private:
    StaticRes() = default;
    int id_ = -1;
    std::string name_;
    std::string res_file_;
    std::vector<int> map_;
    int unlock_id_ = 0;  // no rule until the load sets one
    int res_type_ = 0;
};

// Icon and game resources, and the record of icon resources unlocked for good
// (preference "unlock_icon_res_record").
class KVStaticResTbl : public KStaticData {
public:
    static KVStaticResTbl* SharedStaticResTbl();

    // Reads the unlock record, then the icon table (recorded icons get rule 1),
    // then the game table into the same document.
    bool Load(const std::string& iconPath, const std::string& gamePath);
    StaticRes* static_icon_res(int id) const { return KVFindRecord(icon_res_, id); }
    StaticRes* static_game_res(int id) const { return KVFindRecord(game_res_, id); }
    const std::map<int, StaticRes*>& static_icon_res_tbl() const { return icon_res_; }
    const std::map<int, StaticRes*>& static_game_res_tbl() const { return game_res_; }
    const std::vector<int>& unlock_icon_res_record() const { return unlock_record_; }

    // Lenient: keeps only ids 1..169, each once, in first-seen order; never writes.
    void ReadUnlockRecord();
    // Writes the whole record and flushes the store.
    void SaveUnlockRecord();
    void AddUnlockRecord(int id);
    bool IsRecordUnlock(int id) const;
    // Empties both maps; the unlock record stays.
    void Clear();
    // Both maps and the unlock record emptied, as in a fresh process (tests).
    void ResetForTests() {
        Clear();
        unlock_record_.clear();
    }

    KVStaticResTbl() = default;
    ~KVStaticResTbl() override { Clear(); }

private:
    std::map<int, StaticRes*> icon_res_;
    std::map<int, StaticRes*> game_res_;
    std::vector<int> unlock_record_;
};

// Parses a stored unlock record: an optional "{", elements separated by "," up to
// the first "}" or the end; an element counts only as a decimal integer 1..169
// (blanks around it allowed), each once. dropped tells whether anything was left out.
std::vector<int> KVParseUnlockRecord(const std::string& text, bool& dropped);
