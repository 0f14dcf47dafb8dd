#pragma once
#include <string>

#include "engine/math/Math.h"

namespace engine {
class Renderer;
class Scene;
class View;

// The drawing side of the director's frame, declared here so the scene module needs nothing
// of render: the render module's Renderer is the one painter.
class ScreenPainter {
public:
    // One screen frame through the view: `shown` (may be null), then, while `fading`, a
    // full-screen quad of `fadeColor` at `fadeAlpha` (0..1) over it.
    virtual void paintScreen(const View& view, Scene* shown, bool fading, const Color3B& fadeColor,
                             float fadeAlpha) = 0;
    // The last rendered screen, opaque, as PNG; false (logged) without one.
    virtual bool saveScreen(const std::string& path) = 0;
    virtual Renderer* asRenderer() = 0;

protected:
    ~ScreenPainter() = default;
};

}  // namespace engine
