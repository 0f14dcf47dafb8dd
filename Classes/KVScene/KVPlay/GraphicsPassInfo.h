#pragma once
#include "engine/math/Math.h"

// What the last accepted stroke over a pass area was.
enum EGraphicsPassInfoType : int { kPassUntouched = 0, kPassPainted = 1, kPassErased = 2 };

// One 100 x 100 area of a target's picture that a painting must cover, in the picture's own
// unscaled coordinates (origin at its lower-left corner). A plain value.
class GraphicsPassInfo {
public:
    GraphicsPassInfo() = default;
    GraphicsPassInfo(const GraphicsPassInfo& other) = default;
    GraphicsPassInfo& operator=(const GraphicsPassInfo& other) = default;

    const engine::Rect& rect() const { return rect_; }
    void set_rect(const engine::Rect& r) { rect_ = r; }
    const EGraphicsPassInfoType& type() const { return type_; }
    void set_type(const EGraphicsPassInfoType& t) { type_ = t; }

private:
    engine::Rect rect_;
    EGraphicsPassInfoType type_ = kPassUntouched;
};
