/*
 * Defines shared constants and the transform arithmetic. AffineTransform maps a point as x' = a*x
 * + c*y + tx and y' = b*x + d*y + ty, and concat, invert and the rectangle overload of apply keep
 * to that convention. Mat4 is stored by columns, so element (row, col) sits at m[col * 4 + row].
 */
#include "engine/math/Math.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::ZERO{0, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const BlendFunc BlendFunc::PREMULTIPLIED{gl::ONE, gl::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::STRAIGHT{gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{gl::SRC_ALPHA, gl::ONE};
const BlendFunc BlendFunc::OPAQUE{gl::ONE, gl::ZERO};

Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::rotation(float degrees) {
    // Exact quarter turns keep axis-aligned layouts free of rounding noise.
    float r = degToRad(degrees);
    float c = std::cos(r), s = std::sin(r);
    // At 90 degrees the float cosine is about -4e-8, and rounding makes it exactly 0; 45 leaves a
    // remainder and keeps its values.
    float q = std::fmod(degrees, 90.0f);
    if (q == 0.0f) {
        c = std::round(c);
        s = std::round(s);
    }
    // Clockwise with y up: x axis -> (c, -s), y axis -> (s, c).
    return {c, -s, s, c, 0, 0};
}

// This transform acts first and t second, so swapping them changes the result.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c,           a * t.b + b * t.d,
            c * t.a + d * t.c,           c * t.b + d * t.d,
            tx * t.a + ty * t.c + t.tx,  tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::invert(bool* degenerate) const {
    float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) {
        if (degenerate) *degenerate = true;
        return identity();
    }
    if (degenerate) *degenerate = false;
    // Scaling by 2 with tx = 10 gives det 4, hence a' = 0.5 and tx' = -20 * 0.25 = -5, which takes
    // 20 back to 5.
    float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed, since a rotation can make any of them the extreme; the result
    // is the upright box around them.
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                 apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 out;
    // Maps l to -1 and r to 1; l == r, b == t or n == f would divide by zero.
    out.m[0] = 2.0f / (r - l);
    out.m[5] = 2.0f / (t - b);
    out.m[10] = -2.0f / (f - n);
    out.m[12] = -(r + l) / (r - l);
    out.m[13] = -(t + b) / (t - b);
    out.m[14] = -(f + n) / (f - n);
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // o is applied to a vector first, then this matrix.
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[col * 4 + k];
            out.m[col * 4 + row] = s;
        }
    return out;
}

}  // namespace engine
