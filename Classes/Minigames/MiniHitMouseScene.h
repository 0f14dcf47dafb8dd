#pragma once
#include <vector>

#include "Minigames/MiniBaseLayer.h"
#include "engine/math/Math.h"

namespace engine {
class Armature;
class Event;
class ParticleBatch;
class Touch;
namespace ui {
class TextAtlas;
}
}  // namespace engine
class Mouse;

// Whack-a-mouse, game 0: mice run up four lanes against a 120-second clock; a tap strikes the
// band of its lane. _step: 0 until the countdown's "go", then 2; MINI_STEP_OVER at the end.
class MiniHitMouseScene : public MiniBaseLayer {
public:
    static MiniHitMouseScene* create();
    static engine::Scene* createScene();

    MiniHitMouseScene();
    ~MiniHitMouseScene() override;
    bool init() override;

    void createUI();
    void startGame();
    // The one-second clock and one wave; both ignore the elapsed time.
    void tick(float elapsed);
    void createMouseWave(float elapsed);
    // Always taken; only the x of the touch counts.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // One strike on _hitLane.
    void hitCheck();
    // A mouse reached the top: the clock flies and the mouse goes.
    void onMouseFinishAction(Mouse* mouse);
    void removeMouse(Mouse* mouse);
    void movementCallback(engine::Armature* armature, int eventType, const std::string& movement);

    void refresh() override;
    void restartGame() override;
    void pauseMiniGame() override;
    void resumeMiniGame() override;

    int time() const { return _time; }
    int step() const { return _step; }
    int waveCount() const { return _waveCount; }
    int hitLane() const { return _hitLane; }
    float laneEdge(int i) const { return _laneEdges[i]; }
    float laneCenter(int i) const { return _laneCenters[i]; }
    float bgHeight() const { return _bgHeight; }
    const engine::Rect& hitRect(int lane) const { return _hitRects[lane]; }
    engine::Node* gamePanel() const { return _gamePanel; }
    engine::Armature* hammer() const { return _hammer; }
    std::vector<Mouse*> mice() const;

private:
    void preLoadResource();
    void unloadResource() {}
    void showCountdownStep();
    void advanceCountdown();
    void onStarArrived();
    void onEscapePenalty(int seconds);
    void strike(Mouse* mouse);
    void addHitEffect(engine::ParticleBatch* batch, const char* file, const engine::Vec2& at);

    engine::ui::TextAtlas* _labelTime = nullptr;
    engine::ui::TextAtlas* _labelCoin = nullptr;
    float _bgHeight = 0;
    float _laneWidth = 0;
    float _laneEdges[5] = {0, 0, 0, 0, 0};
    float _laneCenters[4] = {0, 0, 0, 0};
    engine::Rect _hitRects[4];
    int _waveCount = 0;
    int _countdownStep = 0;
    int _hitLane = -1;
    int _time = 0;
    std::vector<int> _usedLanes;  // lanes taken by the wave being built
    engine::Armature* _hammer = nullptr;
    engine::ParticleBatch* _boomBatch = nullptr;
    engine::ParticleBatch* _starBatch = nullptr;
};
