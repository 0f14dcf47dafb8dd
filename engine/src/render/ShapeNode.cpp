/*
 * Keeps a list of filled shapes in node coordinates and turns them into triangle fans when the
 * node is drawn. Adding a shape stores its points and colour only; draw() applies the transform
 * and opacity afresh, so moving or fading the node leaves the list as it is. Shapes stay until
 * clear() and are painted in the order they were added.
 */
#include "engine/render/ShapeNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Program.h"

namespace engine {

ShapeNode* ShapeNode::create() { return createNode<ShapeNode>(); }

bool ShapeNode::init() {
    if (!programState_) setProgramState(ProgramCache::getInstance()->state(kProgramColor));
    return true;
}

void ShapeNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    // Written as a negated comparison so that NaN is refused along with zero and negative radii.
    if (!(radius > 0) || !std::isfinite(radius)) return;
    // Enough segments that the edge stays within a quarter pixel of the circle.
    const double step = std::acos(std::max(-1.0, 1.0 - 0.25 / double(radius)));
    // A chord spanning 2 * step strays 0.25 from the arc, so pi / step chords suffice: radius 100
    // gives a step of about 0.0707 and 45 segments.
    const int segments = std::clamp(int(std::ceil(kPi / step)), 16, 1024);
    Shape s;
    s.color = color;
    s.closed = true;
    s.points.reserve(std::size_t(segments) + 1);
    s.points.push_back(centre);
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * kPi * i / segments;
        s.points.emplace_back(centre.x + float(radius * std::cos(a)), centre.y + float(radius * std::sin(a)));
    }
    shapes_.push_back(std::move(s));
}

void ShapeNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill) {
    // The upper bound keeps point indices within the 16 bits that draw() uses.
    if (points.size() < 3 || points.size() > 60000) return;
    Shape s;
    s.color = fill;
    s.points = points;
    shapes_.push_back(std::move(s));
}

void ShapeNode::clear() { shapes_.clear(); }

void ShapeNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    const float opacity = displayedOpacity() / 255.0f;
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (const Shape& s : shapes_) {
        vertices_.clear();
        indices_.clear();
        Vertex v;
        v.r = byte(s.color.r);
        v.g = byte(s.color.g);
        v.b = byte(s.color.b);
        v.a = byte(s.color.a * opacity);
        for (const Vec2& p : s.points) {
            const Vec2 w = nodeToWorld.apply(p);
            v.x = w.x;
            v.y = w.y;
            vertices_.push_back(v);
        }
        const auto n = uint16_t(s.points.size());
        // The fan from point 0 fills a convex outline; 4 points give 0,1,2 and 0,2,3.
        for (uint16_t i = 1; i + 1 < n; ++i) {
            indices_.insert(indices_.end(), {0, i, uint16_t(i + 1)});
        }
        // A dot's point 0 is its centre, so the last rim point must be joined to the first; 16
        // segments make 17 points and the triangle 0,16,1.
        if (s.closed) indices_.insert(indices_.end(), {0, uint16_t(n - 1), 1});
        renderer->drawTriangles(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), nullptr,
                                programState(), blend_);
    }
}

}  // namespace engine
