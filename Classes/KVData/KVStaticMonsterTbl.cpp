/*
 * Turns the monster table into one StaticMonster per usable row and answers questions about a row.
 * Load parses the JSON, creates and stores a record under its class id, then splits the list cells
 * into vectors. Parameters are addressed by position, and the getters return a fixed fallback when
 * a position is absent. Event questions are handed to KVEventRows with the record's own rows.
 */
#include "KVData/KVStaticMonsterTbl.h"

#include <cmath>
#include <climits>

#include "KVAssert.h"
#include "KVData/Utils.h"

namespace {

// The negative test comes first and the size is cast to int, so an index of -1 is refused and not
// converted to a large unsigned number.
bool InList(const std::vector<float>& v, int k) { return k >= 0 && k < static_cast<int>(v.size()); }
}  // namespace

StaticMonster* StaticMonster::Create(int cls_id) {
    auto* record = new StaticMonster(cls_id);
    record->autorelease();
    return record;
}

bool StaticMonster::action_process_parm_exist(const EGameProcessParmIndex& k) const {
    return InList(action_process_parms_, k);
}

float StaticMonster::action_process_parm(const EGameProcessParmIndex& k) const {
    // A missing parameter reads as 0 without logging; ask action_process_parm_exist where a 0 in
    // the table must be told apart from an absent one.
    return InList(action_process_parms_, k) ? action_process_parms_[k] : 0.0f;
}

int StaticMonster::sound_id(const EMonsterSoundType& t) const {
    int i = static_cast<int>(t);
    // The list may be shorter than the slot count, so both limits are needed before indexing.
    if (i < 0 || i >= kMonsterSoundSlotCount || i >= static_cast<int>(sound_ids_.size())) {
        KV_ASSERT(false, "");
        return -1;
    }
    return sound_ids_[i];
}

bool StaticMonster::hit_process_parm_exist(const EGameProcessParmIndex& k) const {
    return InList(hit_process_parms_, k);
}

float StaticMonster::hit_process_parm(const EGameProcessParmIndex& k) const {
    return InList(hit_process_parms_, k) ? hit_process_parms_[k] : 0.0f;
}

int StaticMonster::trigger_num() const {
    // Without a first hit parameter this is 0.0, and the count is 0.
    float v = hit_process_parm(kProcessParm0);
    // A count that no int holds would make the conversion undefined.
    if (!std::isfinite(v)) return 0;
    // As a float, INT_MAX rounds up to 2147483648, which no int holds, so equality must be caught
    // too. The next float below, 2147483520, converts exactly.
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    // INT_MIN is a power of two and exact as a float, so clamping at equality changes nothing.
    if (v <= static_cast<float>(INT_MIN)) return INT_MIN;
    // Cuts toward zero: 2.9 gives 2 and -0.5 gives 0.
    return static_cast<int>(v);
}

int StaticMonster::fsm_event(int i) const {
    // An empty row is refused like a bad index, since its first number is read below.
    if (i < 0 || i >= fsm_events_size() || fsm_events_data_[i].empty()) {
        KV_ASSERT(false, "");
        return -1;
    }
    return fsm_events_data_[i][0];
}

bool StaticMonster::ExistEventId(const EGameMonsterFsmEventId& id) const {
    return KVEventRows::ExistEventId(fsm_events_data_, id, KV_SOURCE_PATH().c_str());
}

int StaticMonster::GetEventParm(const EGameMonsterFsmEventId& id, const EGameProcessParmIndex& k) const {
    return KVEventRows::GetEventParm(fsm_events_data_, id, k, KV_SOURCE_PATH().c_str());
}

void StaticMonster::GetEventsParms(const EGameMonsterFsmEventId& id, Rows& rows) const {
    // The rows go into the caller's container, unlike StaticItem::GetEvents, which returns a new
    // one.
    KVEventRows::GetEvents(fsm_events_data_, id, rows, KV_SOURCE_PATH().c_str(), "GetEventsParms");
}

std::vector<int> StaticMonster::GetEventsParm(const EGameMonsterFsmEventId& id,
                                              const EGameProcessParmIndex& k) const {
    return KVEventRows::GetEventsParm(fsm_events_data_, id, k, KV_SOURCE_PATH().c_str());
}

bool StaticMonster::ExistEventParm(const EGameMonsterFsmEventId& id, const EGameProcessParmIndex& k, int v) const {
    return KVEventRows::ExistEventParm(fsm_events_data_, id, k, v, KV_SOURCE_PATH().c_str());
}

KVStaticMonsterTbl* KVStaticMonsterTbl::SharedStaticMonsterTbl() {
    static KVStaticMonsterTbl table;
    return &table;
}

bool KVStaticMonsterTbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    // An empty or unusable table is not a failure; lookups simply have nothing to find.
    if (!rows) return true;
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int cls_id = 0;
        // Without a class id there is no key to store under, so the row is passed over before a
        // record is made.
        if (!row.Identity("ClassID", cls_id)) continue;
        StaticMonster* monster = StaticMonster::Create(cls_id);
        // Stored before it is filled; the map and this loop share one object, so the setters below
        // still reach it.
        KVStoreRecord(static_monsters_, cls_id, monster);

        monster->set_name(row.Text("Name"));
        int action = 0;
        // The record keeps its initial action when the cell is not a number. The cast does not
        // check the number against the enumerators.
        if (row.Int("ActionProcessID", action))
            monster->set_action_process_id(static_cast<EGameMonsterActionProcessId>(action));
        // Positions become the indexes used by action_process_parm: "1.5,3" gives 1.5 at 0, 3 at 1
        // and the fallback 0 at 2.
        monster->set_action_process_parms(Utils::SplitStringToFloat(row.Text("ActionProcessParm"), ","));
        monster->set_hit_process_parms(Utils::SplitStringToFloat(row.Text("HitProcessParm"), ","));
        monster->set_ani_ids(Utils::SplitStringToInt(row.Text("AniID"), ","));
        monster->set_fsm_events_data(Utils::SplitString2dToInt(row.Text("EventsParm"), "."));
        // The order in the cell decides the slot: the first number is what sound_id returns for
        // slot 0.
        monster->set_sound_ids(Utils::SplitStringToInt(row.Text("SoundID"), ","));
    }
    return true;
}
