/*
 * Fits a design area into the window frame with one uniform scale, centres it, and converts points
 * between frame pixels with y down and design units with y up. Both size setters end in
 * updateScale, and the viewport and conversions are computed from its result. A scale of 0 marks
 * sizes that cannot be used.
 */
#include "engine/platform/View.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

// A frame side that is negative or not finite counts as 0, so no NaN reaches the scale.
float frameSide(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

View* View::create(const std::string& title, const Rect& windowRect, float zoom) {
    auto* view = new View();
    view->title_ = title;
    if (!std::isfinite(zoom) || zoom <= 0) {
        logError("View: zoom %g refused, using 1", static_cast<double>(zoom));
        zoom = 1.0f;
    }
    view->setFrameSize(windowRect.size.width * zoom, windowRect.size.height * zoom);
    view->autorelease();
    return view;
}

void View::setFrameSize(float w, float h) {
    frameSize_ = Size(frameSide(w), frameSide(h));
    // Until a design size is set it follows the frame, which gives a scale of 1.
    if (!designSet_) designSize_ = frameSize_;
    updateScale();
}

// Every policy value gets the same fit. Refused sizes leave the old design size active.
bool View::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) {
        logError("View: design resolution %gx%g refused", static_cast<double>(w), static_cast<double>(h));
        return false;
    }
    designSize_ = Size(w, h);
    designSet_ = true;
    updateScale();
    return true;
}

void View::updateScale() {
    const Size& f = frameSize_;
    const Size& d = designSize_;
    if (f.width <= 0 || f.height <= 0 || d.width <= 0 || d.height <= 0) {
        scale_ = 0;
        return;
    }
    // The smaller ratio keeps the whole design visible: a 1000x600 frame with a 400x300 design
    // gives min(2.5, 2) = 2, so the viewport is 800x600 at x = 100.
    scale_ = std::min(f.width / d.width, f.height / d.height);
}

Rect View::viewport() const {
    float w = designSize_.width * scale_;
    float h = designSize_.height * scale_;
    return Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

Vec2 View::pixelToDesign(float px, float py) const {
    if (scale_ <= 0) return Vec2::ZERO;
    Rect vp = viewport();
    // With those sizes, pixel (100, 0) becomes design point (0, 300), the top left corner.
    return Vec2((px - vp.origin.x) / scale_, (frameSize_.height - py - vp.origin.y) / scale_);
}

Vec2 View::designToPixel(float x, float y) const {
    if (scale_ <= 0) return Vec2::ZERO;
    Rect vp = viewport();
    return Vec2(x * scale_ + vp.origin.x, frameSize_.height - (y * scale_ + vp.origin.y));
}

}  // namespace engine
