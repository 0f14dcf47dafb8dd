#pragma once
#include <functional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

// How a mini-game visit ended. MINI_RESULT_QUIT is not a loss: it means the list was closed
// after some game had been started in the visit; the makeover game treats it like 2.
enum : int {
    MINI_RESULT_QUIT = 0,        // the list was closed after a game had been started
    MINI_RESULT_WIN = 1,         // a game was quit at or above its target score
    MINI_RESULT_NOT_PLAYED = 2,  // the list was closed with no game started
};

// Rows of the mini-games' sound table.
enum EFFECT_MUSIC : int {
    EFFECT_CAT_MEOW = 0,
    EFFECT_COIN1 = 1,
    EFFECT_COIN2 = 2,
    EFFECT_DECREASE_TIME = 3,
    EFFECT_INCREASE_TIME = 4,
    EFFECT_ESCAPE = 5,
    EFFECT_HIT1 = 6,
    EFFECT_HIT2 = 7,
    EFFECT_HIT3 = 8,
    EFFECT_HIT4 = 9,
    EFFECT_HIT_MOUSE = 10,
    EFFECT_ROPE = 11,
    EFFECT_BUTTON = 12,
    EFFECT_COUNTDOWN = 13,
    EFFECT_GO = 14,
    EFFECT_DAMAGE = 15,
    EFFECT_JUNK = 16,
    MUSIC_CAT_BG = 17,
    MUSIC_FISH_BG = 18,
    MUSIC_MOUSE_BG = 19,
    MUSIC_GAME_WIN = 20,
    MUSIC_GAME_OVER = 21,
};
constexpr int kMiniSoundCount = 22;

// One sound: the ogg file is the one played; the mp3 twin is only named. isMusic (1 or 0)
// decides how the row is preloaded, not how it is played.
struct _MusicEffect {
    std::string mp3Path;
    std::string oggPath;
    int isMusic;
};

// Indexed by EFFECT_MUSIC; callers pass enumeration values only.
extern const _MusicEffect musicDatas[kMiniSoundCount];

// The mini-games' one way out: the makeover game fills these hooks before every visit and
// sets the result callback. A hook is called only when set, so with every hook empty the
// module runs silent and without advertisements.
class MiniGTools {
public:
    static MiniGTools* getInstance();

    // Sounds, heard only while the sound hook says so. The handle, 0 when nothing played.
    static int playEffect(int id, bool loop);
    static void stopEffect(int handle);
    // Stops the current music first (without releasing it).
    static void playBgMusic(int id, bool loop);
    static void preloadAllEffect();
    // Every effect and the music; the music is not released.
    static void stopAllSound();

    // "m:ss" of a second count; hours are dropped.
    static std::string intToTime(int seconds);
    // Frames "<prefix>01.png" up to count - 1, as far as they exist, as a one-shot animation of
    // 0.1 s a frame under the name. False when no frame was found (nothing is stored).
    static bool addAnimation(const std::string& framePrefix, const std::string& animationName, int count);

    // Replaces an earlier one.
    void SetResultCallback(std::function<void(int)> callback) { _resultCallback = std::move(callback); }
    // Stops the sounds, hides the banner, unloads the games' sheets and armatures, reports
    // the result once and uncovers the makeover game.
    void returnGameMainScene(int result);

    bool isSoundEnabled() const;
    bool isNativeAdLoaded() const;
    // Shows the native ad over the node's world rectangle.
    void showNativeAd(engine::Node* node) const;
    void showLoadingNativeAd() const;
    void hideNativeAd() const;
    void showNormalPopAd() const;
    void showPop1() const;
    void showPop2() const;
    // The second half, then its confirmation; each half only when its hook is set.
    void showPop2AndConfirm() const;
    void showBannerAd() const;
    void hideBannerAd() const;
    bool isRejectPopAndNative() const;
    bool isShowRandomPopAvailable() const;

    // Disabled at once, enabled again 0.5 s later (an action on the widget).
    static void delayEnableWidget(engine::ui::Widget* widget);
    // The bounding box with its origin in world space; the size as in the parent.
    static engine::Rect toWorldRect(engine::Node* node);
    static engine::Vec2 toWorldPoint(engine::Node* node);

    std::function<bool()> _soundEnabledHook;
    std::function<bool()> _nativeAdLoadedHook;
    std::function<void(const engine::Rect&)> _showNativeAdHook;
    std::function<void()> _hideNativeAdHook;
    std::function<void()> _showLoadingNativeAdHook;
    std::function<bool()> _popAdLoadedHook;  // nothing in the module asks it
    std::function<void()> _showPop1Hook;
    std::function<void()> _showPop2Hook;
    std::function<void()> _pop2ConfirmHook;
    std::function<void()> _showNormalPopAdHook;
    std::function<void()> _hidePopAdHook;  // nothing in the module calls it
    std::function<void()> _showBannerAdHook;
    std::function<void()> _hideBannerAdHook;
    std::function<bool()> _rejectPopAndNativeHook;
    std::function<bool()> _showRandomPopAvailableHook;
    std::function<void(int)> _resultCallback;

private:
    MiniGTools() = default;
};
