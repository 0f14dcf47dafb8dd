/*
 * Makes a mouse of one kind, picks its run and die movements by that kind, and derives its hit
 * area from its position and size.
 */
#include "Minigames/Mouse.h"

#include "engine/audio/AudioEngine.h"

namespace {
// Run and die movement indexes by kind.
constexpr int kRunMovement[3] = {6, 2, 4};
constexpr int kDieMovement[3] = {7, 3, 5};

int KindIndex(MOUSE kind) { return (kind >= MOUSE_NORMAL && kind <= MOUSE_FAST) ? kind : MOUSE_NORMAL; }
}  // namespace

Mouse* Mouse::create(const std::string& armatureName, MOUSE kind) {
    auto* mouse = new Mouse();
    if (!mouse->init(armatureName)) {
        mouse->release();
        return nullptr;
    }
    mouse->autorelease();
    mouse->setMouse(kind);
    return mouse;
}

Mouse::~Mouse() { engine::AudioEngine::stopAllEffects(); }

void Mouse::playMovement(int index) {
    player()->stop();
    player()->playByIndex(index);
    // Cleared on every start, so a caller that wants the end of this movement sets its handler
    // afterwards.
    player()->setMovementCallback(nullptr);
}

void Mouse::playRunAnimation() { playMovement(kRunMovement[KindIndex(getMouse())]); }

void Mouse::playDieAnimation() { playMovement(kDieMovement[KindIndex(getMouse())]); }

engine::Rect Mouse::collisionRect() const {
    // At (100, 200) with size 80x100 this gives x 80 to 120 and y 170 to 220.
    const engine::Vec2 p = getPosition();
    const engine::Size s = getContentSize();
    return engine::Rect(p.x - s.width / 4, p.y - 0.3f * s.height, s.width / 2, 0.5f * s.height);
}
