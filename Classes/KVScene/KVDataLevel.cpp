/*
 * Passes the game's requests to static methods of the host activity: advertisements, rewarded
 * video, sharing, vibration, level statistics and the photo path. Requests go through CallHost,
 * and a yes/no question counts a missing or throwing method as no. Shared state decides what is
 * sent: ads_enabled_ gates several ad calls, and the time gathered by Tick spaces the paced
 * full-screen ads. PlayVideoAD stores the callbacks that HandleVideoCompleteFunc later runs, so a
 * video's completion must be reported through that method.
 */
#include "KVScene/KVDataLevel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "KVScene/KVHostActivity.h"
#include "KVScene/KVPhotoPath.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/java/Java.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

KVDataLevel* KVDataLevel::_currInstance = nullptr;

namespace {

const char* Found(bool found) { return found ? "true" : "false"; }

// One host call, looked up anew. A throw is logged here and answers as a missing
// method would: the engine already cleared it, so the next call is legal.
template <typename R, typename... Args>
engine::java::CallResult<R> CallHost(const char* method, const char* sig, const Args&... args) {
    // The signature text must agree with R and the argument types, and the method name with the
    // host's exact spelling, since the lookup goes by both.
    engine::java::CallResult<R> r =
        engine::java::callStatic<R>(kHostActivityClassPath, method, sig, args...);
    if (r.threw) engine::logError("host call %s threw", method);
    return r;
}

// The value counts only when the method exists and returned normally.
bool Answer(const engine::java::CallResult<bool>& r) { return r.found && !r.threw && r.value; }

// Truncation toward zero; values an int cannot hold are clamped (NaN gives 0) rather
// than left to an undefined conversion.
int ToHostInt(float v) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast.
    if (std::isnan(v)) return 0;
    // INT_MAX itself has no exact float form. 2147483648 has one and is the first value too large,
    // hence >= here.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// Control characters of an untrusted path are shown escaped, so a log line stays one line.
std::string Printable(const std::string& s) {
    std::string out;
    // Read as unsigned, so bytes of 0x80 and above, such as those of UTF-8 text, are not taken for
    // control characters. A line feed comes out as \x0A.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            out += engine::format("\\x%02X", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

// Measured against the fixed 640x960 editor screen, whatever editor size FitResolution holds;
// without a view nothing is scaled.
engine::Vec2 KVHostResolutionScale() {
    engine::View* view = engine::Director::getInstance()->view();
    if (!view) return engine::Vec2(1.0f, 1.0f);
    engine::Size design = view->designResolutionSize();
    return engine::Vec2(design.width / 640.0f, design.height / 960.0f);
}

// ---- lifetime ----

KVDataLevel::KVDataLevel() {
    // Has to come before the assignment below, because it sets the elapsed time to 0.
    ResetPopAdLimit();
    // The first paced full-screen ad after start is allowed at once.
    pop_ad_elapsed_ = 200.0f;
}

// Replaces an existing instance, so pointers to the old one must not be kept across this call. The
// natives are registered once the new instance is in place.
void KVDataLevel::createInstance() {
    deleteInstance();
    _currInstance = new KVDataLevel();
    RegisterNatives();
}

KVDataLevel* KVDataLevel::sharedInstance() {
    if (!_currInstance) createInstance();
    return _currInstance;
}

void KVDataLevel::deleteInstance() {
    KVDataLevel* instance = _currInstance;
    // Cleared before the release, so code running during the destruction does not get the dying
    // instance.
    _currInstance = nullptr;
    if (instance) instance->release();
}

// ---- host services ----

void KVDataLevel::GamePause() { CallHost<void>("gamePause", "()V"); }

void KVDataLevel::GameAgain() { CallHost<void>("gameAgain", "()V"); }

void KVDataLevel::ExitAD() {
    engine::log("------KVDataLevel::ExitAD()");
    auto r = CallHost<void>("ExitAD", "()V");
    engine::log("------ExitAD isHaved = %s", Found(r.found));
}

void KVDataLevel::FlushCapturePicture(const char* path) {
    // The method name is spelled as the host is asked for it; correcting the spelling on this side
    // alone would make the lookup miss.
    auto r = CallHost<void>("flushCameraEnviroment", "(Ljava/lang/String;)V", path);
    engine::log("FlushCapturePicture isHaved = %s", Found(r.found));
    engine::log("FlushCapturePicture isHaved = %s, end", Found(r.found));
}

void KVDataLevel::RunVibrator(long a, long b, long c, long d, int e) {
    // J in the signature is Java's 64-bit long, while a C++ long has 32 bits on 32-bit Android, so
    // each value is widened explicitly.
    auto r = CallHost<void>("RunVibrator", "(JJJJI)V", static_cast<int64_t>(a), static_cast<int64_t>(b),
                            static_cast<int64_t>(c), static_cast<int64_t>(d), static_cast<int32_t>(e));
    engine::log("RunVibrator isHaved = %s", Found(r.found));
}

bool KVDataLevel::HasMore() {
    auto r = CallHost<bool>("hasMore", "()Z");
    engine::log("---HasMore isHaved = %s", Found(r.found));
    return Answer(r);
}

void KVDataLevel::More() {
    engine::log("OrvJni::share()");
    CallHost<void>("More", "()V");
}

void KVDataLevel::Share() { CallHost<void>("share", "()V"); }

void KVDataLevel::Comment() { CallHost<void>("comment", "()V"); }

void KVDataLevel::ShareToEmail(const char* path) { CallHost<void>("sendEmail", "(Ljava/lang/String;)V", path); }

// Returns an empty string when the host has no such method, throws, gives no path or gives one
// that the check refuses; callers must treat empty as no photo.
std::string KVDataLevel::GetCaptureImgPath() {
    auto r = CallHost<std::string>("getCaptureImgPath", "()Ljava/lang/String;");
    if (!r.found || r.threw || r.value.empty()) return "";
    // The game writes the photo there, so the path is checked against the album
    // folder the host names. A host without that method is held to the other checks.
    auto named = CallHost<std::string>("getAlbumPath", "()Ljava/lang/String;");
    // No value means that the host named no folder. An empty answer is still passed on as a value,
    // so the check can tell the two apart.
    std::optional<std::string> album;
    if (named.found && !named.threw) {
        album = named.value;
    } else {
        engine::log("GetCaptureImgPath: the host names no album folder");
    }
    std::string reason;
    if (!KVCheckPhotoPath(r.value, album, &reason)) {
        engine::logError("GetCaptureImgPath: photo path \"%s\" refused: %s", Printable(r.value).c_str(),
                         reason.c_str());
        return "";
    }
    return r.value;
}

void KVDataLevel::InitGameScreenSize(const engine::Size& size) {
    // The host takes whole numbers, so a design height of 1137.8 is sent as 1137.
    auto r = CallHost<void>("setGameScreenSize", "(II)V", ToHostInt(size.width), ToHostInt(size.height));
    engine::log("---InitGameScreenSize isHaved = %s", Found(r.found));
}

void KVDataLevel::CensusLevelStart(const std::string& s) {
    auto r = CallHost<void>("censusLevelStart", "(Ljava/lang/String;)V", s);
    engine::log("---CensusLevelStart isHaved = %s", Found(r.found));
}

void KVDataLevel::CensusLevelFinish(const std::string& s) {
    auto r = CallHost<void>("censusLevelFinish", "(Ljava/lang/String;)V", s);
    engine::log("---CensusLevelFinish isHaved = %s", Found(r.found));
}

void KVDataLevel::CensusLevelFaild(const std::string& s) {
    auto r = CallHost<void>("censusLevelFaild", "(Ljava/lang/String;)V", s);
    engine::log("---CensusLevelFaild isHaved = %s", Found(r.found));
}

void KVDataLevel::CensusEventTimes(const std::string& s) {
    auto r = CallHost<void>("censusEventTimes", "(Ljava/lang/String;)V", s);
    engine::log("---CensusEventTimes isHaved = %s", Found(r.found));
}

std::string KVDataLevel::GetCurTime() {
    std::tm t = engine::Clock::localTime();
    char buffer[32] = {0};
    // tm_year counts from 1900 and tm_mon from 0. The fields after the year are padded to two
    // digits, so 9:07:02 ends the text with 090702 and texts with four-digit years sort by time.
    std::snprintf(buffer, sizeof(buffer), "%d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return engine::format("%s", buffer);
}

// ---- advertisements ----

bool KVDataLevel::HasBannerAD() {
    auto r = CallHost<bool>("hasBannerAD", "()Z");
    engine::log("---HasBannerAD isHaved = %s", Found(r.found));
    return Answer(r);
}

void KVDataLevel::ShowBannerAD() {
    if (!ads_enabled_) return;
    CallHost<void>("showBannerAD", "()V");
}

// Not gated by ads_enabled_: CancelAllAd clears the flag first and still needs this call to go
// through.
void KVDataLevel::HideBannerAD() { CallHost<void>("hideBannerAD", "()V"); }

void KVDataLevel::ShowHomePageFullAD() {
    auto r = CallHost<void>("showHomePageFullAD", "()V");
    engine::log("----------ShowHomePageFullAD isHaved = %s", Found(r.found));
}

// foundLine is a format text and must hold exactly one %s. The flag is tested before the limiter,
// so disabled ads leave can_pop_ad_show_ as it was.
void KVDataLevel::PacedFullAD(const char* method, const char* foundLine) {
    if (!ads_enabled_) return;
    if (!CheckPopAdShow()) return;
    auto r = CallHost<void>(method, "()V");
    engine::log(foundLine, Found(r.found));
    // The wait starts again even if the host lacks the method or it threw.
    ResetPopAdLimit();
}

void KVDataLevel::ShowOtherFullAD() { PacedFullAD("showOtherFullAD", "----ShowOtherFullAD isHaved = %s"); }

void KVDataLevel::ShowSelfFullAD() { PacedFullAD("showSelfFullAD", "----ShowSelfFullAD isHaved = %s"); }

// Does not ask the limiter but restarts it, so a paced ad is held back for the next 60 s as well.
void KVDataLevel::ShowPopAD() {
    auto r = CallHost<void>("showPopAD", "()V");
    engine::log("ShowPopAD isHaved = %s", Found(r.found));
    ResetPopAdLimit();
}

void KVDataLevel::ShowPopADBegin(bool) {
    auto r = CallHost<void>("showSuccessAdBegin", "()V");
    engine::log("---ShowPopADBegin isHaved = %s", Found(r.found));
}

void KVDataLevel::ShowPopADEnd(bool) {
    auto r = CallHost<void>("showSuccessAdEnd", "()V");
    engine::log("---ShowPopADEnd isHaved = %s", Found(r.found));
}

bool KVDataLevel::HasIconAD() {
    auto r = CallHost<bool>("hasIconAD", "()Z");
    engine::log("---HasIconAD isHaved = %s", Found(r.found));
    return Answer(r);
}

// Takes a rectangle in design coordinates and enlarges the caller's own copy about its centre;
// passing the same one again enlarges it again. At 720x960, k is 1.125: origin (100, 200) with
// size 200x80 has its centre at (200, 240) and becomes (87.5, 195) with 225x90. A view scale of
// 1.5 then sends 131, 292, 337, 135.
void KVDataLevel::ShowOnHost(engine::Rect& r, const char* method, const char* label) {
    engine::Vec2 s = KVHostResolutionScale();
    // One factor for both axes keeps the rectangle's proportions; the larger one is taken.
    float k = std::max(s.x, s.y);
    float cx = r.origin.x + r.size.width * 0.5f;
    float cy = r.origin.y + r.size.height * 0.5f;
    r.size.width *= k;
    r.size.height *= k;
    r.origin.x = cx - r.size.width * 0.5f;
    r.origin.y = cy - r.size.height * 0.5f;

    // The view's scale goes into a copy, so the caller gets back design coordinates and not screen
    // pixels.
    engine::Rect real = r;
    if (engine::View* view = engine::Director::getInstance()->view()) {
        real.origin.x *= view->scaleX();
        real.size.width *= view->scaleX();
        real.origin.y *= view->scaleY();
        real.size.height *= view->scaleY();
    }
    auto res = CallHost<void>(method, "(IIII)V", ToHostInt(real.origin.x), ToHostInt(real.origin.y),
                              ToHostInt(real.size.width), ToHostInt(real.size.height));
    engine::log("--------%s isHaved = %s", label, Found(res.found));
    if (!res.found) return;
    engine::log("--------%s--real_rect-- x = %g", label, real.origin.x);
    engine::log("--------%s--real_rect-- y = %g", label, real.origin.y);
    engine::log("--------%s--real_rect-- w = %g", label, real.size.width);
    engine::log("--------%s--real_rect-- h = %g", label, real.size.height);
}

void KVDataLevel::ShowIconAD(engine::Rect& r) {
    // Without an icon ad the rectangle stays unchanged, as ShowOnHost is not reached.
    if (!HasIconAD()) return;
    ShowOnHost(r, "showIconAD", "ShowIconAD");
}

void KVDataLevel::HideIconAD() {
    auto r = CallHost<void>("hideIconAD", "()V");
    engine::log("HideIconAD isHaved = %s", Found(r.found));
}

void KVDataLevel::ClickIconAd() {
    if (!HasIconAD()) return;
    auto r = CallHost<void>("iconAdClick", "()V");
    engine::log("---ClickIconAd isHaved = %s", Found(r.found));
}

bool KVDataLevel::IsNativeWithBanner() {
    auto r = CallHost<bool>("isNativeWithBanner", "()Z");
    engine::log("----IsNativeWithBanner isHaved = %s", Found(r.found));
    return Answer(r);
}

bool KVDataLevel::IsNativeWithPop() {
    auto r = CallHost<bool>("isNativeWithPop", "()Z");
    engine::log("----IsNativeWithPop isHaved = %s", Found(r.found));
    return Answer(r);
}

bool KVDataLevel::HaveNativeAd() {
    // Answers no without asking the host, so callers need no check of their own for disabled ads.
    if (!ads_enabled_) return false;
    auto r = CallHost<bool>("isNativeLoaded", "()Z");
    engine::log("----HaveNativeAd isHaved = %s", Found(r.found));
    return Answer(r);
}

void KVDataLevel::ShowNativeAd(engine::Rect& r) {
    if (!ads_enabled_) return;
    ShowOnHost(r, "showNativeAd", "ShowNativeAd");
}

// Unlike ShowNativeAd, sends the rectangle without enlarging it or applying the view's scale, so
// the caller must pass it in the host's coordinates.
void KVDataLevel::ShowNativeAdForMiniGame(const engine::Rect& r) {
    if (!ads_enabled_) return;
    auto res = CallHost<void>("showNativeAdForMiniGame", "(IIII)V", ToHostInt(r.origin.x), ToHostInt(r.origin.y),
                              ToHostInt(r.size.width), ToHostInt(r.size.height));
    engine::log("---ShowNativeAdForMiniGame isHaved = %s", Found(res.found));
}

void KVDataLevel::HideNativeAd() {
    auto r = CallHost<void>("hideNativeAd", "()V");
    engine::log("---HideNativeAd isHaved = %s", Found(r.found));
    // The banner comes back whenever a native ad is hidden, unless ads are disabled.
    ShowBannerAD();
}

void KVDataLevel::CancelAllAd() {
    // Must be first: HideNativeAd ends by showing the banner, which would undo the HideBannerAD
    // call if the flag were still set.
    ads_enabled_ = false;
    HideBannerAD();
    HideNativeAd();
}

// ---- rewarded video ----

bool KVDataLevel::CanPlayVideo() {
    auto r = CallHost<bool>("canPlayVideo", "()Z");
    engine::log("---CanPlayVideo isHaved = %s", Found(r.found));
    return Answer(r);
}

void KVDataLevel::PlayVideoAD(Callback onComplete, Callback second) {
    // Both callbacks are stored before the host is called, so a completion reported during that
    // call finds them. They replace those of an earlier request and stay stored if the host has no
    // such method.
    video_complete_func_ = std::move(onComplete);
    video_second_func_ = std::move(second);
    auto r = CallHost<void>("playVideoAD", "()V");
    engine::log("---playVideoAD isHaved = %s", Found(r.found));
}

// Each stored callback runs at most once; a second report without a new PlayVideoAD is only
// logged.
void KVDataLevel::HandleVideoCompleteFunc() {
    bool have = static_cast<bool>(video_complete_func_);
    engine::log("----HandleVideoCompleteFunc Have  = %s", Found(have));
    if (!have) return;
    // Moved out first: the callback may ask for the next video (which must keep its
    // own callback) or even replace this bridge.
    Callback run = std::move(video_complete_func_);
    // A moved-from function has an unspecified state, so it is emptied explicitly. Doing this
    // after run() would wipe a callback stored by a nested PlayVideoAD, or touch a deleted
    // instance.
    video_complete_func_ = nullptr;
    run();
}

// ---- pop-ad limiter ----

void KVDataLevel::Tick(float dt) {
    pop_ad_elapsed_ += dt;
    // Keeps the sum from growing without end. Both 180 and 200 are past the 60 s limit, so the
    // limiter's answer does not change.
    if (pop_ad_elapsed_ > 180.0f) pop_ad_elapsed_ = 200.0f;
}

bool KVDataLevel::CheckPopAdShow() {
    // The comparison is strict: exactly 60 s is still refused. The answer is worked out anew on
    // each call and does not restart the wait; PacedFullAD does that after its host call.
    can_pop_ad_show_ = pop_ad_elapsed_ > 60.0f;
    engine::log("---CheckPopAdShow  = %s", Found(can_pop_ad_show_));
    return can_pop_ad_show_;
}

void KVDataLevel::ResetPopAdLimit() {
    can_pop_ad_show_ = false;
    pop_ad_elapsed_ = 0.0f;
    pop_ad_limit_num_ = 0;
}

void KVDataLevel::RecordPopAdCall() {
    // The count is for the log and does not enter CheckPopAdShow, which goes by time alone;
    // ResetPopAdLimit sets it back to 0.
    ++pop_ad_limit_num_;
    engine::log("----RecordPopAdCall pop_ad_limit_num_ = %d", pop_ad_limit_num_);
}
