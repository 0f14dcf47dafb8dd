#pragma once
#include <string>

#include "engine/anim/Armature.h"
#include "engine/math/Math.h"

// What a box of find the cat holds.
enum BOXSTATE : int {
    BOX_WITH_CAT = 0,
    BOX_EMPTY = 1,
};

// One box of find the cat: an armature of "FindCatAni" with its content, its slot and the pick.
class Box : public engine::Armature {
public:
    // Null when the armature cannot be made.
    static Box* create(const std::string& armatureName, BOXSTATE state);

    virtual BOXSTATE getState() const { return _state; }
    virtual void setState(BOXSTATE state) { _state = state; }
    // The slot the box stands on, or moves towards during a swap.
    virtual int getTarget() const { return _target; }
    virtual void setTarget(int target) { _target = target; }
    virtual bool getSelected() const { return _selected; }
    virtual void setSelected(bool selected) { _selected = selected; }

    // The first look: the cat (movement 0) or empty (1).
    void playInitAnimation();
    // Opens with the cat (4) or empty (5), at once or after the delay.
    void playOpenAnimation(float delay);
    // Opens as the wrongly picked box (6), at once or after the delay.
    void playOpenWrongAnimation(float delay);
    // Content size centred on the position (the armature's bounds are centred on its origin).
    engine::Rect collisionRect() const;

    Box() = default;
    // Stops every playing effect, as all the games' actors do.
    ~Box() override;

private:
    void playMovement(int index, float delay);

    BOXSTATE _state = BOX_EMPTY;
    int _target = 0;
    bool _selected = false;
};
