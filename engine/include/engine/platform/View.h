#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Math.h"

namespace engine {

enum class ResolutionPolicy { ShowAll };

class View : public Ref {
public:
    // Frame size = rect size x zoom. Autoreleased.
    static View* create(const std::string& title, const Rect& windowRect, float zoom = 1.0f);

    const std::string& title() const { return title_; }
    Size frameSize() const { return frameSize_; }
    void setFrameSize(float w, float h);

    // Only show-all. A side <= 0 or not finite is refused, keeping the previous one.
    bool setDesignResolutionSize(float w, float h, ResolutionPolicy policy = ResolutionPolicy::ShowAll);
    Size designResolutionSize() const { return designSize_; }
    float scaleX() const { return scale_; }
    float scaleY() const { return scale_; }
    // Pixels from the bottom-left of the frame.
    Rect viewport() const;
    Size visibleSize() const { return designSize_; }
    Vec2 visibleOrigin() const { return Vec2::ZERO; }
    // Top-left pixels to design points, and back.
    Vec2 pixelToDesign(float px, float py) const;
    Vec2 designToPixel(float x, float y) const;

    void setContentScaleFactor(float f) { contentScale_ = f; }
    float contentScaleFactor() const { return contentScale_; }

private:
    void updateScale();

    std::string title_;
    Size frameSize_;
    Size designSize_;
    bool designSet_ = false;
    float scale_ = 1.0f;
    float contentScale_ = 1.0f;
};

}  // namespace engine
