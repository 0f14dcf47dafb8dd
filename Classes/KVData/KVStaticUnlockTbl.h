/*
 * Describes the unlock rules and the table that finds them by id. KVUnlockInfo looks a rule up
 * once, keeps the pointer and reads the weights on each attempt, so the rules must stay loaded
 * while lock states use them.
 */
#pragma once
#include <map>
#include <string>
#include <utility>

#include "KVData/KStaticData.h"

// Rule 1 means free.
constexpr int kUnlockRuleFree = 1;

// One unlock rule: the weights of the weight rule.
class KVStaticUnlock : public engine::Ref {
public:
    // Public, but a rule built directly is not autoreleased; Create does that.
    explicit KVStaticUnlock(int id) : id_(id) {}
    static KVStaticUnlock* Create(int id);

    int id() const { return id_; }
    int weight_min() const { return weight_min_; }
    int weight_max() const { return weight_max_; }
    int weight_consume() const { return weight_consume_; }
    int weight_default() const { return weight_default_; }
    int trigger_weight() const { return trigger_weight_; }
    void set_name(std::string v) { name_ = std::move(v); }
    void set_weight_min(int v) { weight_min_ = v; }
    void set_weight_max(int v) { weight_max_ = v; }
    void set_weight_consume(int v) { weight_consume_ = v; }
    void set_weight_default(int v) { weight_default_ = v; }
    void set_trigger_weight(int v) { trigger_weight_ = v; }

    ~KVStaticUnlock() override = default;

private:
    int id_;
    std::string name_;
    // With every weight left at 0 a rule opens on the first attempt: 0 - 0 = 0, which is not above
    // the trigger weight of 0.
    int weight_min_ = 0;
    int weight_max_ = 0;
    int weight_consume_ = 0;
    int weight_default_ = 0;
    int trigger_weight_ = 0;
};

class KVStaticUnlockTbl : public KStaticData {
public:
    static KVStaticUnlockTbl* SharedStaticUnlockTbl();

    bool Load(const std::string& path);
    KVStaticUnlock* static_unlock(int id) const { return KVFindRecord(unlocks_, id); }
    const std::map<int, KVStaticUnlock*>& unlocks() const { return unlocks_; }
    void Clear() { KVClearRecords(unlocks_); }

    KVStaticUnlockTbl() = default;
    ~KVStaticUnlockTbl() override { Clear(); }

private:
    std::map<int, KVStaticUnlock*> unlocks_;
};
