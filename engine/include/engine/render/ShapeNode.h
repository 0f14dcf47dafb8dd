#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// Filled shapes in node space. Colours are used as given (not premultiplied); alpha is scaled by
// the displayed opacity. Blend [PREMULTIPLIED]: (ZERO, SRC_ALPHA) multiplies the target by alpha.
class ShapeNode : public Node {
public:
    static ShapeNode* create();
    bool init() override;

    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    // A convex polygon, filled (a fan from the first point).
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill);
    void clear();
    bool isEmpty() const { return shapes_.empty(); }

    const BlendFunc& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

protected:
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Shape {
        std::vector<Vec2> points;  // fan: points[0] is the hub
        Color4F color;
        bool closed = false;  // fan wraps around to points[1]
    };
    std::vector<Shape> shapes_;
    BlendFunc blend_ = BlendFunc::PREMULTIPLIED;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

}  // namespace engine
