#pragma once
#include <functional>

class MiniBaseLayer;

// Where the preview gets a game's layer: one function by the row of miniGameDatas.
class MiniGameFactory {
public:
    using Maker = std::function<MiniBaseLayer*(int gameIndex)>;

    // A new game layer (autoreleased) for the index, or null when it cannot be made.
    static MiniBaseLayer* createGameLayer(int gameIndex);
    // Replaces the built-in makers (tests); an empty maker puts them back.
    static void setMaker(Maker maker);
};
