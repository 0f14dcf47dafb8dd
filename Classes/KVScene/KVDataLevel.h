#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "KVScene/KVPhotoPath.h"
#include "engine/base/Ref.h"
#include "engine/math/Math.h"

// The one way to the host activity: advertisements, the rewarded video, rating,
// sharing, mail, the photo path and the album. Every call looks its host method up
// anew; a missing (or throwing) method is never an error, the call just does nothing
// and a query answers false or "". Main thread only: the host's video report is
// carried over to the main thread before it touches this object.
class KVDataLevel : public engine::Ref {
public:
    using Callback = std::function<void()>;

    // Replaces a live instance (its stored callbacks go with it).
    static void createInstance();
    // Creates the instance first when there is none.
    static KVDataLevel* sharedInstance();
    static void deleteInstance();
    // Declares the exported natives to the Java bridge, for hosts that bind them
    // through the bridge rather than by symbol name; createInstance does it too.
    static void RegisterNatives();

    // ---- host services ----
    void InitPlugin() {}
    void GamePause();
    void GameAgain();
    void ExitAD();
    // The album refresh after a photo was written to path.
    void FlushCapturePicture(const char* path);
    void RunVibrator(long a, long b, long c, long d, int e);
    bool HasMore();
    void More();
    void Share();
    void Comment();
    void ShareToEmail(const char* path);
    void ShareToFacebook() {}
    // The host's path for the next photo, or "" when it gives none or one that is
    // not a picture file inside the album folder it names (refusals are logged).
    std::string GetCaptureImgPath();
    void InitGameScreenSize(const engine::Size& size);
    void CensusLevelStart(const std::string& s);
    void CensusLevelFinish(const std::string& s);
    void CensusLevelFaild(const std::string& s);
    void CensusEventTimes(const std::string& s);
    void CensusEventMap(const std::string&, const std::map<std::string, std::string>&) {}
    void CensusEventValue(const std::string&, const std::map<std::string, std::string>&, int) {}
    // Local time as "%d%02d%02d%02d%02d%02d": year, month, day, hour, minute, second.
    std::string GetCurTime();

    // ---- advertisements ----
    bool HasBannerAD();
    void ShowBannerAD();
    void HideBannerAD();
    void ShowHomePageFullAD();
    // Paced by the pop-ad limiter; the limiter restarts whether or not the host has it.
    void ShowOtherFullAD();
    void ShowSelfFullAD();
    // Never held back, but restarts the limiter.
    void ShowPopAD();
    void ShowPopADBegin(bool);
    void ShowPopADEnd(bool);
    bool HasIconAD();
    // r is scaled about its centre by the resolution scale and left so; the host gets
    // it in screen pixels.
    void ShowIconAD(engine::Rect& r);
    void HideIconAD();
    void ClickIconAd();
    bool IsNativeWithBanner();
    bool IsNativeWithPop();
    bool HaveNativeAd();
    void ShowNativeAd(engine::Rect& r);
    // Design points as given: no scaling of any kind.
    void ShowNativeAdForMiniGame(const engine::Rect& r);
    // Also brings the banner back (while ads are enabled).
    void HideNativeAd();
    // From now on no banner, native or paced full-screen ad is asked for.
    void CancelAllAd();

    // ---- rewarded video ----
    bool CanPlayVideo();
    // Keeps both callbacks (replacing earlier ones) and asks the host to play. Only
    // onComplete is ever run: once, on the main thread, after the host's report.
    void PlayVideoAD(Callback onComplete, Callback second);
    void HandleVideoCompleteFunc();

    // ---- pop-ad limiter ----
    void Tick(float dt);
    bool CheckPopAdShow();
    bool can_pop_ad_show() const { return can_pop_ad_show_; }
    void ResetPopAdLimit();
    void RecordPopAdCall();
    float pop_ad_elapsed() const { return pop_ad_elapsed_; }

    ~KVDataLevel() override = default;

private:
    KVDataLevel();
    void ShowOnHost(engine::Rect& r, const char* method, const char* label);
    void PacedFullAD(const char* method, const char* foundLine);

    Callback video_complete_func_;
    Callback video_second_func_;
    float pop_ad_elapsed_ = 200.0f;
    int pop_ad_limit_num_ = 0;
    bool can_pop_ad_show_ = false;
    bool ads_enabled_ = true;

    static KVDataLevel* _currInstance;
};

// What the bridge reads of the screen for advertisement rectangles: the design size
// over the 640x960 editor size, per axis.
engine::Vec2 KVHostResolutionScale();
