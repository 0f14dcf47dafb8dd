/*
 * Checks which player data survives in the engine::Preferences store and how it is read back: the
 * save slots, the lock record, the rate and gift flags, and the list of unlocked icon variants.
 * Writes go through KVSaveManage, KVUserInfo or KVStaticResTbl. Restart then drops the objects
 * held in memory, so later reads have to come from disk. One test writes from a forked child,
 * which shares nothing with the parent afterwards except the stored file.
 */
#include "DataTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include "KVData/KVConfigManager.h"
#include "KVData/KVSaveManage.h"

namespace {

using Ints = std::vector<int>;

class SavedRecordsTest : public DataTest {
protected:
    // The instance is fetched anew on every call, because Restart destroys it and a kept pointer
    // would dangle.
    engine::Preferences* store() { return engine::Preferences::getInstance(); }

    // The sample pack, found as the launch finds it.
    void UseSamplePack() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(GAME_RESOURCES);
        for (const char* p : {"ui/bg640x1136", "ui", "data"}) files->addSearchPath(p);
    }

    // Runs body in a child process that then exits, as a first run of the game would.
    void InChildProcess(const std::function<void()>& body) {
        // The child works on its own copy of the parent's memory, so changes to singletons inside
        // body stay there; only what it writes to disk reaches the parent.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            // _exit skips static destructors and exit handlers, so the child does not run the test
            // program's own shutdown. It also means that data must already be on disk when body
            // returns.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // This is false if a signal ended the child, so a crash in body fails here. The exit
        // status has a meaning only after this check.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    // A new process reading the same device: nothing in memory, the store from disk.
    void Restart() {
        ResetGameData();
        engine::Preferences::destroyInstance();
        KVSaveManage::deleteInstance();
    }
};

TEST_F(SavedRecordsTest, FirstRunOnAnEmptyStore) {
    UseSamplePack();
    // Nothing is stored yet, so the answer is the default passed in.
    EXPECT_TRUE(KVSaveManage::sharedInstance()->getBoolSave(kSaveIsSoundOn, true));
    ASSERT_TRUE(KVConfigManager::SharedConfigManager()->LoadConfig());
    ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());
    KVUserInfo* user = KVUserInfo::SharedUserInfo();
    EXPECT_EQ(user->lock_record(), kLockRecordDefault);
    EXPECT_FALSE(user->is_rate());
    EXPECT_FALSE(user->is_get_gift());
    EXPECT_TRUE(KVStaticResTbl::SharedStaticResTbl()->unlock_icon_res_record().empty());
    // Loading the tables and the player's state must not create the record's key by itself.
    EXPECT_FALSE(store()->hasKey("unlock_icon_res_record"));
}

TEST_F(SavedRecordsTest, ValuesSurviveARestartOfTheProcess) {
    UseSamplePack();
    InChildProcess([] {
        KVSaveManage::createInstance();
        KVSaveManage::sharedInstance()->setBoolSave(kSaveIsSoundOn, false);
        KVConfigManager::SharedConfigManager()->LoadConfig();
        KVUserInfo* user = KVUserInfo::SharedUserInfo();
        user->Initialize();
        user->UpdateLockRecord(kLockRecordPhotographDone);
        user->UserRate();
        // The first permanent attempt takes the gift and is recorded, as the play menu does.
        if (user->GetUnlockList()->UnlockForever(12)) KVStaticResTbl::SharedStaticResTbl()->AddUnlockRecord(12);
        // The second addition of 7 changes nothing. Ids are kept in the order they were added, not
        // sorted, so the stored text is "{12,7}".
        KVStaticResTbl::SharedStaticResTbl()->AddUnlockRecord(7);
        KVStaticResTbl::SharedStaticResTbl()->AddUnlockRecord(7);
    });

    // Drops what the parent holds in memory, so that the store is read again with the child's
    // writes in it.
    Restart();
    EXPECT_FALSE(KVSaveManage::sharedInstance()->getBoolSave(kSaveIsSoundOn, true));
    EXPECT_EQ(store()->getString("unlock_icon_res_record", ""), "{12,7}");
    // The saved record takes effect while the tables load, and the unlock list built by Initialize
    // then sees variants 12 and 7 as free.
    ASSERT_TRUE(KVConfigManager::SharedConfigManager()->LoadConfig());
    ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());
    KVUserInfo* user = KVUserInfo::SharedUserInfo();
    EXPECT_EQ(user->lock_record(), kLockRecordPhotographDone);
    EXPECT_TRUE(user->is_rate());
    EXPECT_TRUE(user->is_get_gift());
    KVStaticResTbl* res = KVStaticResTbl::SharedStaticResTbl();
    EXPECT_EQ(res->unlock_icon_res_record(), (Ints{12, 7}));
    // Recorded variants are free from now on; the others keep their rule.
    EXPECT_EQ(res->static_icon_res(12)->unlock_id(), 1);
    EXPECT_EQ(res->static_icon_res(7)->unlock_id(), 1);
    EXPECT_NE(res->static_icon_res(16)->unlock_id(), 1);
    EXPECT_FALSE(user->GetUnlockList()->unlock_info(12)->IsLock());
    EXPECT_TRUE(user->GetUnlockList()->unlock_info(16)->IsLock());
    // The request counter is not saved: the first two requests ask for the mini-games again.
    EXPECT_EQ(user->CheckUnlockRequest(), kUnlockRequestMiniGame);
    EXPECT_EQ(user->CheckUnlockRequest(), kUnlockRequestMiniGame);
}

TEST_F(SavedRecordsTest, SaveManagerSlots) {
    KVSaveManage::createInstance();
    KVSaveManage* first = KVSaveManage::sharedInstance();
    // A second createInstance keeps the existing object.
    KVSaveManage::createInstance();
    EXPECT_EQ(KVSaveManage::sharedInstance(), first);
    EXPECT_STREQ(KVSaveMapping::getSaveKey(kSaveIsSoundOn), "IS_SOUND_ON");
    // The key strings are part of the saved data: a value is found again only under exactly the
    // same spelling.
    EXPECT_STREQ(KVSaveMapping::getSaveKey(kSaveIsFirstRun), "IS_FRIST_RUN");
    EXPECT_STREQ(KVSaveMapping::getSaveKey(kSaveWhichOfBag), "WHICH_OF_BAG");
    first->setIntSave(kSaveWhichOfHair, 3);
    first->setFloatSave(kSaveWhichOfEye, 0.25f);
    EXPECT_FALSE(store()->isDirty());  // every write is flushed at once
    Restart();
    KVSaveManage* again = KVSaveManage::sharedInstance();
    EXPECT_EQ(again->getIntSave(kSaveWhichOfHair, 0), 3);
    EXPECT_FLOAT_EQ(again->getFloatSave(kSaveWhichOfEye, 0.0f), 0.25f);
    // This slot was not written, so the default comes back unchanged.
    EXPECT_EQ(again->getIntSave(kSaveWhichOfLash, -7), -7);
    KVSaveManage::deleteInstance();
}

TEST_F(SavedRecordsTest, RateAndGiftAreWrittenOnce) {
    KVUserInfo* user = KVUserInfo::SharedUserInfo();
    user->UserRate();
    store()->setBool("is_rate", false);  // a later write would show here
    store()->flush();
    // The flag is already set in memory, so this call writes nothing and the false put in the
    // store by hand survives.
    user->UserRate();
    // The default is the opposite of the expected value, so a missing key would fail the check
    // too.
    EXPECT_FALSE(store()->getBool("is_rate", true));
    user->UserGetGift();
    EXPECT_TRUE(store()->getBool("is_get_gift", false));
}

// A damaged record is read leniently and never written back until a real addition.
TEST_F(SavedRecordsTest, DamagedUnlockRecordIsReadLeniently) {
    struct Case {
        const char* stored;
        Ints ids;
        bool logged;
    };
    // In "{7,x,12,7,900}" the x is no number, the second 7 is a duplicate and 900 is out of range,
    // which leaves 7 and 12. Ids 0 and 170 fall just outside the range, and "+6" is dropped for
    // its sign. The twenty-digit number is dropped without affecting the 8 after it. Missing
    // braces, spaces and an empty list are accepted without a message, but an empty entry between
    // commas is logged.
    const Case cases[] = {
        {"{7,12}", {7, 12}, false},
        {"7,12", {7, 12}, false},
        {" { 3 , 4 } ", {3, 4}, false},
        {"{1,2", {1, 2}, false},
        {"{7,x,12,7,900}", {7, 12}, true},
        {"{0,170,-5,+6}", {}, true},
        {"{12345678901234567890,8}", {8}, true},
        {"{1,,2}", {1, 2}, true},
        {"", {}, false},
        {"{}", {}, false},
        {"garbage", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new table for each case keeps ids from an earlier one out of the result.
        KVStaticResTbl table;
        store()->setString("unlock_icon_res_record", c.stored);
        store()->flush();
        logs().clear();
        table.ReadUnlockRecord();
        EXPECT_EQ(table.unlock_icon_res_record(), c.ids);
        EXPECT_EQ(logs().contains("unlock record: dropped"), c.logged);
        // The default "?" tells a removed key apart from a stored empty string.
        EXPECT_EQ(store()->getString("unlock_icon_res_record", "?"), c.stored);
    }

    KVStaticResTbl table;
    store()->setString("unlock_icon_res_record", "{7,x,12,7,900}");
    table.ReadUnlockRecord();
    table.AddUnlockRecord(12);  // already there: nothing written
    EXPECT_EQ(store()->getString("unlock_icon_res_record", ""), "{7,x,12,7,900}");
    // A real addition writes the whole list from memory, so the dropped entries vanish from the
    // store: 7 and 12 remain and 20 is appended.
    table.AddUnlockRecord(20);
    EXPECT_EQ(store()->getString("unlock_icon_res_record", ""), "{7,12,20}");
    EXPECT_TRUE(table.IsRecordUnlock(20));
    EXPECT_FALSE(table.IsRecordUnlock(900));
}

TEST_F(SavedRecordsTest, FullRecordReadsBackWhole) {
    KVStaticResTbl table;
    Ints all;
    for (int id = 1; id <= kIconResCount; ++id) {
        table.AddUnlockRecord(id);
        all.push_back(id);
    }
    // No flush is called here, so the ids read back below must have been written to disk by
    // AddUnlockRecord itself.
    Restart();
    KVStaticResTbl again;
    again.ReadUnlockRecord();
    EXPECT_EQ(again.unlock_icon_res_record(), all);
}

}  // namespace
