/*
 * Draws a plain coloured rectangle of the node's content size as one untextured quad, taking
 * colour and opacity from the node at each draw.
 */
#include "engine/render/ColorLayer.h"

#include "Quads.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"

namespace engine {

ColorLayer* ColorLayer::create(const Color4B& color) {
    ColorLayer* l = createNode<ColorLayer>();
    if (l) {
        l->setColor(Color3B(color.r, color.g, color.b));
        // Alpha is kept as node opacity, so draw reads it back through displayedOpacity.
        l->setOpacity(color.a);
    }
    return l;
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    ColorLayer* l = create(color);
    if (l) l->setContentSize(Size(width, height));
    return l;
}

bool ColorLayer::init() {
    if (!Layer::init()) return false;
    // A program state that is already set is left alone.
    if (!programState_) setProgramState(ProgramCache::getInstance()->state(kProgramSprite));
    return true;
}

void ColorLayer::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || size_.width <= 0 || size_.height <= 0) return;
    Vertex q[4];
    // With no texture, a 1x1 region and texture size just give plain 0 to 1 coordinates.
    quads::fill(q, nodeToWorld, Rect(Vec2::ZERO, size_), Rect(0, 0, 1, 1), false, 1, 1, Vec2(0, 0), Vec2(1, 1));
    for (auto& v : q) quads::tint(v, displayedColor(), displayedOpacity(), true);
    renderer->drawQuad(q, nullptr, programState(), blend_);
}

}  // namespace engine
