/*
 * Defines the game's items and the record that describes one of them, along with the table that
 * owns the records by class id. Code names an item by its enumerator, adds one to get the class id
 * and asks the table for the StaticItem. Load writes the records through their setters, and game
 * code then reads them through the getters. Getters that return references or pointers lend out
 * the record's or table's own data, which ends with Clear.
 */
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KVData/KStaticData.h"
#include "KVData/KVEventRows.h"
#include "KVData/KVGameEvents.h"
#include "engine/math/Math.h"

// The 63 items; an item's "ClassID" is its value plus one.
// Spa 0-20 (steps 0-8), makeover 21-56 (pages 0-7, clear items 53-56), dress-up 57-62.
enum EGameItemType : int {
    // Adding one gives class id 0, the same number that target_cls_id returns for a position
    // outside the list.
    kGameItemNone = -1,
    kGameItemXiangbo = 0, kGameItemHuasa, kGameItemJutou, kGameItemHuasa2, kGameItemFengtong,
    kGameItemToujin, kGameItemXimiannai, kGameItemHuasa3, kGameItemMianmo, kGameItemHuasa4,
    kGameItemZhenglianji, kGameItemQudou, kGameItemMianqian, kGameItemMianmo2, kGameItemTiepian1,
    kGameItemTiepian2, kGameItemHuasa5, kGameItemYandai, kGameItemXiumei, kGameItemFendi,
    kGameItemBbshuang,
    // The explicit 21 is also what counting on would give. A name added above without raising it
    // would share its value with this one, and the language accepts that silently.
    kGameItemShuzi = 21, kGameItemYanjing, kGameItemYanxianColor, kGameItemYanxian,
    kGameItemYanyingColor, kGameItemYanying, kGameItemJiemaoshuaHei, kGameItemJiemaoshuaHong,
    kGameItemJiemaoshuaFen, kGameItemJiemaoshua1, kGameItemJiemaoshua2, kGameItemJiemaoshua3,
    kGameItemSaihong1, kGameItemSaihong2, kGameItemSaihong3, kGameItemSaihong4,
    kGameItemSaihong5, kGameItemSaihong6, kGameItemSaihong7, kGameItemSaihong8,
    kGameItemKouhong1, kGameItemKouhong2, kGameItemKouhong3, kGameItemKouhong4,
    kGameItemKouhong5, kGameItemKouhong6, kGameItemKouhong7, kGameItemKouhong8,
    kGameItemErhuan, kGameItemXianglian, kGameItemDress, kGameItemToushi,
    kGameItemClear1, kGameItemClear2, kGameItemClear3, kGameItemClear4,
    // Restarts at 57 directly after the clear items; the same care applies when a makeover item is
    // added.
    kGameItemYifu = 57, kGameItemXiezi, kGameItemDressupToushi, kGameItemDressupXianglian,
    kGameItemDressupErhuan, kGameItemMojing,
};
// Kept by hand: the last value, 62, plus one. It must grow with the enumeration.
constexpr int kGameItemCount = 63;

// Slots of an item's "SoundID" and "AniID" lists.
enum EItemSoundType : int { kItemSoundTouch = 0, kItemSoundPlay, kItemSoundTrigger, kItemSoundRelease };
// Same order as the sound slots, so one position means the same moment in both lists.
enum EItemAniType : int { kItemAniTouch = 0, kItemAniPlay, kItemAniTrigger, kItemAniRelease };
// Limits sound_id only; ani_id checks just the length of its list.
constexpr int kItemSlotCount = 4;

// "HitProcessID"; 7 is the one value code tests.
enum EGameItemHitProcessId : int { kHitProcessItemTip = 7 };

// One row of the item table. It is reference counted, and its class id is fixed when it is
// created.
class StaticItem : public engine::Ref {
public:
    using Rows = KVEventRows::Rows;

    static StaticItem* Create(int cls_id);

    int cls_id() const { return cls_id_; }
    bool is_lock() const { return is_lock_; }
    // Converted to int so that comparing it with a negative index works; against an unsigned size
    // the index would turn into a huge number.
    int target_size() const { return static_cast<int>(target_cls_ids_.size()); }
    int target_cls_id(int i) const;  // 0 outside the list (logged)
    // Position of the first target with class id v, or -1 without logging.
    int target_index(int v) const;
    int sound_id(const EItemSoundType& t) const;  // -1 outside the slots or the list (logged)
    const std::vector<int>& ani_ids() const { return ani_ids_; }
    int ani_id(EItemAniType t) const;  // 0 outside the list (logged)
    const std::vector<int>& icon_res_ids() const { return icon_res_ids_; }
    int icon_res_id(int i) const;  // -1 outside the list
    const engine::Rect& trigger_range() const { return trigger_range_; }
    const engine::Rect& move_range() const { return move_range_; }
    const engine::Vec2& config_pos() const { return config_pos_; }
    // May hold numbers other than 7, so compare it with the enumerator and do not assume a known
    // value.
    const EGameItemHitProcessId& hit_process_id() const { return hit_process_id_; }
    const std::vector<float>& hit_process_parms() const { return hit_process_parms_; }
    int default_icon_res_index() const { return default_icon_res_index_; }

    int fsm_events_size() const { return static_cast<int>(fsm_events_.size()); }
    int fsm_event(int i) const;  // -1 outside the rows (logged)
    bool ExistEventId(const EGameItemFsmEventId& id) const;
    int GetEventParm(const EGameItemFsmEventId& id, const EGameProcessParmIndex& k) const;
    Rows GetEvents(const EGameItemFsmEventId& id) const;
    // Takes one parameter position k across the rows of an event, where GetEventParm gives a
    // single number.
    std::vector<int> GetEventsParm(const EGameItemFsmEventId& id, const EGameProcessParmIndex& k) const;
    std::vector<int> GetEventsParmsFromStart(const EGameItemFsmEventId& id, const EGameProcessParmIndex& k) const;
    bool ExistEventParm(const EGameItemFsmEventId& id, const EGameProcessParmIndex& k, int v) const;

    void set_name(std::string v) { name_ = std::move(v); }
    void set_is_lock(bool v) { is_lock_ = v; }
    void set_target_cls_ids(std::vector<int> v) { target_cls_ids_ = std::move(v); }
    void set_fsm_events(Rows v) { fsm_events_ = std::move(v); }
    void set_sound_ids(std::vector<int> v) { sound_ids_ = std::move(v); }
    void set_ani_ids(std::vector<int> v) { ani_ids_ = std::move(v); }
    void set_menu_icon(std::string v) { menu_icon_ = std::move(v); }
    void set_icon_res_ids(std::vector<int> v) { icon_res_ids_ = std::move(v); }
    void set_trigger_range(const engine::Rect& v) { trigger_range_ = v; }
    void set_move_range(const engine::Rect& v) { move_range_ = v; }
    void set_config_pos(const engine::Vec2& v) { config_pos_ = v; }
    void set_role_ani_type(int v) { role_ani_type_ = v; }
    void set_hit_process_id(const EGameItemHitProcessId& v) { hit_process_id_ = v; }
    void set_hit_process_parms(std::vector<float> v) { hit_process_parms_ = std::move(v); }
    void set_default_icon_res_index(int v) { default_icon_res_index_ = v; }

    ~StaticItem() override = default;

private:
    // Private, so that records are made through Create and start out autoreleased.
    explicit StaticItem(int cls_id) : cls_id_(cls_id) {}

    // Has no setter, because the table files the record under this number.
    int cls_id_;
    std::string name_;
    // Locked unless the row's "Lock" cell says otherwise.
    bool is_lock_ = true;
    std::vector<int> target_cls_ids_;
    // One inner list per event row; fsm_event reads the first number of a row.
    Rows fsm_events_;
    std::vector<int> sound_ids_;
    std::vector<int> ani_ids_;
    std::string menu_icon_;
    std::vector<int> icon_res_ids_;
    engine::Rect trigger_range_;
    engine::Rect move_range_;
    engine::Vec2 config_pos_;
    int role_ani_type_ = 0;
    // The fixed underlying type int makes 0 and other numbers without an enumerator valid here.
    EGameItemHitProcessId hit_process_id_ = static_cast<EGameItemHitProcessId>(0);
    std::vector<float> hit_process_parms_;
    // Outside any list, so passing the untouched default to icon_res_id gives -1 again.
    int default_icon_res_index_ = -1;
};

// Owns the item records; pointers handed out are borrowed, and a caller that keeps one beyond
// Clear needs its own reference.
class KVStaticItemTbl : public KStaticData {
public:
    static KVStaticItemTbl* SharedStaticItemTbl();

    // Widens each "MoveRange" to the visible size at load time.
    bool Load(const std::string& path);
    // Takes the class id, not the enumerator: kGameItemBbshuang is 20 and its record is under 21.
    StaticItem* static_item(int cls_id) const { return KVFindRecord(static_items_, cls_id); }
    // Walks in rising class id, whatever the order of the rows in the file.
    const std::map<int, StaticItem*>& static_items() const { return static_items_; }
    void Clear() { KVClearRecords(static_items_); }
    // Kept for its one caller, the reward screen, which is never created.
    StaticItem* GetOneIconRes(bool) const { return nullptr; }

    KVStaticItemTbl() = default;
    // The map holds plain pointers, so destroying it alone would not give up the records.
    ~KVStaticItemTbl() override { Clear(); }

private:
    std::map<int, StaticItem*> static_items_;
};
