/*
 * Finds which layout a node belongs to and places common screen parts against the director's
 * window size. The placements set absolute values from the content size, so repeating one does not
 * add up. A null or missing node leaves the screen as it is.
 */
#include "Minigames/MiniUiLookup.h"

#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"

std::string MiniLayoutName(engine::Node* node) {
    engine::Node* root = nullptr;
    // The climb goes on to the top, past parents that are no widgets, so the last widget met wins.
    for (engine::Node* n = node; n; n = n->getParent()) {
        if (dynamic_cast<engine::ui::Widget*>(n)) root = n;
    }
    return root ? root->getName() : std::string("(no layout)");
}

namespace mini_screen {

void FillWindow(engine::Node* node) {
    if (!node) return;
    const engine::Size win = engine::Director::getInstance()->winSize();
    const engine::Size size = node->getContentSize();
    node->setAnchorPoint(engine::Vec2::ZERO);
    node->setPosition(engine::Vec2::ZERO);
    // Each axis has its own scale, so proportions may change: 640x960 in 720x1280 gives 1.125 and
    // 1.333. An empty size would divide by zero.
    if (size.width > 0) node->setScaleX(win.width / size.width);
    if (size.height > 0) node->setScaleY(win.height / size.height);
}

float PlaceTopBar(engine::Node* root) {
    engine::Node* top = MiniFind<engine::Node>(root, "Panel_Top");
    if (!top) return 0.0f;
    const engine::Size win = engine::Director::getInstance()->winSize();
    const float height = top->getContentSize().height;
    top->setPositionY(win.height - height);
    return height;
}

void PlaceAtRight(engine::Node* button) {
    if (!button) return;
    const engine::Size win = engine::Director::getInstance()->winSize();
    button->setPositionX(win.width - button->getContentSize().width / 2 - 10);
}

void PlaceBar(engine::Node* root) {
    engine::Node* bar = MiniFind<engine::Node>(root, "Image_Bar");
    if (!bar) return;
    const engine::Size win = engine::Director::getInstance()->winSize();
    const engine::Size size = bar->getContentSize();
    bar->setPosition(0, win.height - size.height);
    if (size.width > 0) bar->setScaleX(win.width / size.width);
}

}  // namespace mini_screen
