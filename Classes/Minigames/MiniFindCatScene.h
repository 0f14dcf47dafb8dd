#pragma once
#include "Minigames/MiniBaseLayer.h"
#include "engine/math/Math.h"

namespace engine {
class Touch;
class Event;
namespace ui {
class TextAtlas;
}
}  // namespace engine
class Box;

// One level of find the cat; the row is chosen by position, its own number is not read.
struct _CatLevelData {
    int level;
    int boxCount;
    int swapCount;
    float swapTime;  // seconds of one swap
    int stars;       // coins paid for the cat
};

constexpr int _levelDataCounts = 30;
extern const _CatLevelData catLevelDatas[_levelDataCounts];

// Find the cat, game 1: a shell game of 2 to 4 boxes, level after level until a wrong pick.
// _step: 1 while the boxes are shown, swapped or opened, 2 while the pick is open,
// MINI_STEP_OVER after the game-over panel.
class MiniFindCatScene : public MiniBaseLayer {
public:
    static MiniFindCatScene* create();
    static engine::Scene* createScene();

    MiniFindCatScene();
    ~MiniFindCatScene() override;
    bool init() override;

    void createUI();
    void startGame();
    // Builds the next level (_level) and starts its swaps 2.0 s later.
    void createBoxWave();
    // One swap of two boxes; the first of a level always moves the cat's box.
    void randomSwapeBox();
    // The first box of the level standing on (or moving to) the slot, null if none.
    Box* getBoxByIndex(int slot) const;
    // Taken only while the pick is open.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void refresh() override;
    void restartGame() override;
    void pauseMiniGame() override;
    void resumeMiniGame() override;

    // The box slots of the current level, the z-order of a box on each slot, and the order
    // in which the slots are tested for a tap.
    static engine::Vec2 _points[4];
    static const int _zOrers[4];
    static const int _checkSeq[4];

    int level() const { return _level; }
    int step() const { return _step; }
    int catIndex() const { return _catIndex; }
    int boxCount() const { return _BOX_COUNT; }
    int swapCount() const { return _cSwapeCount; }
    int swapTotal() const { return _BOX_SWAP_COUNT; }
    float swapTime() const { return _BOX_SWAP_TIME; }
    engine::Node* boxLayer() const { return _boxLayer; }

private:
    void preLoadResource();
    void unloadResource() {}
    void showCountdownStep();
    void advanceCountdown();
    void onSwapFinished();
    void onPickResolved();
    void onStarArrived();
    void launchStars(Box* box);
    void removeLevelBoxes();

    engine::ui::TextAtlas* _labelLevel = nullptr;
    engine::ui::TextAtlas* _labelCoin = nullptr;
    int _countdownStep = 0;
    int _level = 1;  // the next level to build: one more than the level in play
    int _BOX_COUNT = 2;
    float _BOX_SWAP_TIME = 1.0f;
    int _BOX_SWAP_COUNT = 1;
    int _cSwapeCount = 0;
    bool _catFound = false;
    int _catIndex = 0;
    engine::Node* _boxLayer = nullptr;
};
