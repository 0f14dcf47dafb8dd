/*
 * Serves the minigames with shared helpers: sound, frame animations, time text, coordinates,
 * advertising calls and the way back out of a game. Sounds are looked up by id in one table and
 * stay silent unless the sound hook allows them. The advertising calls and state queries pass
 * through optional hooks held by the single instance, and an unset hook means no action or the
 * answer false. returnGameMainScene ends a game: it releases the shared resources, reports the
 * result once and pops the scene.
 */
#include "Minigames/MiniGTools.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/anim/ArmatureData.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/Widget.h"

namespace {
_MusicEffect Row(const char* stem, int isMusic) {
    const std::string base = std::string("Minigames/Sound/") + stem;
    return _MusicEffect{base + ".mp3", base + ".ogg", isMusic};
}
}  // namespace

// A row's position is its sound id, since playEffect and playBgMusic index the table directly.
// Inserting or moving a row shifts the ids after it. The number marks music, which
// preloadAllEffect alone reads.
const _MusicEffect musicDatas[kMiniSoundCount] = {
    Row("catmiaomiao", 0),  Row("coin1", 0),  Row("coin2", 0),  Row("decreasetime", 0), Row("increasetime", 0),
    Row("escape", 0),       Row("hit1", 0),   Row("hit2", 0),   Row("hit3", 0),         Row("hit4", 0),
    Row("hitmouse", 0),     Row("rope", 1),   Row("button", 0), Row("321", 0),          Row("go", 0),
    Row("damage", 0),       Row("junk", 0),   Row("catbg", 1),  Row("fishbg", 1),       Row("mousebg", 1),
    Row("gamewin", 1),      Row("gameover", 1),
};

MiniGTools* MiniGTools::getInstance() {
    static MiniGTools* tools = new MiniGTools();  // lives to the end of the process
    return tools;
}

// Returns the handle that stopEffect needs, or 0 when sound is off. The id is not checked and must
// be below kMiniSoundCount.
int MiniGTools::playEffect(int id, bool loop) {
    if (!getInstance()->isSoundEnabled()) return 0;
    const _MusicEffect row = musicDatas[id];
    const int handle = engine::AudioEngine::playEffect(row.oggPath, loop, 1.0f, 0.0f, 1.0f);
    engine::log("GTools::playEffect SoundId=%d  , key=%d", handle, id);
    return handle;
}

void MiniGTools::stopEffect(int handle) { engine::AudioEngine::stopEffect(handle); }

void MiniGTools::playBgMusic(int id, bool loop) {
    if (!getInstance()->isSoundEnabled()) return;
    const _MusicEffect row = musicDatas[id];
    // The old track stops before the new one starts. With sound off the method has already
    // returned, so a running track is left alone.
    engine::AudioEngine::stopMusic(false);
    engine::AudioEngine::playMusic(row.oggPath, loop);
}

void MiniGTools::preloadAllEffect() {
    for (const _MusicEffect& row : musicDatas) {
        if (row.isMusic != 0) {
            engine::AudioEngine::preloadMusic(row.oggPath);
        } else {
            engine::AudioEngine::preloadEffect(row.oggPath);
        }
    }
}

void MiniGTools::stopAllSound() {
    engine::AudioEngine::stopAllEffects();
    engine::AudioEngine::stopMusic(false);
}

// Minutes wrap after an hour and seconds get a leading zero: 125 gives 2:05, 3600 gives 0:00.
std::string MiniGTools::intToTime(int n) {
    const int seconds = n % 60;
    const int minutes = (n / 60) % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%s%d", minutes, seconds <= 9 ? "0" : "", seconds);
    return text;
}

// Numbers start at 01 and count itself is not tried. The first gap ends the search, so with 01 to
// 12 present and 14 after them the animation has 12 frames and lasts 1.2 s.
bool MiniGTools::addAnimation(const std::string& framePrefix, const std::string& animationName, int count) {
    engine::FrameCache* cache = engine::FrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i < count; ++i) {
        char name[512];
        std::snprintf(name, sizeof name, "%s%02d.png", framePrefix.c_str(), i);
        engine::SpriteFrame* frame = cache->frame(name);
        if (!frame) break;
        frames.push_back(frame);
    }
    // With no frame found, nothing is stored under the name.
    if (frames.empty()) return false;
    engine::AnimationCache::getInstance()->add(animationName, engine::FrameAnimation::create(frames, 0.1f, 1));
    return true;
}

void MiniGTools::returnGameMainScene(int result) {
    stopAllSound();
    hideBannerAd();

    engine::FrameCache* frames = engine::FrameCache::getInstance();
    frames->removeFromPlist("Minigames/FindCat/FindCatAni.plist");
    engine::ArmatureStore::getInstance()->removeFile("Minigames/FindCat/FindCatAni.json");
    frames->removeFromPlist("Minigames/Fishing/Fishing.plist");
    frames->removeFromPlist("Minigames/HitMouse/hitmouse.plist");
    engine::ArmatureStore::getInstance()->removeFile("Minigames/HitMouse/HitMouseAni.json");

    // The clean-up waits 0.02 s because the scene popped below may still hold its textures, and
    // removeUnused drops only those nobody uses. The timer belongs to this object, not to the
    // scene, so it outlives the pop.
    engine::Director::getInstance()->scheduler()->scheduleOnce(
        static_cast<const void*>(this), "schedule_clear",
        [](float) { engine::TextureCache::getInstance()->removeUnused(); }, 0.02f);

    if (_resultCallback) {
        // The callback is moved out and cleared before it runs, so it fires once and may install a
        // new one without losing it. It runs while the game's scene is still in place.
        std::function<void(int)> callback = std::move(_resultCallback);
        _resultCallback = nullptr;
        callback(result);
    }
    engine::Director::getInstance()->popScene();
}

// In these four queries an unset hook counts as no; without a sound hook the game is therefore
// silent.
bool MiniGTools::isSoundEnabled() const { return _soundEnabledHook && _soundEnabledHook(); }
bool MiniGTools::isNativeAdLoaded() const { return _nativeAdLoadedHook && _nativeAdLoadedHook(); }
bool MiniGTools::isRejectPopAndNative() const { return _rejectPopAndNativeHook && _rejectPopAndNativeHook(); }
bool MiniGTools::isShowRandomPopAvailable() const {
    return _showRandomPopAvailableHook && _showRandomPopAvailableHook();
}

void MiniGTools::showNativeAd(engine::Node* node) const {
    if (_showNativeAdHook) _showNativeAdHook(toWorldRect(node));
}
void MiniGTools::showLoadingNativeAd() const {
    if (_showLoadingNativeAdHook) _showLoadingNativeAdHook();
}
void MiniGTools::hideNativeAd() const {
    if (_hideNativeAdHook) _hideNativeAdHook();
}
void MiniGTools::showNormalPopAd() const {
    if (_showNormalPopAdHook) _showNormalPopAdHook();
}
void MiniGTools::showPop1() const {
    if (_showPop1Hook) _showPop1Hook();
}
void MiniGTools::showPop2() const {
    if (_showPop2Hook) _showPop2Hook();
}
// The two hooks are independent: the confirm call goes out even if the first one is not set.
void MiniGTools::showPop2AndConfirm() const {
    if (_showPop2Hook) _showPop2Hook();
    if (_pop2ConfirmHook) _pop2ConfirmHook();
}
void MiniGTools::showBannerAd() const {
    if (_showBannerAdHook) _showBannerAdHook();
}
void MiniGTools::hideBannerAd() const {
    if (_hideBannerAdHook) _hideBannerAdHook();
}

// Blocks the widget for half a second, so a quick second tap has no effect.
void MiniGTools::delayEnableWidget(engine::ui::Widget* widget) {
    if (!widget) return;
    widget->setEnabled(false);
    // The action lives on the widget, so the call never outlives it.
    widget->runAction(engine::Sequence::create(
        {engine::Delay::create(0.5f), engine::Call::create([widget] { widget->setEnabled(true); })}));
}

// Only the origin is converted to world space; width and height stay in the parent's units. Null
// gives an empty rectangle, and a node without a parent keeps its own box.
engine::Rect MiniGTools::toWorldRect(engine::Node* node) {
    if (!node) return engine::Rect();
    engine::Rect box = node->boundingBox();
    if (engine::Node* parent = node->getParent()) box.origin = parent->convertToWorldSpace(box.origin);
    return box;
}

// Converts through the parent, because a node's position is given in its parent's space. Null
// gives the zero point.
engine::Vec2 MiniGTools::toWorldPoint(engine::Node* node) {
    if (!node) return engine::Vec2();
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
