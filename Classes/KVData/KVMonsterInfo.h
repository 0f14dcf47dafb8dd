#pragma once
#include "KVData/KVStaticMonsterTbl.h"
#include "engine/base/Ref.h"

// The player's state of one target: hits still needed and the picture it wears.
class KVMonsterInfo : public engine::Ref {
public:
    static KVMonsterInfo* Create(int cls_id);
    // A missing record is reported; the state then needs 0 hits.
    bool Init(int cls_id);

    void TriggerOnce();   // one hit, never below 0
    bool IsTriggerDone() const { return current_trigger_num_ == 0; }
    void Reset();         // hits back to the record's count
    void RecoverOnce();   // undoes one hit, at most the record's count

    int current_trigger_num() const { return current_trigger_num_; }
    void set_current_trigger_num(int v) { current_trigger_num_ = v; }
    int current_game_res_id() const { return current_game_res_id_; }
    void set_current_game_res_id(int v) { current_game_res_id_ = v; }
    StaticMonster* static_monster() const { return static_monster_; }

    ~KVMonsterInfo() override = default;

private:
    KVMonsterInfo() = default;
    int TriggerNum() const { return static_monster_ ? static_monster_->trigger_num() : 0; }

    int current_trigger_num_ = 0;
    int current_game_res_id_ = -1;
    StaticMonster* static_monster_ = nullptr;
};
