#pragma once
#include <string>

#include "engine/scene/Node.h"

// A direct child of parent by name, as the wanted widget kind; null when missing or of
// another kind. Screens look names up among direct children only: names repeat across
// panels.
template <class T>
T* KVChild(engine::Node* parent, const std::string& name) {
    return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}
