#pragma once
#include <functional>

#include "engine/math/Math.h"

namespace engine {
class Node;
}

// How a mini-game visit ended.
enum : int {
    MINI_RESULT_QUIT = 0,        // the list was closed after a game had been started
    MINI_RESULT_WIN = 1,         // a game was won
    MINI_RESULT_NOT_PLAYED = 2,  // the list was closed with no game started
};

// The mini-games' one way out: the makeover game fills these hooks before every visit and
// sets the result callback. A hook is called only when set.
class MiniGTools {
public:
    static MiniGTools* getInstance();

    // Replaces an earlier one.
    void SetResultCallback(std::function<void(int)> callback) { _resultCallback = std::move(callback); }
    // Stops the sounds, hides the banner, unloads the games' sheets and armatures, reports
    // the result once and uncovers the makeover game.
    void returnGameMainScene(int result);

    bool isSoundEnabled() const { return _soundEnabledHook && _soundEnabledHook(); }
    bool isNativeAdLoaded() const { return _nativeAdLoadedHook && _nativeAdLoadedHook(); }
    void showLoadingNativeAd() const {
        if (_showLoadingNativeAdHook) _showLoadingNativeAdHook();
    }
    void hideNativeAd() const {
        if (_hideNativeAdHook) _hideNativeAdHook();
    }
    void showBannerAd() const {
        if (_showBannerAdHook) _showBannerAdHook();
    }
    void hideBannerAd() const {
        if (_hideBannerAdHook) _hideBannerAdHook();
    }
    void showNormalPopAd() const {
        if (_showNormalPopAdHook) _showNormalPopAdHook();
    }

    std::function<bool()> _soundEnabledHook;
    std::function<bool()> _nativeAdLoadedHook;
    std::function<void(const engine::Rect&)> _showNativeAdHook;
    std::function<void()> _hideNativeAdHook;
    std::function<void()> _showLoadingNativeAdHook;
    std::function<bool()> _popAdLoadedHook;
    std::function<void()> _showPop1Hook;
    std::function<void()> _showPop2Hook;
    std::function<void()> _pop2ConfirmHook;
    std::function<void()> _showNormalPopAdHook;
    std::function<void()> _hidePopAdHook;
    std::function<void()> _showBannerAdHook;
    std::function<void()> _hideBannerAdHook;
    std::function<bool()> _rejectPopAndNativeHook;
    std::function<bool()> _showRandomPopAvailableHook;
    std::function<void(int)> _resultCallback;

private:
    MiniGTools() = default;
};
