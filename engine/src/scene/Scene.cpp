/*
 * Sets up the two window-sized nodes, Scene and Layer, and gives Layer an optional keyboard feed.
 * The key listener forwards presses and releases to the layer's virtual-style handlers through a
 * raw this pointer, so the destructor switches the keyboard off before the layer goes.
 */
#include "engine/scene/Scene.h"

#include "engine/input/Events.h"
#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() { cascadeOpacity_ = false; }

Scene* Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->winSize());
    return true;
}

Layer::Layer() { cascadeOpacity_ = false; }

Layer::~Layer() { setKeyboardEnabled(false); }

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance()->winSize());
    return true;
}

void Layer::setKeyboardEnabled(bool on) {
    EventDispatcher* events = Director::getInstance()->events();
    // A non-null keyListener_ is the enabled state, so repeated calls change nothing.
    if (on == (keyListener_ != nullptr)) return;
    if (!on) {
        if (events) events->remove(keyListener_);
        keyListener_->release();
        keyListener_ = nullptr;
        return;
    }
    if (!events) return;
    keyListener_ = KeyListener::create();
    keyListener_->retain();
    keyListener_->onPressed = [this](KeyCode code, Event*) { onKeyPressed(code); };
    keyListener_->onReleased = [this](KeyCode code, Event*) { onKeyReleased(code); };
    events->addWithSceneGraphPriority(keyListener_, this);
}

}  // namespace engine
