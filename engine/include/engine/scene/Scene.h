#pragma once
#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"

namespace engine {
class KeyListener;

// Root of a running tree; sized to the design resolution, anchored bottom-left.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    Scene();
};

class Layer : public Node {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;
    // Owns a scene-graph key listener calling onKeyPressed / onKeyReleased.
    void setKeyboardEnabled(bool on);
    bool isKeyboardEnabled() const { return keyListener_ != nullptr; }
    virtual void onKeyPressed(KeyCode code) { (void)code; }
    virtual void onKeyReleased(KeyCode code) { (void)code; }
    Layer();

private:
    KeyListener* keyListener_ = nullptr;
};

}  // namespace engine
