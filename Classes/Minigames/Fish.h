#pragma once
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Sprite.h"

// The row of fishLevelDatas.
enum FISH_ID : int {
    FISH_ID_01 = 0,
    FISH_ID_02,
    FISH_ID_03,
    FISH_ID_04,
    FISH_ID_05,
    FISH_ID_06,
    FISH_ID_07,
    FISH_ID_08,
    FISH_ID_09,
};

enum FISH_DIRECTION : int {
    FISH_TO_LEFT = 0,   // enters at the right edge
    FISH_TO_RIGHT = 1,  // mirrored, enters at the left edge
};

enum FISH_KIND : int {
    FISH_KIND_COIN = 0,
    FISH_KIND_SUB_TIME = 1,
    FISH_KIND_ADD_TIME = 2,
};

// One fish kind.
struct _FishData {
    FISH_ID id;
    std::string frameName;
    float swimTime;  // seconds to cross the screen
    FISH_KIND kind;
    int value;  // coins, or seconds for the time kinds
    engine::Vec2 hookAnchor;
    float hookRotation;  // degrees, while on the hook
    float reelWeight;    // multiplies the reel-in time
};

constexpr int _fishDataCounts = 9;
extern const _FishData fishLevelDatas[_fishDataCounts];

// One swimming fish of the fishing game.
class Fish : public engine::Sprite {
public:
    // Null when the frame cannot be used.
    static Fish* create(const std::string& frameName, FISH_ID id);

    virtual FISH_ID getFishID() const { return _fishId; }
    virtual void setFishID(FISH_ID id) { _fishId = id; }
    virtual FISH_DIRECTION getDirection() const { return _direction; }
    virtual void setDirection(FISH_DIRECTION direction) { _direction = direction; }
    // Set when the swim has ended; the game removes the fish on its next frame.
    virtual bool getIsFinishMove() const { return _isFinishMove; }
    virtual void setIsFinishMove(bool finished) { _isFinishMove = finished; }

    // The fish's row, clamped into the table.
    const _FishData& data() const;

    Fish() = default;
    // Stops every playing effect, as all the games' actors do.
    ~Fish() override;

private:
    FISH_ID _fishId = FISH_ID_01;
    FISH_DIRECTION _direction = FISH_TO_LEFT;
    bool _isFinishMove = false;
};
