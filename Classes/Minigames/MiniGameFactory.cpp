#include "Minigames/MiniGameFactory.h"

#include "Minigames/MiniBaseLayer.h"

namespace {
MiniGameFactory::Maker& Override() {
    static MiniGameFactory::Maker maker;
    return maker;
}

// The three games' layers by index (whack-a-mouse, find the cat, fishing); until a game is
// built its row gives null and the preview stays.
MiniBaseLayer* BuiltInGameLayer(int gameIndex) {
    switch (gameIndex) {
        case MINI_GAME_HIT_MOUSE:
        case MINI_GAME_FIND_CAT:
        case MINI_GAME_FISHING:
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
