/*
 * Plays a box's animations according to its state, through one helper that starts a movement at
 * once or after a delay.
 */
#include "Minigames/Box.h"

#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"

Box* Box::create(const std::string& armatureName, BOXSTATE state) {
    auto* box = new Box();
    if (!box->init(armatureName)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    box->setState(state);
    return box;
}

Box::~Box() { engine::AudioEngine::stopAllEffects(); }

void Box::playInitAnimation() {
    player()->stop();
    player()->playByIndex(getState() == BOX_WITH_CAT ? 0 : 1);
}

void Box::playMovement(int index, float delay) {
    if (delay == 0.0f) {
        player()->stop();
        player()->playByIndex(index);
        return;
    }
    runAction(engine::Sequence::create({engine::Delay::create(delay), engine::Call::create([this, index] {
                                            player()->stop();
                                            player()->playByIndex(index);
                                        })}));
}

// The movement is chosen now, not when the delay ends, so a later setState() does not change which
// one plays.
void Box::playOpenAnimation(float delay) { playMovement(getState() == BOX_WITH_CAT ? 4 : 5, delay); }

void Box::playOpenWrongAnimation(float delay) { playMovement(6, delay); }

// Shifts by half the size from the centre: a 40 by 20 box at (100, 80) gives a rectangle with its
// origin at (80, 70).
engine::Rect Box::collisionRect() const {
    const engine::Vec2 p = getPosition();
    const engine::Size s = getContentSize();
    return engine::Rect(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height);
}
