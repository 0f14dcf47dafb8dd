#pragma once
#include <string>

#include "engine/anim/Armature.h"
#include "engine/math/Math.h"

// The kind of a running mouse: its movements, path, coins and penalty.
enum MOUSE : int {
    MOUSE_NORMAL = 0,  // straight up in 6.0 s; 1 coin, 2 s lost
    MOUSE_TURN = 1,    // up, one lane sideways, up; 2 coins, 5 s lost
    MOUSE_FAST = 2,    // straight up in 1.5 s; 3 coins, 10 s lost
};

enum MOUSESTATE : int {
    MOUSE_RUN = 0,  // can be hit
    MOUSE_DIE = 1,  // hit: playing its die movement, never hit again
};

// One mouse of whack-a-mouse: an armature of "HitMouseAni".
class Mouse : public engine::Armature {
public:
    // Null when the armature cannot be made.
    static Mouse* create(const std::string& armatureName, MOUSE kind);

    virtual MOUSE getMouse() const { return _mouse; }
    virtual void setMouse(MOUSE kind) { _mouse = kind; }
    virtual MOUSESTATE getState() const { return _state; }
    virtual void setState(MOUSESTATE state) { _state = state; }

    // The kind's run or die movement; both clear the movement handler.
    void playRunAnimation();
    void playDieAnimation();
    // The body: half the width and half the height, a little below the centre.
    engine::Rect collisionRect() const;

    Mouse() = default;
    // Stops every playing effect, as all the games' actors do.
    ~Mouse() override;

private:
    void playMovement(int index);

    MOUSE _mouse = MOUSE_NORMAL;
    MOUSESTATE _state = MOUSE_RUN;
};
