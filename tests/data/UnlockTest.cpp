/*
 * Checks how a locked icon variant gets unlocked. A weight drops by a fixed amount per attempt;
 * reaching the trigger means success, and reaching the minimum also sends it back to the maximum.
 * While the player's first gift is untaken, an attempt on a variant with a rule succeeds without
 * that arithmetic. Single variants come first, then the list, where an attempt on a paired icon
 * also tries its partner, then the prompt counter. The gift flag sits in the shared user object,
 * so a test has to settle it before it counts weights.
 */
#include "DataTestSupport.h"

#include "KVData/KVUnlockInfo.h"
#include "KVData/KVUnlockList.h"
#include "engine/base/RefPtr.h"

namespace {

// Loads the four rules before each test, so a variant can be created from a rule id alone. Tests
// that build a list load their icons themselves.
class UnlockTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_TRUE(KVStaticUnlockTbl::SharedStaticUnlockTbl()->Load(WriteFile("unlock.json", R"([
            {"ID": 1, "Name": "free", "WeightMin": 0, "WeightMax": 100, "WeightConsume": 100, "WeightDefault": 100, "TriggerWeight": 100},
            {"ID": 2, "Name": "normal", "WeightMin": 0, "WeightMax": 100, "WeightConsume": 30, "WeightDefault": 100, "TriggerWeight": 50},
            {"ID": 3, "Name": "exact", "WeightMin": 10, "WeightMax": 90, "WeightConsume": 40, "WeightDefault": 90, "TriggerWeight": 50},
            {"ID": 4, "Name": "easy", "WeightMin": 0, "WeightMax": 100, "WeightConsume": 50, "WeightDefault": 100, "TriggerWeight": 50}])")));
    }
    KVUserInfo* user() { return KVUserInfo::SharedUserInfo(); }

    // Icons 1..169 with the given rule for each id (rule 2 where the function gives 0).
    void LoadIcons(const std::function<int(int)>& rule_of) {
        std::string rows = "[";
        for (int id = 1; id <= kIconResCount; ++id) {
            rows += engine::format(R"(%s{"ID": %d, "Name": "v", "Res": "icon.png", "Map": "{%d,%d}", "UnlockID": %d})",
                                   id > 1 ? "," : "", id, 200 + id, 200 + id, rule_of(id));
        }
        WriteFile("icons.json", rows + "]");
        WriteFile("game.json", "[]");
        ASSERT_TRUE(KVStaticResTbl::SharedStaticResTbl()->Load(harness_->writableDir() + "icons.json",
                                                               harness_->writableDir() + "game.json"));
    }
};

TEST_F(UnlockTest, WeightRuleWithTheGiftTaken) {
    // With the gift marked as taken, the attempts below go through the weight arithmetic.
    user()->set_is_get_gift(true);
    engine::RefPtr<KVUnlockInfo> info(KVUnlockInfo::Create(2));
    EXPECT_TRUE(info->IsLock());
    EXPECT_EQ(info->dynamic_weight(), 100);
    struct Step {
        bool success;
        int weight;
    };
    // 70 fails, 40 and 10 succeed, -20 succeeds and falls to the minimum: reset to the maximum.
    const Step steps[] = {{false, 70}, {true, 40}, {true, 10}, {true, 100}, {false, 70}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.weight);
        // Cleared per step because the complete list of lines is compared. The logged weight is
        // the one after a reset, 100 instead of -20 in the fourth step, and Trigger is 0 for
        // success, 1 for failure.
        logs().clear();
        EXPECT_EQ(info->HandleWeight(), s.success);
        EXPECT_EQ(info->dynamic_weight(), s.weight);
        EXPECT_EQ(logs().lines(), (std::vector<std::string>{
                                      "------c++----Unlock---HandleWeight---weight_min-- 0",
                                      "------c++----Unlock---HandleWeight---weight_max-- 100",
                                      engine::format("------c++----Unlock---HandleWeight---dynamic_weight_-- %d", s.weight),
                                      engine::format("------c++----Unlock---HandleWeight---Trigger-- %d", s.success ? 0 : 1),
                                  }));
    }
    EXPECT_FALSE(engine::Preferences::getInstance()->hasKey("is_get_gift"));
}

TEST_F(UnlockTest, BoundsAreInclusive) {
    user()->set_is_get_gift(true);
    // Rule 3: 90 - 40 = 50 lands on the trigger (success); 50 - 40 = 10 lands on the minimum (reset to 90).
    engine::RefPtr<KVUnlockInfo> info(KVUnlockInfo::Create(3));
    // A strict comparison would fail here, as 50 is not under the trigger of 50, and the next
    // attempt would stay at 10 instead of returning to 90.
    EXPECT_TRUE(info->HandleWeight());
    EXPECT_EQ(info->dynamic_weight(), 50);
    EXPECT_TRUE(info->HandleWeight());
    EXPECT_EQ(info->dynamic_weight(), 90);
}

TEST_F(UnlockTest, FirstGiftAlwaysSucceedsAndIsSaved) {
    engine::RefPtr<KVUnlockInfo> info(KVUnlockInfo::Create(2));
    logs().clear();
    EXPECT_TRUE(info->UnlockForever());
    EXPECT_FALSE(info->IsLock());
    // The gift costs no weight: a normal attempt would have left 70, which is over the trigger of
    // 50.
    EXPECT_EQ(info->dynamic_weight(), 100);
    EXPECT_TRUE(logs().contains("------c++----Unlock---HandleWeight---Trigger-- 0"));
    EXPECT_TRUE(user()->is_get_gift());
    EXPECT_TRUE(engine::Preferences::getInstance()->getBool("is_get_gift", false));
    EXPECT_FALSE(engine::Preferences::getInstance()->isDirty());

    // The next attempt on another variant takes the consume path.
    engine::RefPtr<KVUnlockInfo> other(KVUnlockInfo::Create(2));
    EXPECT_FALSE(other->UnlockForever());
    EXPECT_TRUE(other->IsLock());
}

TEST_F(UnlockTest, FreeRuleTemporaryUnlockAndMissingRule) {
    engine::RefPtr<KVUnlockInfo> free(KVUnlockInfo::Create(1));
    EXPECT_FALSE(free->IsLock());
    // A free variant still runs the weight rule, and can take the first gift.
    EXPECT_TRUE(free->HandleWeight());
    // Rule 1 succeeds without the gift too, as 100 - 100 = 0 is under its trigger of 100. The flag
    // tells the two paths apart.
    EXPECT_TRUE(user()->is_get_gift());

    engine::RefPtr<KVUnlockInfo> locked(KVUnlockInfo::Create(4));
    locked->UnlockTemp();
    EXPECT_FALSE(locked->IsLock());
    // A temporary unlock leaves the permanent lock in place, which is what lets Reset close the
    // variant again.
    EXPECT_TRUE(locked->is_lock_forever());
    locked->Reset();
    EXPECT_TRUE(locked->IsLock());

    user()->set_is_get_gift(false);
    logs().clear();
    // An unknown rule id still yields an object, which reports itself as not locked yet refuses to
    // be unlocked.
    engine::RefPtr<KVUnlockInfo> orphan(KVUnlockInfo::Create(9));
    EXPECT_TRUE(logs().contains("Assert failed: static_unlock_ is null !"));
    EXPECT_FALSE(orphan->IsLock());
    EXPECT_FALSE(orphan->UnlockForever());
    EXPECT_FALSE(user()->is_get_gift());  // the gift is not spent on a variant without a rule
}

TEST_F(UnlockTest, PairedVariantsTryTheirPartnerFirst) {
    LoadIcons([](int) { return 2; });
    KVUnlockList list;
    ASSERT_TRUE(list.Initialize());
    // The very first attempt: the partner 160 takes the gift, 98 itself then consumes (100 - 30 = 70: fails).
    EXPECT_FALSE(list.UnlockForever(98));
    // UnlockForever returns the result of the requested icon, so it was false although the partner
    // had just been unlocked.
    EXPECT_FALSE(list.unlock_info(160)->IsLock());
    EXPECT_TRUE(list.unlock_info(98)->IsLock());
    EXPECT_EQ(list.unlock_info(98)->dynamic_weight(), 70);
    // Second attempt on 98: 160 goes to 70, 98 to 40, which succeeds.
    EXPECT_TRUE(list.UnlockForever(98));
    EXPECT_EQ(list.unlock_info(160)->dynamic_weight(), 70);
    EXPECT_FALSE(list.unlock_info(98)->IsLock());

    struct Case {
        int id;
        int partner;
    };
    // The pairs lie 62 apart, 98 to 107 with 160 to 169, and the lookup works both ways. A partner
    // of 0 means that there is none.
    const Case cases[] = {{97, 0}, {98, 160}, {107, 169}, {108, 0}, {159, 0}, {160, 98}, {169, 107}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(KVUnlockList::PartnerOf(c.id), c.partner);
    }
    const int before = list.unlock_info(169)->dynamic_weight();
    list.UnlockForever(108);
    EXPECT_EQ(list.unlock_info(169)->dynamic_weight(), before);  // 108 has no partner

    // 0 and 170 are the nearest ids outside 1..169. IsLock is false for them, so false does not
    // prove that an icon exists.
    for (int bad : {0, 170, -1}) {
        EXPECT_FALSE(list.UnlockForever(bad));
        EXPECT_EQ(list.unlock_info(bad), nullptr);
        EXPECT_FALSE(list.IsLock(bad));
    }
}

TEST_F(UnlockTest, ListWithMissingIconsAndRules) {
    // Icon 5 is missing from the table; icon 161 names a rule that does not exist.
    std::string rows = "[";
    for (int id = 1; id <= kIconResCount; ++id) {
        if (id == 5) continue;
        rows += engine::format(R"(%s{"ID": %d, "Name": "v", "Res": "icon.png", "Map": "{1}", "UnlockID": %d})",
                               id > 1 ? "," : "", id, id == 161 ? 77 : 1);
    }
    WriteFile("icons.json", rows + "]");
    WriteFile("game.json", "[]");
    ASSERT_TRUE(KVStaticResTbl::SharedStaticResTbl()->Load(harness_->writableDir() + "icons.json",
                                                           harness_->writableDir() + "game.json"));
    KVUnlockList list;
    logs().clear();
    list.Initialize();
    EXPECT_EQ(logs().count("Classes/KVData/KVUnlockList function:Initialize"), 1u);
    EXPECT_EQ(logs().count("Assert failed: static_unlock_ is null !"), 1u);
    EXPECT_EQ(list.unlock_info(5), nullptr);
    EXPECT_FALSE(list.UnlockForever(5));
    EXPECT_NE(list.unlock_info(161), nullptr);
    // 99's partner has no rule: its attempt is skipped, 99 itself takes the gift.
    EXPECT_TRUE(list.UnlockForever(99));
    // The other icons use rule 1, with which 99 would succeed even on the weight path, so the flag
    // is what proves that it took the gift.
    EXPECT_TRUE(user()->is_get_gift());
    list.UnlockTemp(99);
    list.Reset();
    list.Clear();
    EXPECT_EQ(list.unlock_info(99), nullptr);
}

TEST_F(UnlockTest, PromptSequence) {
    // Counting requests from 1, each third gives 1 and each fifth gives 0, with the fifth taking
    // precedence: request 15 is both and gives 0. The rest give 2.
    const std::vector<int> unrated = {2, 2, 1, 2, 0, 1, 2, 2, 1, 0, 2, 1, 2, 2, 0};
    std::vector<int> got;
    for (std::size_t i = 0; i < unrated.size(); ++i) got.push_back(user()->CheckUnlockRequest());
    EXPECT_EQ(got, unrated);

    // Rated: the fifth request gives 2, the fifteenth 1.
    user()->ResetForTests();
    user()->set_is_rate(true);
    got.clear();
    for (int i = 0; i < 15; ++i) got.push_back(user()->CheckUnlockRequest());
    // Once rated, requests 5 and 10 fall back to 2, while 15 still counts as a third request and
    // gives 1.
    EXPECT_EQ(got, (std::vector<int>{2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1}));
}

}  // namespace
