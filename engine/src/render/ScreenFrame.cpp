// The director's screen frame, drawn here so the scene module needs nothing of render.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/View.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

// Runs the setup, scene visit, fade overlay and close of one screen frame in that order, so the
// fade covers what the scene drew. With a null scene the fade is still drawn.
void Renderer::paintScreen(const View& view, Scene* shown, bool fading, const Color3B& fadeColor, float fadeAlpha) {
    const Size frame = view.frameSize();
    setScreenSize(static_cast<int>(frame.width), static_cast<int>(frame.height));
    const Size design = view.designResolutionSize();
    const Rect viewport = view.viewport();
    // The screen size is already stored by now, so an empty viewport skips the drawing but not the
    // resize.
    if (viewport.size.width <= 0 || viewport.size.height <= 0) return;
    if (!beginScreenFrame(viewport, design)) return;
    const AffineTransform root = AffineTransform::identity();
    if (shown) shown->visit(this, root);
    if (fading) {
        // Clamping keeps the product within 0 to 255 before the narrowing cast; 0.5 gives 127.5,
        // which rounds to 128.
        const auto a = static_cast<uint8_t>(std::lround(std::clamp(fadeAlpha, 0.0f, 1.0f) * 255));
        Vertex q[4];
        const Vec2 corners[4] = {{0, 0}, {design.width, 0}, {0, design.height}, {design.width, design.height}};
        for (int i = 0; i < 4; ++i) {
            q[i].x = corners[i].x;
            q[i].y = corners[i].y;
            // Premultiplied to match the blend below: red 200 with an a of 128 gives 200 * 128 /
            // 255 = 100.
            q[i].r = static_cast<uint8_t>(fadeColor.r * a / 255);
            q[i].g = static_cast<uint8_t>(fadeColor.g * a / 255);
            q[i].b = static_cast<uint8_t>(fadeColor.b * a / 255);
            q[i].a = a;
        }
        drawQuad(q, nullptr, nullptr, BlendFunc::PREMULTIPLIED);
    }
    endScreenFrame();
}

bool Renderer::saveScreen(const std::string& path) {
    if (!screen() || framesRendered() == 0) {
        logError("screenshot: no rendered frame to save");
        return false;
    }
    return screen()->saveToFile(path, false, "screenshot");
}

}  // namespace engine
