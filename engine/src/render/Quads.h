#pragma once
// Helpers shared by the node kinds that draw textured quads.
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace quads {

// Vertex colour: colour x opacity, premultiplied when the texture is.
inline void tint(Vertex& v, const Color3B& c, uint8_t opacity, bool premultiplied) {
    if (premultiplied) {
        v.r = uint8_t((c.r * opacity + 127) / 255);
        v.g = uint8_t((c.g * opacity + 127) / 255);
        v.b = uint8_t((c.b * opacity + 127) / 255);
    } else {
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
    }
    v.a = opacity;
}

// Texture coordinate of picture pixel (px, py) (y down from the picture's top-left) inside a
// region of `rect` texels; a rotated region holds the picture turned counter-clockwise.
inline Vec2 texCoord(const Rect& rect, bool rotated, float texW, float texH, float px, float py) {
    if (rotated) return {(rect.origin.x + py) / texW, (rect.origin.y + rect.size.width - px) / texH};
    return {(rect.origin.x + px) / texW, (rect.origin.y + py) / texH};
}

// A quad of node-space rect `r` (y up) showing picture pixels [p0, p1] (y down), in world space.
inline void fill(Vertex q[4], const AffineTransform& world, const Rect& r, const Rect& region, bool rotated,
                 float texW, float texH, const Vec2& p0, const Vec2& p1) {
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()},
                             {r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()}};
    // bottom-left, bottom-right, top-left, top-right of the picture
    const Vec2 uv[4] = {texCoord(region, rotated, texW, texH, p0.x, p1.y), texCoord(region, rotated, texW, texH, p1.x, p1.y),
                        texCoord(region, rotated, texW, texH, p0.x, p0.y), texCoord(region, rotated, texW, texH, p1.x, p0.y)};
    for (int i = 0; i < 4; ++i) {
        const Vec2 w = world.apply(corners[i]);
        q[i].x = w.x;
        q[i].y = w.y;
        q[i].u = uv[i].x;
        q[i].v = uv[i].y;
    }
}

}  // namespace quads
}  // namespace engine
