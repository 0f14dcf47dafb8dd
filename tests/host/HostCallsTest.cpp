/*
 * Runs a table of KVDataLevel calls against a test host and compares the calls the host records,
 * the lines logged and the result as text. One test runs the table with all host methods present,
 * and another runs it with the methods taken away and then with no host attached. The remaining
 * tests cover method lookup, throwing host methods, replacing the bridge and the time text. The
 * bridge instance and the log are shared between entries, so the loops renew both before each run.
 */
#include <string>
#include <vector>

#include "HostFixture.h"

namespace {

// Every host call of the bridge: what the host records when it has the method, and
// what the bridge logs and answers with and without it. Each runs on a fresh bridge.
struct HostCall {
    const char* name;
    std::function<std::string(KVDataLevel&)> run;  // the result, as text
    // One line per host call, in call order and each ended by a newline, with string arguments in
    // quotes. An entry whose bridge call reaches the host twice lists both lines. Only the run
    // with a complete host compares this field.
    const char* recorded;
    // Compared as a whole list, so the order and number of log lines matter and an extra line
    // fails the entry. An empty list means the call must log nothing.
    std::vector<std::string> logsFound;
    std::string resultFound;
    std::vector<std::string> logsMissing;
    std::string resultMissing;
};

std::string Flag(bool b) { return b ? "true" : "false"; }

// %g prints whole numbers without a decimal part, so 10 comes out as "10" and not "10.000000".
std::string RectText(const engine::Rect& r) {
    return engine::format("%g %g %g %g", r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// The camera takes four bytes in UTF-8 but a surrogate pair in a Java string, so it tests the text
// conversion harder than the other characters do. A hex escape swallows any hex digits that follow
// it. Here '/' and '.' end the escapes, so keep that in mind when changing the text.
const char* const kPath = "/album/\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x93\xB7.png";  // 日本, a camera (non-BMP)

// Some entries pin down chains of calls. ClickIconAd asks hasIconAD first, and without that method
// it stops there, so only one line is logged. HideNativeAd brings the banner back with
// showBannerAD, while CancelAllAd hides both and does not. After CancelAllAd, HaveNativeAd gives
// false with no isNativeLoaded call recorded and nothing logged, so the answer comes from the
// bridge and not from the host.
std::vector<HostCall> Calls() {
    // The arguments are picked to show conversion errors. RunVibrator gets 4099999999, above the
    // 32-bit signed limit of 2147483647, so a narrowed value would be recorded differently. The
    // screen size 640.9 by 1137.78 must arrive as 640 and 1137, cut and not rounded. The
    // full-screen and pop entries return pop_ad_elapsed: it stays 200 after ShowHomePageFullAD and
    // becomes 0 after the other three, whether or not the host has the method.
    return {
        {"GamePause", [](KVDataLevel& b) { b.GamePause(); return ""; }, "gamePause()\n", {}, "", {}, ""},
        {"GameAgain", [](KVDataLevel& b) { b.GameAgain(); return ""; }, "gameAgain()\n", {}, "", {}, ""},
        {"ExitAD", [](KVDataLevel& b) { b.ExitAD(); return ""; }, "ExitAD()\n",
         {"------KVDataLevel::ExitAD()", "------ExitAD isHaved = true"}, "",
         {"------KVDataLevel::ExitAD()", "------ExitAD isHaved = false"}, ""},
        {"FlushCapturePicture", [](KVDataLevel& b) { b.FlushCapturePicture(kPath); return ""; },
         "flushCameraEnviroment(\"/album/\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x93\xB7.png\")\n",
         {"FlushCapturePicture isHaved = true", "FlushCapturePicture isHaved = true, end"}, "",
         {"FlushCapturePicture isHaved = false", "FlushCapturePicture isHaved = false, end"}, ""},
        {"RunVibrator", [](KVDataLevel& b) { b.RunVibrator(1, -2, 3, 4099999999L, 5); return ""; },
         "RunVibrator(1, -2, 3, 4099999999, 5)\n", {"RunVibrator isHaved = true"}, "",
         {"RunVibrator isHaved = false"}, ""},
        {"HasMore", [](KVDataLevel& b) { return Flag(b.HasMore()); }, "hasMore()\n",
         {"---HasMore isHaved = true"}, "true", {"---HasMore isHaved = false"}, "false"},
        {"More", [](KVDataLevel& b) { b.More(); return ""; }, "More()\n", {"OrvJni::share()"}, "",
         {"OrvJni::share()"}, ""},
        {"Share", [](KVDataLevel& b) { b.Share(); return ""; }, "share()\n", {}, "", {}, ""},
        {"Comment", [](KVDataLevel& b) { b.Comment(); return ""; }, "comment()\n", {}, "", {}, ""},
        {"ShareToEmail", [](KVDataLevel& b) { b.ShareToEmail(kPath); return ""; },
         "sendEmail(\"/album/\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x93\xB7.png\")\n", {}, "", {}, ""},
        {"InitGameScreenSize", [](KVDataLevel& b) { b.InitGameScreenSize(engine::Size(640.9f, 1137.78f)); return ""; },
         "setGameScreenSize(640, 1137)\n", {"---InitGameScreenSize isHaved = true"}, "",
         {"---InitGameScreenSize isHaved = false"}, ""},
        {"CensusLevelStart", [](KVDataLevel& b) { b.CensusLevelStart("spa \xE2\x9C\x93"); return ""; },
         "censusLevelStart(\"spa \xE2\x9C\x93\")\n", {"---CensusLevelStart isHaved = true"}, "",
         {"---CensusLevelStart isHaved = false"}, ""},
        {"CensusLevelFinish", [](KVDataLevel& b) { b.CensusLevelFinish("spa"); return ""; },
         "censusLevelFinish(\"spa\")\n", {"---CensusLevelFinish isHaved = true"}, "",
         {"---CensusLevelFinish isHaved = false"}, ""},
        {"CensusLevelFaild", [](KVDataLevel& b) { b.CensusLevelFaild("spa"); return ""; },
         "censusLevelFaild(\"spa\")\n", {"---CensusLevelFaild isHaved = true"}, "",
         {"---CensusLevelFaild isHaved = false"}, ""},
        {"CensusEventTimes", [](KVDataLevel& b) { b.CensusEventTimes("tap"); return ""; },
         "censusEventTimes(\"tap\")\n", {"---CensusEventTimes isHaved = true"}, "",
         {"---CensusEventTimes isHaved = false"}, ""},
        {"HasBannerAD", [](KVDataLevel& b) { return Flag(b.HasBannerAD()); }, "hasBannerAD()\n",
         {"---HasBannerAD isHaved = true"}, "true", {"---HasBannerAD isHaved = false"}, "false"},
        {"ShowBannerAD", [](KVDataLevel& b) { b.ShowBannerAD(); return ""; }, "showBannerAD()\n", {}, "", {}, ""},
        {"HideBannerAD", [](KVDataLevel& b) { b.HideBannerAD(); return ""; }, "hideBannerAD()\n", {}, "", {}, ""},
        {"ShowHomePageFullAD",
         [](KVDataLevel& b) { b.ShowHomePageFullAD(); return engine::format("%g", b.pop_ad_elapsed()); },
         "showHomePageFullAD()\n", {"----------ShowHomePageFullAD isHaved = true"}, "200",
         {"----------ShowHomePageFullAD isHaved = false"}, "200"},
        {"ShowOtherFullAD", [](KVDataLevel& b) { b.ShowOtherFullAD(); return engine::format("%g", b.pop_ad_elapsed()); },
         "showOtherFullAD()\n", {"---CheckPopAdShow  = true", "----ShowOtherFullAD isHaved = true"}, "0",
         {"---CheckPopAdShow  = true", "----ShowOtherFullAD isHaved = false"}, "0"},
        {"ShowSelfFullAD", [](KVDataLevel& b) { b.ShowSelfFullAD(); return engine::format("%g", b.pop_ad_elapsed()); },
         "showSelfFullAD()\n", {"---CheckPopAdShow  = true", "----ShowSelfFullAD isHaved = true"}, "0",
         {"---CheckPopAdShow  = true", "----ShowSelfFullAD isHaved = false"}, "0"},
        {"ShowPopAD", [](KVDataLevel& b) { b.ShowPopAD(); return engine::format("%g", b.pop_ad_elapsed()); },
         "showPopAD()\n", {"ShowPopAD isHaved = true"}, "0", {"ShowPopAD isHaved = false"}, "0"},
        {"ShowPopADBegin", [](KVDataLevel& b) { b.ShowPopADBegin(true); return ""; }, "showSuccessAdBegin()\n",
         {"---ShowPopADBegin isHaved = true"}, "", {"---ShowPopADBegin isHaved = false"}, ""},
        {"ShowPopADEnd", [](KVDataLevel& b) { b.ShowPopADEnd(false); return ""; }, "showSuccessAdEnd()\n",
         {"---ShowPopADEnd isHaved = true"}, "", {"---ShowPopADEnd isHaved = false"}, ""},
        {"HasIconAD", [](KVDataLevel& b) { return Flag(b.HasIconAD()); }, "hasIconAD()\n",
         {"---HasIconAD isHaved = true"}, "true", {"---HasIconAD isHaved = false"}, "false"},
        {"ShowIconAD",
         [](KVDataLevel& b) {
             // Whole numbers, so the host's arguments, the logged values and the returned text all
             // read the same. The negative y shows that the sign survives.
             engine::Rect r(10, -3, 200, 100);
             b.ShowIconAD(r);
             // Read after the call, so the text would show a change made to r.
             return RectText(r);
         },
         "hasIconAD()\nshowIconAD(10, -3, 200, 100)\n",
         {"---HasIconAD isHaved = true", "--------ShowIconAD isHaved = true", "--------ShowIconAD--real_rect-- x = 10",
          "--------ShowIconAD--real_rect-- y = -3", "--------ShowIconAD--real_rect-- w = 200",
          "--------ShowIconAD--real_rect-- h = 100"},
         "10 -3 200 100", {"---HasIconAD isHaved = false"}, "10 -3 200 100"},
        {"HideIconAD", [](KVDataLevel& b) { b.HideIconAD(); return ""; }, "hideIconAD()\n",
         {"HideIconAD isHaved = true"}, "", {"HideIconAD isHaved = false"}, ""},
        {"ClickIconAd", [](KVDataLevel& b) { b.ClickIconAd(); return ""; }, "hasIconAD()\niconAdClick()\n",
         {"---HasIconAD isHaved = true", "---ClickIconAd isHaved = true"}, "", {"---HasIconAD isHaved = false"}, ""},
        {"IsNativeWithBanner", [](KVDataLevel& b) { return Flag(b.IsNativeWithBanner()); }, "isNativeWithBanner()\n",
         {"----IsNativeWithBanner isHaved = true"}, "true", {"----IsNativeWithBanner isHaved = false"}, "false"},
        {"IsNativeWithPop", [](KVDataLevel& b) { return Flag(b.IsNativeWithPop()); }, "isNativeWithPop()\n",
         {"----IsNativeWithPop isHaved = true"}, "true", {"----IsNativeWithPop isHaved = false"}, "false"},
        {"HaveNativeAd", [](KVDataLevel& b) { return Flag(b.HaveNativeAd()); }, "isNativeLoaded()\n",
         {"----HaveNativeAd isHaved = true"}, "true", {"----HaveNativeAd isHaved = false"}, "false"},
        {"ShowNativeAd",
         [](KVDataLevel& b) {
             // The host receives -3, 2, 10 and 5. The fractions are cut toward zero: rounding down
             // would turn -3.7 into -4, and rounding to nearest would turn 10.9 into 11.
             engine::Rect r(-3.7f, 2.2f, 10.9f, 5.0f);
             b.ShowNativeAd(r);
             // One decimal shows that r keeps its fractions and that the cut affects only what is
             // passed to the host. The log lines carry the uncut values too.
             return engine::format("%.1f %.1f %.1f %.1f", r.origin.x, r.origin.y, r.size.width, r.size.height);
         },
         "showNativeAd(-3, 2, 10, 5)\n",
         {"--------ShowNativeAd isHaved = true", "--------ShowNativeAd--real_rect-- x = -3.7",
          "--------ShowNativeAd--real_rect-- y = 2.2", "--------ShowNativeAd--real_rect-- w = 10.9",
          "--------ShowNativeAd--real_rect-- h = 5"},
         "-3.7 2.2 10.9 5.0", {"--------ShowNativeAd isHaved = false"}, "-3.7 2.2 10.9 5.0"},
        {"ShowNativeAdForMiniGame",
         [](KVDataLevel& b) { b.ShowNativeAdForMiniGame(engine::Rect(-3.7f, 10.9f, 200.5f, 99.99f)); return ""; },
         "showNativeAdForMiniGame(-3, 10, 200, 99)\n", {"---ShowNativeAdForMiniGame isHaved = true"}, "",
         {"---ShowNativeAdForMiniGame isHaved = false"}, ""},
        {"HideNativeAd", [](KVDataLevel& b) { b.HideNativeAd(); return ""; }, "hideNativeAd()\nshowBannerAD()\n",
         {"---HideNativeAd isHaved = true"}, "", {"---HideNativeAd isHaved = false"}, ""},
        {"CancelAllAd", [](KVDataLevel& b) { b.CancelAllAd(); return Flag(b.HaveNativeAd()); },
         "hideBannerAD()\nhideNativeAd()\n", {"---HideNativeAd isHaved = true"}, "false",
         {"---HideNativeAd isHaved = false"}, "false"},
        {"CanPlayVideo", [](KVDataLevel& b) { return Flag(b.CanPlayVideo()); }, "canPlayVideo()\n",
         {"---CanPlayVideo isHaved = true"}, "true", {"---CanPlayVideo isHaved = false"}, "false"},
        {"PlayVideoAD", [](KVDataLevel& b) { b.PlayVideoAD([] {}, [] {}); return ""; }, "playVideoAD()\n",
         {"---playVideoAD isHaved = true"}, "", {"---playVideoAD isHaved = false"}, ""},
        {"GetCaptureImgPath", [](KVDataLevel& b) { return b.GetCaptureImgPath(); },
         "getCaptureImgPath()\ngetAlbumPath()\n", {}, "/tmp/velmora-album/photo-1.png", {}, ""},
    };
}

// Every host method the table reaches, for the copy of the host that lacks them all.
const char* const kAllMethods =
    "gamePause,gameAgain,ExitAD,flushCameraEnviroment,RunVibrator,hasMore,More,share,comment,sendEmail,"
    "setGameScreenSize,censusLevelStart,censusLevelFinish,censusLevelFaild,censusEventTimes,hasBannerAD,"
    "showBannerAD,hideBannerAD,showHomePageFullAD,showOtherFullAD,showSelfFullAD,showPopAD,showSuccessAdBegin,"
    "showSuccessAdEnd,hasIconAD,showIconAD,hideIconAD,iconAdClick,isNativeWithBanner,isNativeWithPop,"
    "isNativeLoaded,showNativeAd,showNativeAdForMiniGame,hideNativeAd,canPlayVideo,playVideoAD,getCaptureImgPath,"
    "getAlbumPath";

// Settings for LoadHost, one key=value per line. They make the yes-or-no calls answer true, so
// that a true result differs from the false of a missing method. The album folder is the one in
// the path that GetCaptureImgPath is expected to return.
const char* const kEverythingLoaded =
    "adsLoaded=true\ncanPlayVideo=true\nhasMore=true\nisNativeWithBanner=true\n"
    "isNativeWithPop=true\nalbum=/tmp/velmora-album\n";

}  // namespace

TEST_F(HostTest, EveryCallReachesItsHostMethodWithItsArguments) {
    LoadHost(kEverythingLoaded);
    for (const HostCall& c : Calls()) {
        SCOPED_TRACE(c.name);
        // Entries change the bridge they run on: ShowOtherFullAD leaves pop_ad_elapsed at 0, and
        // CancelAllAd makes HaveNativeAd false. A new bridge makes each entry independent of its
        // place in the table.
        KVDataLevel::createInstance();
        // Recorded calls and log lines are dropped after the bridge is created, so nothing from
        // its creation or from the entry before can count for this one.
        TakeCalls();
        harness_.logs().clear();
        // Must come before the two checks below, since this is where the call is made. Host calls
        // needed only to build the result text count as well.
        EXPECT_EQ(c.run(*KVDataLevel::sharedInstance()), c.resultFound);
        EXPECT_EQ(TakeCalls(), c.recorded);
        EXPECT_EQ(harness_.logs().lines(), c.logsFound);
    }
}

TEST_F(HostTest, WithoutItsMethodEveryCallGivesTheMissingResultAndLogsFalse) {
    // A host copy that lacks every method, and no host at all, answer alike.
    for (bool vm : {true, false}) {
        SCOPED_TRACE(vm ? "host without the methods" : "no VM");
        if (vm) {
            // The settings are the same as in the complete run, so a false answer here can only
            // come from the missing method. The second argument names the methods this copy leaves
            // out.
            LoadHost(kEverythingLoaded, kAllMethods);
        } else {
            // This pass comes second and does not load a host again, so the whole table runs
            // detached.
            engine::java::detach();
        }
        for (const HostCall& c : Calls()) {
            SCOPED_TRACE(c.name);
            KVDataLevel::createInstance();
            harness_.logs().clear();
            EXPECT_EQ(c.run(*KVDataLevel::sharedInstance()), c.resultMissing);
            EXPECT_EQ(harness_.logs().lines(), c.logsMissing);
        }
        if (vm) {
            // Checked once after the table, because the record adds up over all entries: an empty
            // one shows that none of them reached the host. Without a host there is no record to
            // compare.
            EXPECT_EQ(TakeCalls(), "");
        }
    }
}

TEST_F(HostTest, EveryCallLooksItsMethodUpAnew) {
    // hasMore is already set to true here, so the false below is due to the method being left out
    // and not to the setting.
    LoadHost("hasMore=true\n", "hasMore");
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    EXPECT_FALSE(bridge->HasMore());
    // Swaps the host under the same bridge. If the bridge had remembered the failed lookup,
    // HasMore would still be false.
    LoadHost("hasMore=true\n");
    EXPECT_TRUE(bridge->HasMore());
    EXPECT_EQ(harness_.logs().count("---HasMore isHaved = false"), 1u);
    EXPECT_EQ(harness_.logs().count("---HasMore isHaved = true"), 1u);
    // The same pointer as before rules out that a new bridge explains the changed answer.
    EXPECT_EQ(KVDataLevel::sharedInstance(), bridge);
}

TEST_F(HostTest, AThrowingHostMethodAnswersAsAMissingOneAndTheNextCallWorks) {
    // With adsLoaded set, isNativeLoaded would otherwise answer true, so the false below comes
    // from the throw.
    LoadHost("adsLoaded=true\nthrows=isNativeLoaded,getCaptureImgPath\n");
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    EXPECT_FALSE(bridge->HaveNativeAd());
    EXPECT_TRUE(harness_.logs().contains("host call isNativeLoaded threw"));
    EXPECT_EQ(bridge->GetCaptureImgPath(), "");
    EXPECT_TRUE(harness_.logs().contains("host call getCaptureImgPath threw"));
    // JNI allows very few calls while an exception is pending, so this works only if the bridge
    // has cleared the one from the call before.
    EXPECT_TRUE(bridge->HasIconAD());
    EXPECT_FALSE(MainEnv()->ExceptionCheck());
    // A method that throws is still recorded, which shows that it was found and called, unlike a
    // missing one.
    EXPECT_EQ(TakeCalls(), "isNativeLoaded()\ngetCaptureImgPath()\nhasIconAD()\n");
}

TEST_F(HostTest, CreateInstanceReplacesTheBridge) {
    LoadHost("");
    KVDataLevel::createInstance();
    KVDataLevel* first = KVDataLevel::sharedInstance();
    // Called on the first bridge only, so the values checked further down must be the starting
    // values of the second. The pointer first is not used again after the next createInstance. The
    // two bridges are told apart by state, because a new object may get the address of a freed
    // one.
    first->ResetPopAdLimit();
    KVDataLevel::createInstance();
    KVDataLevel* second = KVDataLevel::sharedInstance();
    EXPECT_EQ(second->pop_ad_elapsed(), 200.0f);
    // The flag starts as false although ShowOtherFullAD logs a true check on a new bridge, so it
    // does not stand for the outcome of that check in advance.
    EXPECT_FALSE(second->can_pop_ad_show());
    EXPECT_EQ(KVDataLevel::sharedInstance(), second);
}

// Month, day and time are padded to two digits but the year is not padded to four. So 5 March
// 2024, 09:08:07 gives 14 characters, while the year 999 gives 13: "999", "0101", "000000". Code
// that cuts the text at fixed positions can rely on it only from the year 1000 up to 9999.
TEST_F(HostTest, LocalTimeIsYearThenTwoDigitFields) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* text;
    } cases[] = {
        {2024, 3, 5, 9, 8, 7, "20240305090807"},
        {1999, 12, 31, 23, 59, 59, "19991231235959"},
        {999, 1, 1, 0, 0, 0, "9990101000000"},
    };
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    for (const Case& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 2024 and March are stored as 124
        // and 2. The year 999 becomes -901, which the bridge has to turn back into 999.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        // The time comes from the harness clock, so the expected text does not depend on the
        // machine's time or time zone.
        harness_.clock().setLocalTime(t);
        EXPECT_EQ(bridge->GetCurTime(), c.text);
    }
}
