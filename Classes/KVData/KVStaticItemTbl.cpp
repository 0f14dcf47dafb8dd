/*
 * Turns the item table into one StaticItem per usable row and answers questions about a row. Load
 * parses the JSON, creates and stores a record under its class id, then fills it cell by cell.
 * List cells become vectors whose positions carry the meaning, so the getters check an index
 * before using it. Event questions are handed to KVEventRows together with the record's own rows.
 * The director's window size must be settled before Load, because move ranges are computed from it
 * once.
 */
#include "KVData/KVStaticItemTbl.h"

#include "KVAssert.h"
#include "KVData/Utils.h"

#include "engine/scene/Director.h"

namespace {
}  // namespace

StaticItem* StaticItem::Create(int cls_id) {
    auto* record = new StaticItem(cls_id);
    // Autoreleased, so whoever wants to keep the record past the current pool must hold a
    // reference.
    record->autorelease();
    return record;
}

int StaticItem::target_cls_id(int i) const {
    if (i < 0 || i >= target_size()) {
        KV_ASSERT(false, "");
        return 0;
    }
    return target_cls_ids_[i];
}

int StaticItem::target_index(int v) const {
    // Returns the first match when a class id is listed twice. A miss is an ordinary answer and is
    // not logged.
    for (int i = 0; i < target_size(); ++i) {
        if (target_cls_ids_[i] == v) return i;
    }
    return -1;
}

int StaticItem::sound_id(const EItemSoundType& t) const {
    int i = static_cast<int>(t);
    // Two limits apply: the four slots and the list's real length. A "SoundID" of two numbers has
    // touch and play; asking for the trigger sound gives -1.
    if (i < 0 || i >= kItemSlotCount || i >= static_cast<int>(sound_ids_.size())) {
        KV_ASSERT(false, "");
        return -1;
    }
    return sound_ids_[i];
}

int StaticItem::ani_id(EItemAniType t) const {
    int i = static_cast<int>(t);
    // Here 0 stands for a missing entry, unlike the -1 of sound_id, so a caller cannot tell it
    // from a 0 in the table.
    if (i < 0 || i >= static_cast<int>(ani_ids_.size())) {
        KV_ASSERT(false, "");
        return 0;
    }
    return ani_ids_[i];
}

int StaticItem::icon_res_id(int i) const {
    if (i < 0 || i >= static_cast<int>(icon_res_ids_.size())) return -1;
    return icon_res_ids_[i];
}

int StaticItem::fsm_event(int i) const {
    // An empty row counts as missing, because the next step reads its first number.
    if (i < 0 || i >= fsm_events_size() || fsm_events_[i].empty()) {
        KV_ASSERT(false, "");
        return -1;
    }
    return fsm_events_[i][0];
}

bool StaticItem::ExistEventId(const EGameItemFsmEventId& id) const {
    return KVEventRows::ExistEventId(fsm_events_, id, KV_SOURCE_PATH().c_str());
}

int StaticItem::GetEventParm(const EGameItemFsmEventId& id, const EGameProcessParmIndex& k) const {
    return KVEventRows::GetEventParm(fsm_events_, id, k, KV_SOURCE_PATH().c_str());
}

StaticItem::Rows StaticItem::GetEvents(const EGameItemFsmEventId& id) const {
    Rows out;
    KVEventRows::GetEvents(fsm_events_, id, out, KV_SOURCE_PATH().c_str(), "GetEvents");
    return out;
}

std::vector<int> StaticItem::GetEventsParm(const EGameItemFsmEventId& id, const EGameProcessParmIndex& k) const {
    return KVEventRows::GetEventsParm(fsm_events_, id, k, KV_SOURCE_PATH().c_str());
}

std::vector<int> StaticItem::GetEventsParmsFromStart(const EGameItemFsmEventId& id,
                                                     const EGameProcessParmIndex& k) const {
    return KVEventRows::GetEventsParmsFromStart(fsm_events_, id, k, KV_SOURCE_PATH().c_str());
}

bool StaticItem::ExistEventParm(const EGameItemFsmEventId& id, const EGameProcessParmIndex& k, int v) const {
    return KVEventRows::ExistEventParm(fsm_events_, id, k, v, KV_SOURCE_PATH().c_str());
}

KVStaticItemTbl* KVStaticItemTbl::SharedStaticItemTbl() {
    static KVStaticItemTbl table;
    return &table;
}

bool KVStaticItemTbl::Load(const std::string& path) {
    if (!ParseJson(path)) return false;
    const rapidjson::Value* rows = KVTableRows(document_, path);
    // True here means that the file was parsed, not that items were found.
    if (!rows) return true;
    // The visible size that the resolution fitting set.
    const engine::Size visible = engine::Director::getInstance()->winSize();
    for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
        KVTableRow row(path, static_cast<int>(i), (*rows)[i]);
        int cls_id = 0;
        if (!row.Identity("ClassID", cls_id)) continue;
        StaticItem* item = StaticItem::Create(cls_id);
        // Stored before the cells are read, so a bad cell further on costs only that value and not
        // the item.
        KVStoreRecord(static_items_, cls_id, item);

        // Cells in the table's order; a bad cell keeps the member's initial value.
        item->set_name(row.Text("Name"));
        item->set_target_cls_ids(Utils::SplitStringToInt(row.Text("Target"), ","));
        int lock = 0;
        // The lock changes only when the cell holds a number; otherwise the item stays locked.
        if (row.Int("Lock", lock)) item->set_is_lock(Utils::toBoolFromInt(lock));
        std::string text;
        if (row.String("ConfigPos", text)) item->set_config_pos(Utils::toPoint(text.c_str()));
        if (row.String("Trigger", text)) item->set_trigger_range(Utils::toRect(text.c_str()));
        if (row.String("MoveRange", text)) {
            engine::Rect r = Utils::toRect(text.c_str());
            // Only a right edge at exactly 0 means the full width: x 0 and width 0 on a screen 640
            // wide become width 640, while x 10 and width 300 end at 310 and stay. The origin is
            // not moved.
            if (r.origin.x + r.size.width == 0) r.size.width = visible.width;
            // Height follows the same rule on its own, so a range may be widened in one direction
            // only.
            if (r.origin.y + r.size.height == 0) r.size.height = visible.height;
            item->set_move_range(r);
        }
        item->set_menu_icon(row.Text("MenuIcon"));
        item->set_icon_res_ids(Utils::SplitStringToInt(row.Text("IconResID"), ","));
        item->set_sound_ids(Utils::SplitStringToInt(row.Text("SoundID"), ","));
        item->set_ani_ids(Utils::SplitStringToInt(row.Text("AniID"), ","));
        // Shared by three cells below; each use waits for its own successful read, so a number
        // left from an earlier cell is not stored.
        int value = 0;
        if (row.Int("RoleAniType", value)) item->set_role_ani_type(value);
        if (row.Int("HitProcessID", value)) item->set_hit_process_id(static_cast<EGameItemHitProcessId>(value));
        item->set_hit_process_parms(Utils::SplitStringToFloat(row.Text("HitProcessParm"), ","));
        item->set_fsm_events(Utils::SplitString2dToInt(row.Text("HandleEvents"), "."));
        if (row.Int("DefalutIconIndex", value)) item->set_default_icon_res_index(value);
    }
    return true;
}
