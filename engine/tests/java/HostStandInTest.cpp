/*
 * Calls the static Java methods of the host activity class through the bridge and checks their
 * answers, the exceptions they throw and the text file in which the class records its calls. Each
 * test first writes a config and passes it with the record path to configure(), then makes its
 * calls and compares the whole record, so order and extra calls count too. The last test goes the
 * other way: Java calls a native function on a thread of its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestVm.h"
#include "engine/java/Java.h"

using namespace engine;

namespace {

// Written with slashes, the form JNI uses for class names.
const char* const kHost = "velmora/host/HostActivity";

// Owns a new directory for the life of the object and removes it with its contents. Keep it a
// single object, since a copy would remove the same directory again.
struct TempDir {
    TempDir() {
        // A writable array, because mkdtemp puts the chosen name into it.
        char name[] = "/tmp/host-standin-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

// Gives an empty string when the file cannot be opened, so a record that was never written shows
// up as a plain mismatch.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HostStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a VM.
        ASSERT_TRUE(java::attach(testVm(), kHost));
        // The out directory is not created on this side, so the host has to make it before it can
        // write.
        record = dir.path + "/out/host.txt";
        config = dir.path + "/host.cfg";
    }
    void TearDown() override { java::detach(); }

    // Writes the config before the call that passes its path. The three arguments are the record
    // file, the config file and the directory for photos. The assertion leaves only this helper,
    // and the test itself goes on.
    void configure(const std::string& text) {
        std::ofstream(config) << text;
        auto r = java::callStatic<void>(kHost, "configure", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                        record, config, dir.path + "/writable");
        ASSERT_TRUE(r.found);
    }

    // Lives longer than TearDown, so the files are still there while the bridge detaches.
    TempDir dir;
    std::string record;
    std::string config;
};

}  // namespace

TEST_F(HostStandIn, EveryHostMethodIsThereRecordsItsCallAndAnswersFromTheConfig) {
    // Covers a comment line, a key with and without spaces around the sign, and the name of a
    // method that is to throw. Methods without a key answer false.
    configure("# answers\nhasIconAD=true\ncanPlayVideo = true\nthrows=isNativeLoaded\n");

    // Each host method with its signature, what the stand-in records, and its answer.
    struct Entry {
        const char* name;
        // Also selects the branch in the loop below.
        const char* sig;
        // The text expected in the record: strings in quotes, numbers in decimal, accented letters
        // as UTF-8 bytes.
        const char* line;
        bool answer;
    } entries[] = {
        {"gamePause", "()V", "gamePause()", false},
        {"gameAgain", "()V", "gameAgain()", false},
        {"ExitAD", "()V", "ExitAD()", false},
        {"flushCameraEnviroment", "(Ljava/lang/String;)V", "flushCameraEnviroment(\"/p/\xC3\xA9.png\")", false},
        {"RunVibrator", "(JJJJI)V", "RunVibrator(1, 2, 3, 4099999999, 5)", false},
        {"hasMore", "()Z", "hasMore()", false},
        {"More", "()V", "More()", false},
        {"share", "()V", "share()", false},
        {"comment", "()V", "comment()", false},
        {"sendEmail", "(Ljava/lang/String;)V", "sendEmail(\"/p/\xC3\xA9.png\")", false},
        {"setGameScreenSize", "(II)V", "setGameScreenSize(640, 1136)", false},
        {"censusLevelStart", "(Ljava/lang/String;)V", "censusLevelStart(\"/p/\xC3\xA9.png\")", false},
        {"censusLevelFinish", "(Ljava/lang/String;)V", "censusLevelFinish(\"/p/\xC3\xA9.png\")", false},
        {"censusLevelFaild", "(Ljava/lang/String;)V", "censusLevelFaild(\"/p/\xC3\xA9.png\")", false},
        {"censusEventTimes", "(Ljava/lang/String;)V", "censusEventTimes(\"/p/\xC3\xA9.png\")", false},
        {"hasBannerAD", "()Z", "hasBannerAD()", false},
        {"showBannerAD", "()V", "showBannerAD()", false},
        {"hideBannerAD", "()V", "hideBannerAD()", false},
        {"showHomePageFullAD", "()V", "showHomePageFullAD()", false},
        {"showOtherFullAD", "()V", "showOtherFullAD()", false},
        {"showSelfFullAD", "()V", "showSelfFullAD()", false},
        {"showPopAD", "()V", "showPopAD()", false},
        {"showSuccessAdBegin", "()V", "showSuccessAdBegin()", false},
        {"showSuccessAdEnd", "()V", "showSuccessAdEnd()", false},
        {"hasIconAD", "()Z", "hasIconAD()", true},
        {"showIconAD", "(IIII)V", "showIconAD(10, -3, 200, 100)", false},
        {"hideIconAD", "()V", "hideIconAD()", false},
        {"iconAdClick", "()V", "iconAdClick()", false},
        {"isNativeWithBanner", "()Z", "isNativeWithBanner()", false},
        {"isNativeWithPop", "()Z", "isNativeWithPop()", false},
        {"isNativeLoaded", "()Z", "isNativeLoaded()", false},
        {"showNativeAd", "(IIII)V", "showNativeAd(10, -3, 200, 100)", false},
        {"showNativeAdForMiniGame", "(IIII)V", "showNativeAdForMiniGame(10, -3, 200, 100)", false},
        {"hideNativeAd", "()V", "hideNativeAd()", false},
        {"canPlayVideo", "()Z", "canPlayVideo()", true},
        {"playVideoAD", "()V", "playVideoAD()", false},
    };
    // Built in call order next to the calls, then compared with the file in one go.
    std::string expected;
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        std::string sig = e.sig;
        bool found = false;
        bool threw = false;
        bool answer = false;
        // The bridge derives the Java argument types from the C++ ones, so each signature form
        // needs a call with fitting arguments. A form without a branch would leave found false and
        // fail the check below.
        if (sig == "()V") {
            auto r = java::callStatic<void>(kHost, e.name, sig);
            found = r.found;
            threw = r.threw;
        } else if (sig == "()Z") {
            auto r = java::callStatic<bool>(kHost, e.name, sig);
            found = r.found;
            threw = r.threw;
            // For a method that throws, the value stays false; the isNativeLoaded row depends on
            // this.
            answer = r.value;
        } else if (sig == "(Ljava/lang/String;)V") {
            auto r = java::callStatic<void>(kHost, e.name, sig, "/p/\xC3\xA9.png");
            found = r.found;
            threw = r.threw;
        } else if (sig == "(IIII)V") {
            auto r = java::callStatic<void>(kHost, e.name, sig, 10, -3, 200, 100);
            found = r.found;
            threw = r.threw;
        } else if (sig == "(II)V") {
            auto r = java::callStatic<void>(kHost, e.name, sig, 640, 1136);
            found = r.found;
            threw = r.threw;
        } else if (sig == "(JJJJI)V") {
            // J parameters need 64-bit arguments, hence the casts. 4099999999 is above 2147483647,
            // the largest 32-bit int, so a value cut down on the way would show in the record.
            auto r = java::callStatic<void>(kHost, e.name, sig, int64_t(1), int64_t(2), int64_t(3),
                                            int64_t(4099999999), 5);
            found = r.found;
            threw = r.threw;
        }
        EXPECT_TRUE(found);
        // Just the method named under throws may throw. Its line is still expected below, so the
        // host records a call before it throws.
        EXPECT_EQ(threw, std::string(e.name) == "isNativeLoaded");
        EXPECT_EQ(answer, e.answer);
        expected += std::string(e.line) + "\n";
    }

    // With no key for it in the config, the host makes up a path in the writable directory and
    // counts up with each call.
    auto photo1 = java::callStatic<std::string>(kHost, "getCaptureImgPath", "()Ljava/lang/String;");
    auto photo2 = java::callStatic<std::string>(kHost, "getCaptureImgPath", "()Ljava/lang/String;");
    EXPECT_EQ(photo1.value, dir.path + "/writable/photos/photo-1.png");
    EXPECT_EQ(photo2.value, dir.path + "/writable/photos/photo-2.png");
    expected += "getCaptureImgPath()\ngetCaptureImgPath()\n";
    // The configure call is not part of the expected text, so the host must not record it.
    EXPECT_EQ(readFile(record), expected);
}

TEST_F(HostStandIn, ConfiguredPhotoPathIsGivenAsIs) {
    // With the key present in the config, the host returns its text in place of a numbered photo
    // path.
    configure("getCaptureImgPath=\n");
    EXPECT_EQ(java::callStatic<std::string>(kHost, "getCaptureImgPath", "()Ljava/lang/String;").value, "");
}

namespace {

// Atomic because the native runs on a thread that Java starts.
std::atomic<int> g_videoCalls{0};
std::thread::id g_videoThread;

void JNICALL watchVideoComplete(JNIEnv*, jclass) {
    // Stored before the counter goes up, so whoever sees the new count also sees the thread id
    // that belongs to it.
    g_videoThread = std::this_thread::get_id();
    ++g_videoCalls;
}

}  // namespace

TEST_F(HostStandIn, VideoCompleteCallsTheNativeFromAHostThreadOnlyWhenAsked) {
    configure("canPlayVideo=true\n");
    jclass host = java::findClass(kHost);
    // Bindings last as long as the class is loaded, so one made earlier in the process would hide
    // the unbound case tested below.
    mainEnv()->UnregisterNatives(host);  // as a fresh process has it
    // No Java method is on the stack here whose return would release the reference.
    mainEnv()->DeleteLocalRef(host);
    int before = g_videoCalls.load();
    java::callStatic<void>(kHost, "playVideoAD", "()V");
    // Playing a video does not report completion by itself; it takes the simulate call.
    EXPECT_EQ(g_videoCalls.load(), before);

    // Not bound yet: the stand-in survives the missing native.
    auto unbound = java::callStatic<void>(kHost, "simulate", "(Ljava/lang/String;)V", "video-complete");
    EXPECT_TRUE(unbound.found);
    // Calling an unbound native raises a link error in Java. The host has to catch it on its side,
    // so the bridge sees a normal return.
    EXPECT_FALSE(unbound.threw);
    EXPECT_EQ(g_videoCalls.load(), before);

    // Name and signature must match the native method declared in the Java class, or the VM
    // refuses to bind it.
    ASSERT_TRUE(java::registerNatives(kHost, {{"watchVideoComplete", "()V",
                                               reinterpret_cast<void*>(watchVideoComplete)}}));
    auto r = java::callStatic<void>(kHost, "simulate", "(Ljava/lang/String;)V", "video-complete");
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.threw);
    EXPECT_EQ(g_videoCalls.load(), before + 1) << "joined before simulate returns";
    // Completion has to arrive on another thread than the caller's, as it would from a real host.
    EXPECT_NE(g_videoThread, std::this_thread::get_id());
    // Both simulate calls are recorded, including the one that found no native.
    EXPECT_EQ(readFile(record),
              "playVideoAD()\nsimulate(\"video-complete\")\nsimulate(\"video-complete\")\n");
}
