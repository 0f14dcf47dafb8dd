/*
 * Checks how a locked submenu icon is earned: which offer a tap brings up, and what rating, a
 * video or a mini game then does to the unlock list, the unlock record, the gift box and the
 * menu's own lock. UnlockTest opens the earrings' list and keeps its first locked cell, while
 * GrantTest reuses that setup to run grants on icons it picks. Prompts and grants take time to
 * appear, so tests advance the harness between an action and its check. The menu is locked while
 * an offer is open and has to be released on every refusal.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "../common/PlaySceneFixture.h"
#include "KV.h"
#include "KVSound/KVSoundManage.h"
#include "KVData/KVItemInfo.h"
#include "KVData/KVSaveManage.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVUnlockInfo.h"
#include "KVData/KVUnlockList.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "Minigames/MiniGTools.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

namespace {

// Compared with the message box's text as whole strings, so a change of wording in the game has to
// be made here too.
const char* const kRate = "Rate the game to get props.";
const char* const kVideo = "Get props after watch video & install the App.";
const char* const kMini = "Play mini games to get props";
const char* const kNotReady = "The video is not ready, please try it later.";
const char* const kInterrupted = "The video was interrupted involuntarily, try it again.";
const char* const kUnlocked = "Congratulations, props unlocked.";

// Keeps event ids in order of arrival, so a comparison with a one-element list also catches a
// repeated trigger.
class EventRecorder : public engine::Ref {
public:
    void OnEvent(int id) { events.push_back(id); }
    std::vector<int> events;
};

// The earrings' list open, under unlocking, with a locked cell chosen.
class UnlockTest : public PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        if (HasFatalFailure()) return;
        // In a room: a grant outside one is made quietly.
        KVRuntimeInfo::SharedRuntimeInfo()->game_fsm()->GoState(kStateIdRoot, kGameStateMakeover);
        // Gives the change of room time to finish before the item is touched.
        h().advance(1.5f);
        GameItemWidget& it = menu()->item(kGameItemErhuan);
        // Both flags come before OnSelectItem(): the first makes lock marks appear, and the second
        // leaves out the "none" cell so that a cell's tag is its index among the item's icons.
        it.item_info()->set_is_lock(true);
        it.item_info()->set_is_default_dress(true);
        menu()->set_touched_item_type(kGameItemErhuan);
        menu()->set_current_item(&it);
        menu()->OnSelectItem(kGameItemErhuan);
        for (engine::Node* n : menu()->submenu_scroll_view()->innerContainer()->children()) {
            engine::Node* lock = n->getChildByName("Image_lock");
            if (lock && lock->isVisible()) {
                locked_ = dynamic_cast<engine::ui::ImageView*>(n);
                break;
            }
        }
        ASSERT_NE(locked_, nullptr) << "the pack locks one of the earrings";
        // The tag leads to the icon number and that to the resource. The unlock record is searched
        // by icon number, the unlock list by the resource's id.
        k_ = locked_->getTag();
        icon_ = it.static_item()->icon_res_id(k_);
        res_ = KVStaticResTbl::SharedStaticResTbl()->static_icon_res(icon_);
        ASSERT_NE(res_, nullptr);
        // Registered after the list is built, so the recorder holds only events caused by the test
        // itself.
        KVRuntimeInfo::SharedRuntimeInfo()->item_fsm()->state_info().AddEventInfo(kItemEventClickDirectTrigger,
                                                                                   &recorder_, &EventRecorder::OnEvent);
    }
    void TearDown() override {
        // The recorder is a fixture member, so it is unregistered while it still exists.
        if (Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->item_fsm()) fsm->state_info().ClearEventInfos();
        PlaySceneTest::TearDown();
    }
    // A tap on the locked cell, settled until its prompt is up.
    std::string TapLocked() {
        menu()->submenuItemTouchCallback(locked_, engine::ui::TouchPhase::Ended);
        h().advance(0.6f);
        // With no prompt up this gives an empty string, which matches none of the expected texts.
        return box()->IsShowMsg() ? box()->text() : "";
    }
    void Cancel() {
        // On an offer the default button refuses; on a plain message it just closes the box. The
        // tests use it for both.
        box()->HandleDefaultBtn();
        h().advance(0.6f);
    }
    bool MenuLocked() { return !menu()->menu_panel()->isEnabled(); }
    // The unlock list and the record behind Recorded() are separate stores, and a test may expect
    // both to stay unchanged while the variant is still applied.
    bool IconLocked() { return KVUserInfo::SharedUserInfo()->GetUnlockList()->unlock_info(res_->id())->IsLock(); }
    bool Recorded() {
        const auto& record = KVStaticResTbl::SharedStaticResTbl()->unlock_icon_res_record();
        return std::find(record.begin(), record.end(), icon_) != record.end();
    }
    KVMenuFrame* frame() { return Logic<KVMenuFrame>(kLayoutMenuFrame); }

    engine::ui::ImageView* locked_ = nullptr;
    int k_ = -1;
    int icon_ = -1;
    StaticRes* res_ = nullptr;
    EventRecorder recorder_;
};

TEST_F(UnlockTest, ThePromptFollowsTheTapCountAndRatingRemovesTheRateOffer) {
    // Every fifth tap offers rating, every other third tap the video, and the rest mini games. Tap
    // 15 is a multiple of both 3 and 5, and rating wins.
    const std::vector<std::string> unrated = {kMini, kMini, kVideo, kMini, kRate, kVideo, kMini, kMini,
                                              kVideo, kRate, kMini, kVideo, kMini, kMini, kRate};
    for (std::size_t tap = 0; tap < unrated.size(); ++tap) {
        SCOPED_TRACE(tap + 1);
        EXPECT_EQ(TapLocked(), unrated[tap]);
        // The menu is locked while the prompt is up and released by the refusal, which also leaves
        // it ready for the next tap.
        EXPECT_TRUE(MenuLocked());
        Cancel();
        EXPECT_FALSE(MenuLocked());
    }
}

TEST_F(UnlockTest, AfterRatingTheFifthAndTenthTapsOfferMiniGamesAndTheFifteenthTheVideo) {
    // Set before the first tap, so no tap in the run may offer rating.
    KVUserInfo::SharedUserInfo()->set_is_rate(true);
    for (int tap = 1; tap <= 15; ++tap) {
        SCOPED_TRACE(tap);
        // Only the multiples of 3 are left: taps 5 and 10 fall to mini games, while 15 = 3 * 5
        // becomes a video.
        const std::string expected = tap % 3 == 0 ? kVideo : kMini;
        EXPECT_EQ(TapLocked(), expected);
        Cancel();
    }
}

TEST_F(UnlockTest, RatingAppliesTheVariantOnceWithoutTheWeightRule) {
    // Four refused taps bring the count to the fifth, the first one that offers rating.
    for (int tap = 1; tap < 5; ++tap) {
        TapLocked();
        Cancel();
    }
    ASSERT_EQ(TapLocked(), kRate);
    box()->HandleDefaultBtn();  // cancel is the default; accept through the OK path instead
    h().advance(0.6f);
    // Accepting: the rate offer's OK.
    menu()->RateForUnlock();
    h().advance(0.2f);
    ASSERT_TRUE(box()->IsShowMsg());
    EXPECT_EQ(box()->text(), kUnlocked);
    // The player counts as rated only once the message has been closed, so the flag is checked on
    // both sides of that step.
    EXPECT_FALSE(KVUserInfo::SharedUserInfo()->is_rate());
    box()->HandleDefaultBtn();
    h().advance(1.0f);
    EXPECT_TRUE(KVUserInfo::SharedUserInfo()->is_rate());
    EXPECT_EQ(recorder_.events, std::vector<int>{kItemEventClickDirectTrigger});  // chosen as a free cell
    // Rating applies the variant but leaves the unlock list and the record alone, which is why the
    // rebuilt list shows the lock again.
    EXPECT_TRUE(IconLocked());
    EXPECT_FALSE(Recorded());
    // The next build shows the lock again.
    menu()->OnSelectItem(kGameItemErhuan);
    engine::Node* again = menu()->GetCurSubItem(k_);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->getChildByName("Image_lock")->isVisible());
}

TEST_F(UnlockTest, AVideoThatCannotStartOrIsStillPlayingAnswersNotReady) {
    // No host: no video can start.
    menu()->PlayUnlockVideo(engine::Vec2::ZERO);
    h().advance(0.6f);
    EXPECT_EQ(box()->text(), kNotReady);
    box()->HandleDefaultBtn();
    h().advance(0.6f);
    EXPECT_FALSE(MenuLocked());

    // A video still marked playing: the host is not asked.
    menu()->set_video_playing(true);
    // Clearing the log limits the check below to this second call. The missing line stands for the
    // host not having been asked.
    h().logs().clear();
    menu()->PlayUnlockVideo(engine::Vec2::ZERO);
    h().advance(0.6f);
    EXPECT_EQ(box()->text(), kNotReady);
    EXPECT_FALSE(h().logs().contains("CanPlayVideo isHaved"));
}

TEST_F(UnlockTest, AVideoThatNeverReportsIsCalledInterruptedTwoSecondsAfterComingBack) {
    TapLocked();
    Cancel();
    // Sets up the state during a video by hand: the menu locked and the playing flag up, with no
    // completion to follow.
    menu()->LockMenu();
    menu()->set_video_playing(true);
    menu()->CheckVideoInterrupted();
    // 1.9 seconds stays just short of the two-second wait, and another 0.3 makes 2.2, just past
    // it.
    h().advance(1.9f);
    EXPECT_FALSE(box()->IsShowMsg());
    h().advance(0.3f);
    ASSERT_TRUE(box()->IsShowMsg());
    EXPECT_EQ(box()->text(), kInterrupted);
    EXPECT_FALSE(menu()->is_video_playing());
    box()->HandleDefaultBtn();
    h().advance(0.6f);
    EXPECT_FALSE(MenuLocked());
}

TEST_F(UnlockTest, AWatchedVideoGrantsOnlyATenthOfASecondLaterWithTheFlagClearedFirst) {
    menu()->set_current_sub_item(k_);
    menu()->set_video_playing(true);
    menu()->HandleVideoAdComplete(engine::Vec2::ZERO);
    // The completion call itself changes nothing yet. The grant is due 0.1 seconds later, which
    // the 0.15 below passes.
    EXPECT_TRUE(menu()->is_video_playing());
    EXPECT_FALSE(Recorded());
    h().advance(0.15f);
    EXPECT_FALSE(menu()->is_video_playing());
    // A fresh store's first attempt is won.
    EXPECT_TRUE(Recorded());
    EXPECT_FALSE(IconLocked());
    EXPECT_TRUE(frame()->gift_panel()->isVisible());
    EXPECT_FALSE(frame()->is_gift_empty());
}

TEST_F(UnlockTest, AGrantWithMissingDataMakesNoAttemptAndShowsAnEmptyBox) {
    // -1 stands for no chosen cell. The grant must still release the menu and must leave the whole
    // record empty, not just this icon's entry.
    menu()->set_current_sub_item(-1);
    menu()->LockMenu();
    menu()->GrantSubItemUnlock(engine::Vec2::ZERO);
    h().step();
    EXPECT_FALSE(MenuLocked());
    EXPECT_TRUE(KVStaticResTbl::SharedStaticResTbl()->unlock_icon_res_record().empty());
    EXPECT_TRUE(frame()->is_gift_empty());
}

TEST_F(UnlockTest, AVideoReportedAfterThePlaySceneHasGoneRecordsTheAttemptAndShowsNothing) {
    menu()->set_current_sub_item(k_);
    menu()->set_video_playing(true);
    KVSceneManager::SharedSceneManager()->GoToHomePageScreen();
    // StepUntil() returns -1 if the home page has not settled within its frame limit.
    ASSERT_GE(StepUntil([&] { return Settled(kSceneHomePage); }), 0);
    menu()->HandleVideoAdComplete(engine::Vec2::ZERO);
    h().advance(0.2f);
    // The reward is kept although the scene that asked for it is no longer shown; only the gift
    // box and the message are left out.
    EXPECT_TRUE(Recorded());
    EXPECT_FALSE(frame()->gift_panel()->isVisible());
    EXPECT_FALSE(box()->IsShowMsg());
}

TEST_F(UnlockTest, AMiniGameWonGrantsAndAnyOtherEndingRestoresTheScrollAndUnlocks) {
    struct Row {
        int result;
        bool granted;
    } rows[] = {{MINI_RESULT_QUIT, false}, {MINI_RESULT_WIN, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        menu()->set_current_sub_item(k_);
        menu()->LockMenu();
        const engine::Vec2 saved = menu()->submenu_scroll_view()->innerContainerPosition();
        menu()->PlayUnlockMiniGame(saved);
        h().step(3);
        // While the mini game is up, the running scene is not the one the scene manager holds as
        // current.
        ASSERT_NE(engine::Director::getInstance()->runningScene(), KVSceneManager::SharedSceneManager()->current_scene());
        MiniGTools::getInstance()->returnGameMainScene(row.result);
        h().advance(0.3f);
        EXPECT_EQ(Recorded(), row.granted);
        // A win leaves the gift box up, so the released menu and the restored scroll position are
        // checked only for the other ending.
        if (!row.granted) {
            EXPECT_FALSE(MenuLocked());
            EXPECT_EQ(menu()->submenu_scroll_view()->innerContainerPosition(), saved);
        }
    }
}


// Grants on chosen icons of the dress-up clothes and the makeover dresses, each in a fresh store.
class GrantTest : public UnlockTest {
protected:
    // Opens the item's list under unlocking and makes the cell of the icon current.
    int Choose(EGameItemType type, int icon) {
        // Replaces the earrings' list opened by SetUp(). When the item does not have the icon the
        // result is -1 and the chosen cell is left as it was, so callers check the result or pick
        // an icon from the item's own list.
        GameItemWidget& it = menu()->item(type);
        it.item_info()->set_is_lock(true);
        it.item_info()->set_is_default_dress(true);
        menu()->set_touched_item_type(type);
        menu()->set_current_item(&it);
        menu()->OnSelectItem(type);
        const std::vector<int>& ids = it.static_item()->icon_res_ids();
        const auto at = std::find(ids.begin(), ids.end(), icon);
        if (at == ids.end()) return -1;
        const int k = static_cast<int>(at - ids.begin());
        menu()->set_current_sub_item(k);
        return k;
    }
    void Grant() {
        // Locks the menu first, as it would be after an accepted offer, so that ExpectRefused()
        // can tell whether the grant released it.
        menu()->LockMenu();
        menu()->GrantSubItemUnlock(menu()->submenu_scroll_view()->innerContainerPosition());
        h().advance(0.1f);
    }
    static bool Locked(int icon) { return KVUserInfo::SharedUserInfo()->GetUnlockList()->IsLock(icon); }
    static bool RecordHas(int icon) {
        const auto& record = KVStaticResTbl::SharedStaticResTbl()->unlock_icon_res_record();
        return std::find(record.begin(), record.end(), icon) != record.end();
    }
    bool CellLockShown(int k) {
        engine::Node* cell = menu()->GetCurSubItem(k);
        engine::Node* lock = cell ? cell->getChildByName("Image_lock") : nullptr;
        // A missing cell or a missing mark also reads as not shown, so a true result proves that
        // both exist.
        return lock && lock->isVisible();
    }
    // A refused grant: an empty box, the menu given back, the cell and its icon still locked.
    void ExpectRefused(int k, int icon) {
        EXPECT_TRUE(frame()->gift_panel()->isVisible());
        EXPECT_TRUE(frame()->is_gift_empty());
        EXPECT_FALSE(MenuLocked());
        EXPECT_TRUE(Locked(icon));
        EXPECT_TRUE(CellLockShown(k));
        EXPECT_FALSE(RecordHas(icon));
        EXPECT_FALSE(box()->IsShowMsg());
    }
    void CloseGift() {
        // Hides the panel directly, so a panel seen after the next grant was opened by that grant.
        frame()->gift_panel()->setVisible(false);
    }
};

TEST_F(GrantTest, APairedIconFirstTriesItsPartnerWhichTakesTheFirstGift) {
    // 161 (clothes) and 99 (makeover dress) are one dress, both under the rule 100 - 30 per attempt,
    // won at 50 or below.
    struct Row {
        EGameItemType item;
        int icon;
        int partner;
    } rows[] = {{kGameItemYifu, 161, 99}, {kGameItemDress, 99, 161}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.icon);
        ASSERT_FALSE(RecordHas(row.icon));
        // The first row ends with both icons unlocked and the first gift taken, and the second row
        // uses the same pair the other way round, so both states are put back.
        KVUserInfo::SharedUserInfo()->GetUnlockList()->Reset();
        KVUserInfo::SharedUserInfo()->set_is_get_gift(false);
        const int k = Choose(row.item, row.icon);
        ASSERT_GE(k, 0) << "the pack gives this item the icon";
        ASSERT_TRUE(Locked(row.icon));
        ASSERT_TRUE(Locked(row.partner));
        // In the second row the partner is 161, which the first row's win may have left in the
        // record. The state is therefore noted here and compared, not expected to be false.
        const bool partnerRecorded = RecordHas(row.partner);

        // The partner's attempt comes first and wins the first gift; the icon's own then falls to 70.
        Grant();
        EXPECT_FALSE(Locked(row.partner));
        EXPECT_EQ(RecordHas(row.partner), partnerRecorded);  // a partner's own attempt is not recorded
        ExpectRefused(k, row.icon);
        CloseGift();

        // The second attempt brings the icon to 40: won, recorded, its skin in the box.
        Grant();
        EXPECT_FALSE(Locked(row.icon));
        EXPECT_FALSE(Locked(row.partner));
        EXPECT_TRUE(RecordHas(row.icon));
        EXPECT_FALSE(frame()->is_gift_empty());
        CloseGift();
    }
}

TEST_F(GrantTest, AnAttemptTheWeightRuleRefusesShowsAnEmptyBoxAndKeepsTheCellLocked) {
    // An unpaired clothes icon whose rule refuses the first attempt after the gift is taken.
    GameItemWidget& it = menu()->item(kGameItemYifu);
    int icon = -1;
    for (int id : it.static_item()->icon_res_ids()) {
        StaticRes* res = KVStaticResTbl::SharedStaticResTbl()->static_icon_res(id);
        // PartnerOf() gives 0 for an icon without a partner, so no second attempt mixes into the
        // grants counted below.
        if (res && KVUnlockList::PartnerOf(id) == 0 && (res->unlock_id() == 2 || res->unlock_id() == 3)) {
            icon = id;
            break;
        }
    }
    ASSERT_NE(icon, -1) << "the pack has an unpaired clothes icon under a weight rule";
    const int k = Choose(kGameItemYifu, icon);
    // With the first gift still open, the first attempt could win it and no refusal would be seen.
    KVUserInfo::SharedUserInfo()->set_is_get_gift(true);
    int refused = 0;
    // Ends as soon as the icon is unlocked. The limit of 10 keeps a weight that never falls far
    // enough from looping for ever.
    for (int attempt = 1; attempt <= 10 && Locked(icon); ++attempt) {
        SCOPED_TRACE(attempt);
        Grant();
        // The gift box is closed only after a refusal, so the winning attempt leaves its box for
        // the check after the loop.
        if (Locked(icon)) {
            ++refused;
            ExpectRefused(k, icon);
            CloseGift();
        }
    }
    // Without at least one refusal ExpectRefused() would never have run and the test would prove
    // nothing about it.
    EXPECT_GE(refused, 1);
    EXPECT_FALSE(Locked(icon));  // the weight falls to the trigger within the rule's steps
    EXPECT_TRUE(RecordHas(icon));
    EXPECT_FALSE(frame()->is_gift_empty());
}

TEST_F(UnlockTest, AMiniGameWonWithSoundOffMakesNoMusicCallAndStillGrants) {
    KV::shareSound()->setSoundOn(false);
    menu()->set_current_sub_item(k_);
    menu()->LockMenu();
    menu()->PlayUnlockMiniGame(menu()->submenu_scroll_view()->innerContainerPosition());
    h().step(3);
    // Cleared once the mini game is running, so the loop below looks only at calls made from its
    // return onwards.
    audio_->clearRecords();
    MiniGTools::getInstance()->returnGameMainScene(MINI_RESULT_WIN);
    h().advance(0.3f);
    // The mini-games silence everything as they leave; nothing starts music again.
    for (const engine::AudioRecord& r : audio_->records()) EXPECT_NE(r.op, "playMusic") << r.path;
    // Coming back from the mini game must not turn the player's switch on again.
    EXPECT_FALSE(KV::shareSound()->isSoundOn());
    EXPECT_TRUE(Recorded());
}

}  // namespace
