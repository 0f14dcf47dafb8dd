#pragma once

// Internal to Classes/Custom: stamping and fading shared by the blend sprite
// and the palette nodes, so both paint pixel-for-pixel the same way.

#include <algorithm>
#include <cmath>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShapeNode.h"

namespace custom_stroke {

// Calls stamp(local) once per whole pixel of travel from `from` towards `to`
// (the end point itself is left to the next move), skipping points outside area.
template <typename Stamp>
inline void StampSegment(const engine::Rect& area, const engine::Vec2& from, const engine::Vec2& to,
                         Stamp&& stamp) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > 1.0f) {
        const int n = static_cast<int>(d);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / d;
            const engine::Vec2 q(from.x + dx * t, from.y + dy * t);
            if (area.containsPoint(q)) stamp(engine::Vec2(q.x - area.origin.x, q.y - area.origin.y));
        }
    }
}

// One step of the slow clear: lowers alpha and multiplies the texture by it
// through a centred disc.
inline void FadeStep(engine::RenderTexture* tex, float& alpha, float dt) {
    alpha -= dt * 0.5f;
    const float w = static_cast<float>(tex->pixelsWide());
    const float h = static_cast<float>(tex->pixelsHigh());
    engine::RefPtr<engine::ShapeNode> disc(engine::ShapeNode::create());
    disc->drawDot(engine::Vec2(w / 2, h / 2), w / 2, engine::Color4F(0, 0, 0, std::max(alpha, 0.0f)));
    disc->setBlendFunc(engine::BlendFunc{engine::gl::ZERO, engine::gl::SRC_ALPHA});
    tex->begin();
    disc->visit();
    tex->end();
}

}  // namespace custom_stroke
