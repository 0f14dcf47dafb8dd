#include "Minigames/MiniGameFactory.h"

#include "Minigames/MiniBaseLayer.h"
#include "Minigames/MiniFindCatScene.h"
#include "Minigames/MiniFishingScene.h"
#include "Minigames/MiniHitMouseScene.h"

namespace {
MiniGameFactory::Maker& Override() {
    static MiniGameFactory::Maker maker;
    return maker;
}

// The three games' layers by index (whack-a-mouse, find the cat, fishing); another index
// gives null and the preview stays.
MiniBaseLayer* BuiltInGameLayer(int gameIndex) {
    switch (gameIndex) {
        case MINI_GAME_HIT_MOUSE:
            return MiniHitMouseScene::create();
        case MINI_GAME_FIND_CAT:
            return MiniFindCatScene::create();
        case MINI_GAME_FISHING:
            return MiniFishingScene::create();
        default:
            return nullptr;
    }
}
}  // namespace

MiniBaseLayer* MiniGameFactory::createGameLayer(int gameIndex) {
    if (Override()) return Override()(gameIndex);
    return BuiltInGameLayer(gameIndex);
}

void MiniGameFactory::setMaker(Maker maker) { Override() = std::move(maker); }
