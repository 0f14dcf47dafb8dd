#pragma once
#include <string>

#include "KVAssert.h"
#include "engine/scene/Node.h"

// The name of the layout a node belongs to: its top-most widget ancestor's, which each
// mini-game file names after itself ("Mini_UI_List").
std::string MiniLayoutName(engine::Node* node);

// A widget of a mini-game layout by name, anywhere below parent (names are unique within each
// of these files), as the wanted kind. A missing one is logged with its layout and gives null.
template <class T>
T* MiniFind(engine::Node* parent, const std::string& name) {
    T* found = parent ? dynamic_cast<T*>(parent->findDescendantByName(name)) : nullptr;
    KV_ASSERT(found != nullptr, (MiniLayoutName(parent) + ": " + name + " missing").c_str());
    return found;
}

// The screens' shared placements, in the window's points.
namespace mini_screen {
// Anchor and position at the origin, stretched over the window.
void FillWindow(engine::Node* node);
// "Panel_Top" at the top of the window; its height is the top bar's, 0 without it.
float PlaceTopBar(engine::Node* root);
// A button of the top bar at the right edge, 10 points in.
void PlaceAtRight(engine::Node* button);
// "Image_Bar" under the top edge, stretched across.
void PlaceBar(engine::Node* root);
}  // namespace mini_screen
