#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KVData/KStaticData.h"

// The three heroines; the heroine table's "ID" is the value plus one.
enum EGameRoleType : int {
    kGameRoleOne = 0,
    kGameRoleTwo = 1,
    kGameRoleThree = 2,
};
constexpr int kGameRoleCount = 3;

// Index into a heroine's "Res" list of game resources.
enum ERoleRes : int {
    kRoleResBody = 0,        // spa and makeover rooms
    kRoleResDressBody = 1,   // dress-up room
    kRoleResPimple = 2,      // targets 51 to 57
    kRoleResPimpleMark = 3,  // targets 58 to 64
    kRoleResEyeBags = 4,     // target 68
    kRoleResClosedEyes = 5,  // target 65
};
constexpr int kRoleResCount = 6;

class StaticRole : public engine::Ref {
public:
    static StaticRole* Create();

    void set_id(int id) { id_ = id; }
    void set_name(std::string name) { name_ = std::move(name); }
    void set_is_lock(bool lock) { is_lock_ = lock; }
    void set_res(std::vector<int> res) { res_ = std::move(res); }

    bool is_lock() const { return is_lock_; }
    // -1 for an index outside 0..5 (logged) or past a short list.
    int res_id(const ERoleRes& r) const;

    ~StaticRole() override = default;

private:
    StaticRole() = default;
    int id_ = 0;
    std::string name_;
    bool is_lock_ = true;
    std::vector<int> res_;
};

class KVStaticRoleTbl : public KStaticData {
public:
    static KVStaticRoleTbl* SharedStaticRoleTbl();

    bool Load(const std::string& path);
    StaticRole* static_role(int id) const { return KVFindRecord(static_roles_, id); }
    const std::map<int, StaticRole*>& static_roles() const { return static_roles_; }
    void Clear() { KVClearRecords(static_roles_); }

    KVStaticRoleTbl() = default;
    ~KVStaticRoleTbl() override { Clear(); }

private:
    std::map<int, StaticRole*> static_roles_;
};
