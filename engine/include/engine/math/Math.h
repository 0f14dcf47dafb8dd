/*
 * Supplies small value types for 2D geometry, transforms, colours and blending, all held by value
 * with no pointers or shared mutable state. Points pass through an AffineTransform from one
 * coordinate space to another, concat chains such steps and invert gives the way back, while Mat4
 * holds the 4x4 projection form. Where equality is defined it compares components exactly, with no
 * tolerance, so computed floats that differ in the last bit are unequal and a NaN component is
 * unequal even to itself.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
// Half a turn is the fixed point of both conversions: 180 degrees gives kPi, and 90 gives about
// 1.5708.
inline float degToRad(float d) { return d * kPi / 180.0f; }
inline float radToDeg(float r) { return r * 180.0f / kPi; }

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // No check for zero: dividing by 0 yields infinities, or NaN for a component that is itself 0.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    // The squares are summed in float, so (3, 4) gives 5, but components beyond roughly 1.8e19
    // overflow to infinity.
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Positive when the vectors point within 90 degrees of each other, 0 when perpendicular,
    // negative beyond that.
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Only declared here, because Vec2 is still incomplete inside its own body; the definition has
    // to follow outside the class.
    static const Vec2 ZERO;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};

// The origin is the minimum corner as long as the size is not negative. A negative width puts
// getMaxX left of getMinX, and nothing normalises it.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges count as inside.
    bool containsPoint(const Vec2& p) const {
        // With a negative width or height no point can meet both bounds, so the result is false. A
        // zero-sized rectangle still contains its own origin.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching rectangles intersect.
    bool intersectsRect(const Rect& r) const {
        // Tests for a gap on either axis and negates it. Spans 0..10 and 10..15 have no gap since
        // 10 < 10 is false, so they count as intersecting.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    static const Rect ZERO;
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    // The defaults form the identity. Brace lists fill the members in this order, so reordering
    // them would silently change every factory below.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // Scales about the origin, so positions move too: with factors 2 and 3, (10, 20) becomes (20,
    // 60). A negative factor mirrors, and a zero factor makes the transform degenerate.
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Degrees, clockwise positive with y up: local x goes along (cos a, -sin a).
    static AffineTransform rotation(float degrees);
    // this applied first, then t.
    AffineTransform concat(const AffineTransform& t) const;
    // Sets *degenerate when the determinant is 0 (the identity is then returned).
    AffineTransform invert(bool* degenerate = nullptr) const;
    // The translation is added after the linear part, so this suits points, not directions. With
    // a=2, d=3, tx=10, ty=20 and b=c=0, (1, 1) maps to (12, 23).
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Rect apply(const Rect& r) const;
    // Compares with exactly 0, so a tiny but nonzero determinant still counts as invertible.
    bool isDegenerate() const { return a * d - b * c == 0.0f; }
};

struct Mat4 {
    // Row r of column c is m[c * 4 + r], which puts a translation in m[12] to m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    Mat4 operator*(const Mat4& o) const;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// Components are floats with 1 as full intensity, and nothing clamps them, so deltas and negative
// values can be stored as well.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// GL blend factors, kept as plain numbers so this header needs no GL.
namespace gl {
constexpr unsigned ZERO = 0;
constexpr unsigned ONE = 1;
constexpr unsigned SRC_COLOR = 0x0300;
constexpr unsigned ONE_MINUS_SRC_COLOR = 0x0301;
constexpr unsigned SRC_ALPHA = 0x0302;
constexpr unsigned ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr unsigned DST_ALPHA = 0x0304;
constexpr unsigned ONE_MINUS_DST_ALPHA = 0x0305;
constexpr unsigned DST_COLOR = 0x0306;
constexpr unsigned ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace gl

// The default expects colours already multiplied by their alpha: the result is src + dst * (1 -
// src alpha). Half-transparent red (0.5, 0, 0, 0.5) over white gives (1, 0.5, 0.5).
struct BlendFunc {
    unsigned src = gl::ONE;
    unsigned dst = gl::ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc PREMULTIPLIED, STRAIGHT, ADDITIVE, OPAQUE;
};

}  // namespace engine
