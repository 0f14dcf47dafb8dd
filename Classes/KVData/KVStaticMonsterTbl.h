/*
 * Keeps one record for each target class and a table that looks records up by class id. A record
 * gets its id when it is constructed, receives the rest through setters, and is then read through
 * const accessors. Its lists of numbers, sounds and event rows are addressed by position, and the
 * enums here name some of those positions. Some accessors answer a bad index with a fixed value,
 * while the list getters hand out the whole vector and leave the bounds to the caller.
 */
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KVData/KStaticData.h"
#include "KVData/KVEventRows.h"
#include "KVData/KVGameEvents.h"

// The 101 targets; a target's "ClassID" is its value plus one.
// Spa 0-76, makeover 77-87, dress-up 88-100.
enum EGameMonsterType : int {
    // Lies outside the targets 0 to 100; under the plus-one rule it would give class id 0, which
    // belongs to no target.
    kMonsterNone = -1,
    kMonsterWaterDrop1 = 0, kMonsterWaterDrop2, kMonsterWaterDrop3, kMonsterWaterDrop4,
    kMonsterDirtyHair = 4, kMonsterWetHair, kMonsterDryHair,
    // Only the ends of a numbered run are named. The values between are reached by arithmetic:
    // foam 5 is 7 + 4 = 11, and foam 38 is 7 + 37 = 44. The fixed int type makes casting such
    // values valid.
    kMonsterFoam1 = 7, kMonsterFoam38 = 44,
    kMonsterHairOil = 45, kMonsterTowel, kMonsterDirt, kMonsterCleanser, kMonsterFaceMask1, kMonsterFaceMask2,
    kMonsterPimple1 = 51, kMonsterPimple7 = 57,
    kMonsterPimpleMark1 = 58, kMonsterPimpleMark7 = 64,
    kMonsterClosedEyes = 65, kMonsterEyePatchLeft, kMonsterEyePatchRight, kMonsterEyeBags,
    kMonsterLeftBrow1 = 69, kMonsterLeftBrow4 = 72,
    kMonsterRightBrow1 = 73, kMonsterRightBrow4 = 76,
    kMonsterMakeoverHair = 77, kMonsterMakeoverEyes, kMonsterMakeoverEyeliner, kMonsterMakeoverEyeShadow,
    kMonsterMakeoverLashes, kMonsterMakeoverBlush, kMonsterMakeoverLipstick, kMonsterMakeoverEarrings,
    kMonsterMakeoverNecklace, kMonsterMakeoverClothes, kMonsterMakeoverHeadwear,
    kMonsterDressClothes = 88, kMonsterDressShoes, kMonsterDressHeadwear, kMonsterDressNecklace,
    kMonsterDressEarrings, kMonsterDressSunglasses, kMonsterDressHair, kMonsterDressEyes,
    kMonsterDressEyeliner, kMonsterDressEyeShadow, kMonsterDressLashes, kMonsterDressBlush,
    kMonsterDressLipstick,
};
// One more than the last target, kMonsterDressLipstick at 100, so it must grow with the enum.
constexpr int kGameMonsterCount = 101;

// Slots of a target's "SoundID" and "AniID" lists.
enum EMonsterSoundType : int { kMonsterSoundHit = 0, kMonsterSoundAppear };
// ani_ids() returns the list unchecked, so compare a slot with its size first; kMonsterAniHit
// needs at least four entries.
enum EMonsterAniType : int { kMonsterAniAppear = 0, kMonsterAniIdle, kMonsterAniAction, kMonsterAniHit };
constexpr int kMonsterSoundSlotCount = 2;

// "ActionProcessID"; any other value means no motion.
enum EGameMonsterActionProcessId : int { kActionMoveStraight = 1, kActionMoveCircle = 2 };

class StaticMonster : public engine::Ref {
public:
    using Rows = KVEventRows::Rows;

    static StaticMonster* Create(int cls_id);

    const EGameMonsterActionProcessId& action_process_id() const { return action_process_id_; }
    const std::vector<float>& action_process_parms() const { return action_process_parms_; }
    bool action_process_parm_exist(const EGameProcessParmIndex& k) const;
    float action_process_parm(const EGameProcessParmIndex& k) const;  // 0 past the list
    const std::vector<int>& ani_ids() const { return ani_ids_; }
    int sound_id(const EMonsterSoundType& t) const;  // -1 outside the slots or the list (logged)
    bool hit_process_parm_exist(const EGameProcessParmIndex& k) const;
    float hit_process_parm(const EGameProcessParmIndex& k) const;  // 0 past the list
    // Hits needed: parameter 0 truncated toward zero.
    int trigger_num() const;

    // Narrowed to int to match the index of fsm_event, whose valid range is 0 to this size minus
    // one.
    int fsm_events_size() const { return static_cast<int>(fsm_events_data_.size()); }
    int fsm_event(int i) const;  // -1 outside the rows (logged)
    bool ExistEventId(const EGameMonsterFsmEventId& id) const;
    int GetEventParm(const EGameMonsterFsmEventId& id, const EGameProcessParmIndex& k) const;
    // Appends every matching row; rows is not emptied first.
    void GetEventsParms(const EGameMonsterFsmEventId& id, Rows& rows) const;
    std::vector<int> GetEventsParm(const EGameMonsterFsmEventId& id, const EGameProcessParmIndex& k) const;
    bool ExistEventParm(const EGameMonsterFsmEventId& id, const EGameProcessParmIndex& k, int v) const;

    void set_name(std::string v) { name_ = std::move(v); }
    void set_action_process_id(const EGameMonsterActionProcessId& v) { action_process_id_ = v; }
    void set_action_process_parms(std::vector<float> v) { action_process_parms_ = std::move(v); }
    // Replaces the whole set of rows; the argument is moved in, so passing a temporary copies
    // nothing.
    void set_fsm_events_data(Rows v) { fsm_events_data_ = std::move(v); }
    void set_ani_ids(std::vector<int> v) { ani_ids_ = std::move(v); }
    void set_sound_ids(std::vector<int> v) { sound_ids_ = std::move(v); }
    void set_hit_process_parms(std::vector<float> v) { hit_process_parms_ = std::move(v); }

    ~StaticMonster() override = default;

private:
    // Private, so records come from Create, and no setter changes the class id afterwards.
    explicit StaticMonster(int cls_id) : cls_id_(cls_id) {}

    int cls_id_;
    std::string name_;
    // 0 matches neither motion, so a record whose motion is never set stays still.
    EGameMonsterActionProcessId action_process_id_ = static_cast<EGameMonsterActionProcessId>(0);
    std::vector<float> action_process_parms_;
    Rows fsm_events_data_;
    std::vector<int> ani_ids_;
    std::vector<int> sound_ids_;
    std::vector<float> hit_process_parms_;
};

class KVStaticMonsterTbl : public KStaticData {
public:
    static KVStaticMonsterTbl* SharedStaticMonsterTbl();

    bool Load(const std::string& path);
    // The pointer is borrowed from the table; do not keep it across Clear without a reference of
    // your own.
    StaticMonster* static_monster(int cls_id) const { return KVFindRecord(static_monsters_, cls_id); }
    const std::map<int, StaticMonster*>& static_monsters() const { return static_monsters_; }
    void Clear() { KVClearRecords(static_monsters_); }

    KVStaticMonsterTbl() = default;
    ~KVStaticMonsterTbl() override { Clear(); }

private:
    // Raw pointers: the map would free only its own nodes, which is why the destructor goes
    // through Clear.
    std::map<int, StaticMonster*> static_monsters_;
};
