/*
 * Tests how the bridge carries host reports back to the game and which ad requests it lets
 * through. PlayVideoAD stores a callback, the host reports from a Java thread, and the next
 * harness step runs the callback on the main thread. The ad tests feed the bridge ticks,
 * rectangles or a cancel, then compare the recorded host calls and log lines. Both records are
 * emptied before the step under test, because many checks compare their whole content.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "HostFixture.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"

namespace {

// When this returns, the report has been handed over but its callback has not run, so a single
// harness step delivers it and no waiting is needed.
void SimulateReport() {
    // The stand-in reports from a new Java thread and joins it before returning.
    auto r = engine::java::callStatic<void>(kHostActivityClassPath, "simulate", "(Ljava/lang/String;)V",
                                            "video-complete");
    ASSERT_TRUE(r.found);
}

}  // namespace

TEST_F(HostTest, AWatchedVideoRunsItsCallbackOnceOnTheMainThreadAfterTheHostReport) {
    LoadHost("videoPlays=true\nvideoDelayMs=100\n");
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    ASSERT_TRUE(bridge->CanPlayVideo());

    const std::thread::id main = std::this_thread::get_id();
    int runs = 0;
    std::thread::id ranOn;
    bool secondRan = false;
    bridge->PlayVideoAD(
        [&] {
            ++runs;
            ranOn = std::this_thread::get_id();
        },
        [&] { secondRan = true; });
    // One step takes far less than the host's 100 ms delay, so nothing may have run yet.
    harness_.step();
    EXPECT_EQ(runs, 0) << "the host reports later";

    // The report depends on real time in another thread, so the wait has to sleep between frames.
    ASSERT_TRUE(StepUntil([&] { return runs > 0; }));
    EXPECT_EQ(ranOn, main);
    EXPECT_TRUE(harness_.logs().contains("----HandleVideoCompleteFunc Have  = true"));

    // A further report finds no callback.
    harness_.logs().clear();
    // The callback was used up by the first report; this one is still carried over and logged, but
    // has nothing to run.
    SimulateReport();
    EXPECT_EQ(runs, 1) << "carried to the main thread, not run on the host's";
    harness_.step();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(harness_.logs().lines(), std::vector<std::string>{"----HandleVideoCompleteFunc Have  = false"});
    EXPECT_EQ(TakeCalls(), "canPlayVideo()\nplayVideoAD()\nsimulate(\"video-complete\")\n");
}

TEST_F(HostTest, ASecondPlayVideoADReplacesTheFirstCallback) {
    LoadHost("canPlayVideo=true\n");
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    std::vector<std::string> ran;
    bridge->PlayVideoAD([&] { ran.push_back("first"); }, nullptr);
    bridge->PlayVideoAD(
        [&] {
            // The bridge must let go of the stored callback before running it. If it cleared the
            // slot afterwards, the one stored below would be lost and the second report would find
            // nothing.
            ran.push_back("second");
            // The next video asked for from inside the callback keeps its own.
            KVDataLevel::sharedInstance()->PlayVideoAD([&] { ran.push_back("third"); }, nullptr);
        },
        nullptr);
    SimulateReport();
    harness_.step();
    // The third callback waits for a report of its own, although it was stored while this one was
    // being handled.
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
    SimulateReport();
    harness_.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "third"}));
}

TEST_F(HostTest, AReportWithoutABridgeOrAfterAReplacementOnlyLogs) {
    LoadHost("canPlayVideo=true\n");
    bool ran = false;
    KVDataLevel::sharedInstance()->PlayVideoAD([&] { ran = true; }, nullptr);
    KVDataLevel::createInstance();  // forgets the pending callback
    SimulateReport();
    harness_.step();
    EXPECT_FALSE(ran);

    // With no bridge at all the delivery must not touch one; it logs the same line as a bridge
    // without a callback.
    KVDataLevel::deleteInstance();
    harness_.logs().clear();
    SimulateReport();
    harness_.step();
    EXPECT_FALSE(ran);
    EXPECT_EQ(harness_.logs().lines(), std::vector<std::string>{"----HandleVideoCompleteFunc Have  = false"});
}

TEST_F(HostTest, PacedFullScreenAdsWaitMoreThanSixtySecondsOfTicks) {
    LoadHost("");
    // Each case: ticks (seconds) after a fresh bridge and one ShowOtherFullAD, then
    // whether a second ShowOtherFullAD reaches the host.
    struct Case {
        const char* name;
        std::vector<float> ticks;
        bool reached;
        float elapsedAfter;  // pop_ad_elapsed() after the ticks
    } cases[] = {
        {"no ticks", {}, false, 0.0f},
        {"exactly 60 s", std::vector<float>(60, 1.0f), false, 60.0f},
        {"just over 60 s", {30.0f, 30.0f, 0.5f}, true, 60.5f},
        {"a long pause stays at 200", {500.0f}, true, 200.0f},
        {"past 180 becomes 200", {180.0f, 0.5f}, true, 200.0f},
        {"exactly 180 stays", {90.0f, 90.0f}, true, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bridge for each case, so no elapsed time or flag carries over from the last one.
        KVDataLevel::createInstance();
        KVDataLevel* bridge = KVDataLevel::sharedInstance();
        EXPECT_FALSE(bridge->can_pop_ad_show()) << "until the first check";
        // A fresh bridge starts with 200 s elapsed, so this call passes the limiter and sets the
        // time back to zero; the ticks count from there.
        bridge->ShowOtherFullAD();  // allowed at once after start
        for (float dt : c.ticks) bridge->Tick(dt);
        // Exact comparison works because whole and half seconds of this size add up in a float
        // without rounding.
        EXPECT_EQ(bridge->pop_ad_elapsed(), c.elapsedAfter);
        harness_.logs().clear();
        TakeCalls();
        bridge->ShowOtherFullAD();
        EXPECT_EQ(TakeCalls(), c.reached ? "showOtherFullAD()\n" : "");
        // The check logs its result first; when it refuses, the second line is not reached.
        if (c.reached) {
            EXPECT_EQ(harness_.logs().lines(), (std::vector<std::string>{"---CheckPopAdShow  = true",
                                                                         "----ShowOtherFullAD isHaved = true"}));
        } else {
            EXPECT_EQ(harness_.logs().lines(), std::vector<std::string>{"---CheckPopAdShow  = false"});
        }
    }
}

TEST_F(HostTest, PopAdsRestartTheLimiterAndTheHomePageAdLeavesItAlone) {
    LoadHost("", "showPopAD");  // the limiter restarts even without the host method
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    bridge->ShowHomePageFullAD();
    // 200 is the starting value: the home page ad neither asks the limiter nor restarts it.
    EXPECT_EQ(bridge->pop_ad_elapsed(), 200.0f);
    EXPECT_TRUE(bridge->CheckPopAdShow());
    // CheckPopAdShow stores its answer as well as returning it, and ShowPopAD below clears that
    // stored flag.
    EXPECT_TRUE(bridge->can_pop_ad_show());
    bridge->ShowPopAD();
    EXPECT_FALSE(bridge->can_pop_ad_show());
    EXPECT_EQ(bridge->pop_ad_elapsed(), 0.0f);
    // 61 s is past the limit, yet the flag keeps the value from the last restart.
    bridge->Tick(61.0f);
    EXPECT_FALSE(bridge->can_pop_ad_show()) << "only a check recomputes it";
    bridge->ShowPopAD();  // never held back
    bridge->ShowSelfFullAD();
    // The host has no showPopAD method here, so only the home page ad leaves a record.
    EXPECT_EQ(TakeCalls(), "showHomePageFullAD()\n");

    bridge->RecordPopAdCall();
    bridge->RecordPopAdCall();
    // Only RecordPopAdCall counts: the two ShowPopAD calls above add nothing.
    EXPECT_TRUE(harness_.logs().contains("----RecordPopAdCall pop_ad_limit_num_ = 2"));
}

TEST_F(HostTest, AdRectanglesAreScaledAboutTheirCentreAndSentInScreenPixels) {
    LoadHost("adsLoaded=true\n");
    // 1440x1920 is wider than 2:3: the design size is 720x960, a resolution scale of
    // (1.125, 1) and two screen pixels per point.
    engine::View* view = engine::Director::getInstance()->view();
    view->setFrameSize(1440, 1920);
    ASSERT_TRUE(view->setDesignResolutionSize(720, 960));
    KVDataLevel* bridge = KVDataLevel::sharedInstance();

    // The centre (140, 220) stays put while both sides grow by 1.125 to 90 by 45, giving the
    // origin (140 - 45, 220 - 22.5) = (95, 197.5). Doubling for screen pixels gives the 190, 395,
    // 180, 90 that the host receives.
    engine::Rect icon(100, 200, 80, 40);
    bridge->ShowIconAD(icon);
    EXPECT_EQ(icon, engine::Rect(95, 197.5f, 90, 45)) << "the caller's rectangle is left scaled";
    engine::Rect native(100, 200, 80, 40);
    bridge->ShowNativeAd(native);
    EXPECT_EQ(native, engine::Rect(95, 197.5f, 90, 45));
    // This variant sends the rectangle as given, neither scaled about its centre nor doubled, so a
    // temporary will do.
    bridge->ShowNativeAdForMiniGame(engine::Rect(100, 200, 80, 40));
    EXPECT_EQ(TakeCalls(),
              "hasIconAD()\nshowIconAD(190, 395, 180, 90)\nshowNativeAd(190, 395, 180, 90)\n"
              "showNativeAdForMiniGame(100, 200, 80, 40)\n");
    EXPECT_TRUE(harness_.logs().contains("--------ShowNativeAd--real_rect-- y = 395"));

    // Without an icon ad, and with ads cancelled, nothing is scaled or sent.
    Configure("adsLoaded=false\n");
    engine::Rect kept(100, 200, 80, 40);
    // The bridge asks hasIconAD first and stops at the refusal, before it touches the rectangle.
    bridge->ShowIconAD(kept);
    EXPECT_EQ(kept, engine::Rect(100, 200, 80, 40));
    bridge->CancelAllAd();
    bridge->ShowNativeAd(kept);
    EXPECT_EQ(kept, engine::Rect(100, 200, 80, 40));
    bridge->ShowNativeAdForMiniGame(kept);
    bridge->ShowBannerAD();
    bridge->HideNativeAd();  // hides, and the banner stays hidden
    EXPECT_FALSE(bridge->HaveNativeAd());
    // Cancelling stops the show requests only. The hide calls still go out, one hideNativeAd from
    // the cancel and one from HideNativeAd.
    EXPECT_EQ(TakeCalls(), "hasIconAD()\nhideBannerAD()\nhideNativeAd()\nhideNativeAd()\n");
}
