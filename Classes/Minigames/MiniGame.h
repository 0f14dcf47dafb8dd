#pragma once

namespace engine {
class Scene;
}

// The entry of the mini-games.
class MiniGame {
public:
    // The mini-game scene (autoreleased), to be pushed over the makeover game. Entered from
    // the makeover game, it first records that no game has been started in this visit.
    static engine::Scene* loadMiniGame(bool fromMakeover);
    // Set when a game is started in this visit.
    static constexpr const char* kHasRunMiniGameKey = "HAS_RUN_MINIGAME";
};
