/*
 * Checks the runtime state of items, monsters and roles, and the lists that hold it, against small
 * static tables. A test joins rows from ItemRow or MonsterRow into a JSON array, writes it with
 * WriteFile and loads it into the shared table. State is created after that load, because Create
 * and the lists' Initialize look up the static record right then and log when it is absent. The
 * captured log is cleared just before a step whose messages are checked, so that earlier lines do
 * not count.
 */
#include "DataTestSupport.h"

#include "KVData/KVItemInfo.h"
#include "KVData/KVItemList.h"
#include "KVData/KVMonsterInfo.h"
#include "KVData/KVMonsterList.h"
#include "KVData/KVRoleInfo.h"
#include "KVData/KVRoleList.h"
#include "engine/base/RefPtr.h"

namespace {

// lock is the raw "Lock" column: 0 gives an item that starts locked, 1 one that starts free. def
// is the starting icon index, counted from zero into the fixed icon list {1,2,3}; -1 means no icon
// is chosen.
std::string ItemRow(int cls, int lock, int def) {
    return engine::format(
        R"({"ClassID": %d, "Name": "i", "Target": "{}", "Lock": %d, "ConfigPos": "{0,0}", "Trigger": "{0,0,10,10}",
            "MoveRange": "{0,0,0,0}", "MenuIcon": "", "IconResID": "{1,2,3}", "SoundID": "{-1,-1,-1,-1}",
            "AniID": "{0,0,0,0}", "RoleAniType": 0, "HitProcessID": 0, "HitProcessParm": "{}",
            "HandleEvents": "[]", "DefalutIconIndex": %d})",
        cls, lock, def);
}

// hits is pasted in as the "HitProcessParm" list, whose first number is how many triggers the
// monster takes: "{3,0}" gives three, "{0,1}" none.
std::string MonsterRow(int cls, const char* hits) {
    return engine::format(
        R"({"ClassID": %d, "Name": "m", "ActionProcessID": 0, "ActionProcessParm": "{}", "HitProcessParm": "%s",
            "AniID": "{0,0,0,0}", "EventsParm": "[]", "SoundID": "{-1,-1}"})",
        cls, hits);
}

class PlayerStateTest : public DataTest {};

TEST_F(PlayerStateTest, ItemState) {
    ASSERT_TRUE(KVStaticItemTbl::SharedStaticItemTbl()->Load(
        WriteFile("items.json", "[" + ItemRow(1, 0, 2) + "," + ItemRow(2, 1, -1) + "]")));
    engine::RefPtr<KVItemInfo> locked(KVItemInfo::Create(1));
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->is_lock());
    EXPECT_EQ(locked->current_icon_res_index(), 2);
    // Index 2 is the third entry of {1,2,3}, so the resource id is 3.
    EXPECT_EQ(locked->current_icon_res_id(), 3);
    EXPECT_FALSE(locked->is_used());
    EXPECT_FALSE(locked->is_default_dress());
    locked->use();
    locked->set_is_lock(false);
    locked->set_current_icon_res_index(1);
    locked->set_is_default_dress(true);
    // Reset clears the used flag and takes the lock back from the record ("Lock" 0), but keeps the
    // chosen icon index and the default-dress flag. The four checks that follow pin down both
    // halves.
    locked->Reset();
    EXPECT_FALSE(locked->is_used());
    EXPECT_TRUE(locked->is_lock());
    EXPECT_EQ(locked->current_icon_res_index(), 1);
    EXPECT_TRUE(locked->is_default_dress());
    // One past the last icon: the index is stored as given, and the id lookup answers -1.
    locked->set_current_icon_res_index(3);
    EXPECT_EQ(locked->current_icon_res_id(), -1);

    engine::RefPtr<KVItemInfo> free(KVItemInfo::Create(2));
    EXPECT_FALSE(free->is_lock());
    EXPECT_EQ(free->current_icon_res_index(), -1);

    // No record: reported with the message all three states share; the state stays usable.
    logs().clear();
    engine::RefPtr<KVItemInfo> orphan(KVItemInfo::Create(5));
    ASSERT_TRUE(orphan);
    EXPECT_TRUE(logs().contains("Assert failed: static_role_ is null !"));
    EXPECT_TRUE(logs().contains("Classes/KVData/KVItemInfo function:Init"));
    EXPECT_EQ(orphan->static_item(), nullptr);
    orphan->use();
    // With no record to copy from, Reset leaves the item locked and unused.
    orphan->Reset();
    EXPECT_FALSE(orphan->is_used());
    EXPECT_TRUE(orphan->is_lock());
    EXPECT_EQ(orphan->current_icon_res_id(), -1);
}

TEST_F(PlayerStateTest, TargetHitsCountDownAndRecover) {
    ASSERT_TRUE(KVStaticMonsterTbl::SharedStaticMonsterTbl()->Load(WriteFile(
        "monsters.json", "[" + MonsterRow(1, "{3,0}") + "," + MonsterRow(2, "{0,1}") + "]")));
    engine::RefPtr<KVMonsterInfo> three(KVMonsterInfo::Create(1));
    EXPECT_EQ(three->current_trigger_num(), 3);
    EXPECT_EQ(three->current_game_res_id(), -1);
    // Recovery is capped at the number from the record, so a full count of 3 stays at 3.
    three->RecoverOnce();
    EXPECT_EQ(three->current_trigger_num(), 3);
    // One trigger takes the count from 3 to 2 and one recovery brings it back to 3, so the loop
    // below starts from a full count.
    three->TriggerOnce();
    three->RecoverOnce();
    EXPECT_EQ(three->current_trigger_num(), 3);
    // Done is tested before each hit, at counts 3, 2 and 1; it turns true only when the third hit
    // brings the count to 0.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(three->IsTriggerDone());
        three->TriggerOnce();
    }
    EXPECT_TRUE(three->IsTriggerDone());
    // A hit on a finished monster leaves the count at 0 instead of going negative.
    three->TriggerOnce();
    EXPECT_EQ(three->current_trigger_num(), 0);
    three->set_current_game_res_id(451);
    // Reset refills the trigger count from the record but leaves the current game resource id as
    // it was set.
    three->Reset();
    EXPECT_EQ(three->current_trigger_num(), 3);
    EXPECT_EQ(three->current_game_res_id(), 451);

    // A monster whose record asks for no hits is done from the start.
    engine::RefPtr<KVMonsterInfo> none(KVMonsterInfo::Create(2));
    EXPECT_TRUE(none->IsTriggerDone());
    none->TriggerOnce();
    EXPECT_EQ(none->current_trigger_num(), 0);

    logs().clear();
    engine::RefPtr<KVMonsterInfo> orphan(KVMonsterInfo::Create(3));
    EXPECT_TRUE(logs().contains("Classes/KVData/KVMonsterInfo function:Init"));
    EXPECT_TRUE(orphan->IsTriggerDone());
    // Without a record the upper limit is 0 as well, so recovery cannot raise the count.
    orphan->RecoverOnce();
    EXPECT_EQ(orphan->current_trigger_num(), 0);
}

TEST_F(PlayerStateTest, Lists) {
    std::string items = "[";
    for (int cls = 1; cls <= kGameItemCount; ++cls) {
        if (cls == 5) continue;  // one item without a record
        // The comma goes in front of a row, so skipping class id 5 leaves no empty array entry;
        // class id 1 is the one row without it. cls % 2 makes odd ids free and even ids locked.
        items += (cls > 1 ? "," : "") + ItemRow(cls, cls % 2, -1);
    }
    ASSERT_TRUE(KVStaticItemTbl::SharedStaticItemTbl()->Load(WriteFile("items.json", items + "]")));
    // ID 2 is left out, so the second role gets a state without a record.
    ASSERT_TRUE(KVStaticRoleTbl::SharedStaticRoleTbl()->Load(WriteFile("roles.json", R"([
        {"ID": 1, "Name": "a", "Lock": 1, "Res": "{1,2,3,4,5,6}"},
        {"ID": 3, "Name": "c", "Lock": 0, "Res": "{1,2,3,4,5,6}"}])")));
    ASSERT_TRUE(KVStaticMonsterTbl::SharedStaticMonsterTbl()->Load(
        WriteFile("monsters.json", "[" + MonsterRow(1, "{2,0}") + "]")));

    KVItemList item_list;
    EXPECT_EQ(item_list.item(kGameItemXiangbo), nullptr);
    logs().clear();
    EXPECT_TRUE(item_list.Initialize());
    // Class id 5 is the one gap in the table, hence exactly one message for the whole list.
    EXPECT_EQ(logs().count("static_role_ is null !"), 1u);
    item_list.Check();
    KVItemInfo* fifth = item_list.item(kGameItemFengtong);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->static_item(), nullptr);
    // Used flags are set on an item with a record and on one without, to show that the list's
    // Reset reaches both.
    fifth->use();
    item_list.item(kGameItemXiangbo)->use();
    item_list.Reset();
    EXPECT_FALSE(fifth->is_used());
    EXPECT_FALSE(item_list.item(kGameItemXiangbo)->is_used());
    logs().clear();
    EXPECT_EQ(item_list.item(static_cast<EGameItemType>(63)), nullptr);
    EXPECT_EQ(item_list.item(kGameItemNone), nullptr);
    EXPECT_EQ(logs().count("Classes/KVData/KVItemList function:item"), 2u);

    // Even class ids are "Lock" 0 (locked); the first locked item in slot order is class id 2.
    KVItemInfo* unlocked = item_list.UnlockOneItem();
    ASSERT_EQ(unlocked, item_list.item(kGameItemHuasa));
    EXPECT_FALSE(unlocked->is_lock());
    // The loop ends because a successful call leaves its item unlocked, so the next call moves on
    // to a later one; null means nothing is left to unlock.
    while (item_list.UnlockOneItem()) {
    }
    EXPECT_EQ(item_list.UnlockOneItem(), nullptr);
    item_list.Clear();
    EXPECT_EQ(item_list.item(kGameItemXiangbo), nullptr);

    KVRoleList role_list;
    logs().clear();
    role_list.Initialize();
    EXPECT_EQ(logs().count("Classes/KVData/KVRoleInfo function:Init"), 1u);
    // A role starts out locked whatever its record says; the "Lock" column takes effect in Check,
    // not in Initialize.
    EXPECT_TRUE(role_list.role(kGameRoleOne)->is_lock());
    role_list.Check();
    EXPECT_FALSE(role_list.role(kGameRoleOne)->is_lock());  // "Lock" 1
    EXPECT_TRUE(role_list.role(kGameRoleThree)->is_lock());
    EXPECT_EQ(role_list.role(kGameRoleTwo)->static_role(), nullptr);
    EXPECT_TRUE(role_list.role(kGameRoleTwo)->is_lock());
    EXPECT_EQ(role_list.role(static_cast<EGameRoleType>(3)), nullptr);

    KVMonsterList monster_list;
    monster_list.Initialize();
    KVMonsterInfo* first = monster_list.monster(kMonsterWaterDrop1);
    // The record allows two hits, so this leaves 1, and the list's Reset brings it back to 2.
    first->TriggerOnce();
    monster_list.Reset();
    EXPECT_EQ(first->current_trigger_num(), 2);
    logs().clear();
    EXPECT_EQ(monster_list.monster(static_cast<EGameMonsterType>(101)), nullptr);
    EXPECT_TRUE(logs().contains("Classes/KVData/KVMonsterList function:monster"));
    monster_list.Clear();
    logs().clear();
    // After Clear, Reset still walks the whole range of slots and logs one line for each empty
    // one, which gives 101.
    monster_list.Reset();
    EXPECT_EQ(logs().count("Assert failed: Refresh...monster_info is null !"), 101u);
}

}  // namespace
