#pragma once
#include <vector>

#include "Minigames/MiniBaseLayer.h"
#include "engine/math/Math.h"

namespace engine {
class Event;
class NineSlice;
class Sprite;
class Touch;
namespace ui {
class TextAtlas;
}
}  // namespace engine
class Fish;

// Fishing, game 2: a rope swings under the boat, a tap casts the hook and a caught fish pays
// coins or moves the 120-second clock. _step: 0 countdown, 1 ready, 2 hook out,
// MINI_STEP_OVER after the game-over panel.
class MiniFishingScene : public MiniBaseLayer {
public:
    static MiniFishingScene* create();
    static engine::Scene* createScene();

    MiniFishingScene();
    ~MiniFishingScene() override;
    bool init() override;

    void createUI();
    void startGame();
    // Every frame: the rope follows the hook, the edge stop, the catch and the clean-up.
    void tick(float elapsed);
    // The one-second clock.
    void cunDownTick(float elapsed);
    // One wave of fish, every 2 s.
    void createWaveFish(float elapsed);
    // Always taken; casts when the rope is ready, wherever the touch is.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void removePoolFish(Fish* fish);
    void removeFish(Fish* fish);
    void onFishFinishAction(Fish* fish);
    void onAddCoinCallback(engine::Node* node);
    void onAddTimeCallback(engine::Node* node, int seconds);
    void onSubTimeCallback(engine::Node* node, int seconds);

    void refresh() override;
    void restartGame() override;
    void pauseMiniGame() override;
    void resumeMiniGame() override;

    int time() const { return _time; }
    int step() const { return _step; }
    int waveCount() const { return _waveCount; }
    int ropeSoundId() const { return _ropeSoundId; }
    engine::NineSlice* rope() const { return _rope; }
    engine::Sprite* hook() const { return _hook; }
    const engine::Vec2& ropeOrigin() const { return _ropeOrigin; }
    const engine::Vec2& boatLanding() const { return _boatLanding; }
    // The fish hanging on the hook, null if none.
    Fish* hookedFish() const;
    // The swimming fish, oldest first.
    std::vector<Fish*> fishes() const;
    // Where the hook's tip is now, in layer coordinates.
    engine::Vec2 hookTip() const;

private:
    void preLoadResource();
    void unloadResource() {}
    void showCountdownStep();
    void advanceCountdown();
    void restartRopeSound(bool logged);
    void stopRopeSound();
    void endHookReturn();
    void onHookBackEmpty();
    void onHookBackFromEdge();
    void onHookBack();
    void catchFish(Fish* fish);
    void flyClock(const engine::Vec2& at, const char* frame, int seconds, bool bonus);

    engine::ui::TextAtlas* _labelTime = nullptr;
    engine::ui::TextAtlas* _labelCoin = nullptr;
    int _time = 0;
    int _countdownStep = 0;
    engine::Sprite* _boat = nullptr;
    engine::NineSlice* _rope = nullptr;  // its content width is its visible length
    engine::Sprite* _hook = nullptr;     // a child of the rope
    engine::Vec2 _ropeOrigin;
    engine::Vec2 _boatLanding;
    int _waveCount = 0;
    int _ropeSoundId = -1;
    float _lastFishY = 0;
    float _lastFishHalfHeight = 0;
};
