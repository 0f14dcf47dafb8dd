/*
 * Loads the whole sample resource pack the way the game does and checks the result against known
 * sizes and rows. Load fills the shared static tables through LoadConfig and then builds the
 * player's state from them with Initialize, so the two cannot be swapped. The second test runs
 * first-time permanent unlocks on chosen dress variants, putting the unlock states and the gift
 * flag back before each case.
 */
#include "DataTestSupport.h"

#include "KVData/KVConfigManager.h"

namespace {

class SamplePackTest : public DataTest {
protected:
    // The base set-up runs first; the resource root and the search paths are then pointed at the
    // pack, so that the tables can be found by their short names.
    void SetUp() override {
        DataTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(GAME_RESOURCES);
        for (const char* p : {"ui/bg640x1136", "ui", "data"}) files->addSearchPath(p);
    }
    // The ASSERTs return from this helper only: if LoadConfig fails, Initialize is skipped but the
    // calling test carries on.
    void Load() {
        ASSERT_TRUE(KVConfigManager::SharedConfigManager()->LoadConfig());
        ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());
    }
};

// The whole game load on the pack: every table full, every state with its record,
// and not one log line from the data layer.
TEST_F(SamplePackTest, LoadsWholeAndQuietly) {
    logs().clear();
    Load();
    for (const std::string& line : logs().lines()) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test;
        // the other two patterns may stand anywhere in it.
        if (line.rfind("table ", 0) == 0 || line.find("Assert failed") != std::string::npos ||
            line.find("function:") != std::string::npos)
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(KVStaticUITbl::SharedStaticUITbl()->static_ui_tbl().size(), 11u);
    EXPECT_EQ(KVStaticUIBackgroundTbl::SharedStaticUIBackgroundTbl()->static_ui_background_tbl().size(), 11u);
    EXPECT_EQ(KVStaticItemTbl::SharedStaticItemTbl()->static_items().size(), 63u);
    EXPECT_EQ(KVStaticMonsterTbl::SharedStaticMonsterTbl()->static_monsters().size(), 101u);
    EXPECT_EQ(KVStaticRoleTbl::SharedStaticRoleTbl()->static_roles().size(), 3u);
    EXPECT_EQ(KVStaticResTbl::SharedStaticResTbl()->static_icon_res_tbl().size(), 169u);
    EXPECT_NE(KVParticleTbl::SharedParticalTbl()->particle(kParticleUnlockMessage), nullptr);
    EXPECT_EQ(KVAudioTbl::SharedAudioTbl()->audio(kAudioMusicHome)->play_type(), kAudioPlayMusic);
    // Two animation ids may point to the same file name.
    EXPECT_EQ(KVAniTbl::SharedAniTbl()->ani(kAniRest)->ani_file_name(),
              KVAniTbl::SharedAniTbl()->ani(kAniRoomSelect)->ani_file_name());

    KVUserInfo* user = KVUserInfo::SharedUserInfo();
    for (int t = 0; t < kGameItemCount; ++t) {
        KVItemInfo* info = user->GetItemList()->item(static_cast<EGameItemType>(t));
        ASSERT_TRUE(info && info->static_item()) << t;
        // Slots count from 0 and class ids from 1: slot 0 holds class 1 and slot 62 holds class
        // 63.
        EXPECT_EQ(info->static_item()->cls_id(), t + 1);
    }
    for (int t = 0; t < kGameMonsterCount; ++t) {
        KVMonsterInfo* info = user->GetMonsterList()->monster(static_cast<EGameMonsterType>(t));
        ASSERT_TRUE(info && info->static_monster()) << t;
    }
    // Unlock ids start at 1, so the upper bound is inclusive.
    for (int id = 1; id <= kIconResCount; ++id) {
        KVUnlockInfo* info = user->GetUnlockList()->unlock_info(id);
        ASSERT_TRUE(info && info->static_unlock()) << id;
    }
    // A few rows as the rooms use them.
    StaticItem* remover = user->GetItemList()->item(kGameItemQudou)->static_item();
    EXPECT_EQ(remover->GetEventParm(kItemEventBlockedBy, kProcessParm1), 1);
    EXPECT_TRUE(remover->ExistEventId(kItemEventShakeDevice));
    EXPECT_EQ(user->GetItemList()->item(kGameItemShuzi)->current_icon_res_index(), 0);
    EXPECT_TRUE(user->GetItemList()->item(kGameItemShuzi)->is_lock());
    EXPECT_EQ(user->GetMonsterList()->monster(kMonsterPimple1)->current_trigger_num(), 2);
    EXPECT_EQ(user->GetRoleList()->role(kGameRoleThree)->is_lock(), true);
    EXPECT_EQ(user->GetRoleList()->role(kGameRoleOne)->is_lock(), false);
    EXPECT_EQ(user->GetRoleList()->role(kGameRoleTwo)->static_role()->res_id(kRoleResEyeBags), 15);
    EXPECT_NE(KVRuntimeInfo::SharedRuntimeInfo()->game_fsm(), nullptr);
    // Default variants are free; from the fourth variant on, rules 2, 3, 4 in turn.
    EXPECT_FALSE(user->GetUnlockList()->IsLock(1));
    EXPECT_TRUE(user->GetUnlockList()->IsLock(4));
    // Worked through: variant 4 has rule 2, variant 5 rule 3, and variant 6 rule 4.
    EXPECT_EQ(KVStaticResTbl::SharedStaticResTbl()->static_icon_res(6)->unlock_id(), 4);
}

// The first permanent attempt of a fresh store on a paired dress: the partner takes
// the gift, so the dress's own weight test decides (rule 4 succeeds, rules 2 and 3 fail).
TEST_F(SamplePackTest, FirstAttemptOnAPairedDress) {
    Load();
    struct Case {
        int id;
        bool unlocked;
    };
    const Case cases[] = {{98, true},   {99, false},  {100, false}, {101, true},  {104, true},  {106, false},
                          {107, true},  {160, true},  {161, false}, {165, false}, {169, true},  {97, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        KVUserInfo* user = KVUserInfo::SharedUserInfo();
        // An attempt changes the dress, its partner and the gift flag. Rebuilding the list and
        // clearing the flag makes the next case a first attempt again; without this, a dress
        // opened as a partner earlier would still be open.
        user->GetUnlockList()->Clear();
        user->GetUnlockList()->Initialize();
        user->set_is_get_gift(false);
        EXPECT_EQ(user->GetUnlockList()->UnlockForever(c.id), c.unlocked);
        EXPECT_EQ(user->GetUnlockList()->unlock_info(c.id)->IsLock(), !c.unlocked);
        int partner = KVUnlockList::PartnerOf(c.id);
        // PartnerOf gives 0 for a variant without a partner. Where there is one, it must be open
        // even if the attempted dress itself stayed locked.
        if (partner) {
            EXPECT_FALSE(user->GetUnlockList()->unlock_info(partner)->IsLock());
        }
        // The gift is used up by the attempt whether or not the dress opened.
        EXPECT_TRUE(user->is_get_gift());
    }
}

}  // namespace
