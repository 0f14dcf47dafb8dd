#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"

namespace engine {

class Texture;

// A framebuffer drawing into an RGBA8 texture (premultiplied), optionally with depth and
// stencil. Row 0 of the texture is the bottom of its y-up space. Without a context it keeps its
// size and texture and draws nothing.
class RenderTarget : public Ref {
public:
    // Null (logged) for a side < 1, a side above the GL limit, or an incomplete framebuffer.
    // Autoreleased.
    static RenderTarget* create(int width, int height, bool depthStencil = false);
    ~RenderTarget() override;

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasStencil() const { return stencil_; }
    Texture* texture() const { return texture_.get(); }
    unsigned framebuffer() const { return fbo_; }
    bool isLive() const { return fbo_ != 0; }

    // Make this the current target of the renderer (nesting), and restore the previous one.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears the whole target; also outside begin/end.
    void clear(float r, float g, float b, float a);

    // Premultiplied RGBA, bottom row first unless topDown; empty without a context.
    std::vector<uint8_t> readPixels(bool topDown = false);
    // Upright, un-premultiplied PNG (rules of Image::saveToFile).
    bool saveToFile(const std::string& path, bool withAlpha = true, const char* what = "render texture");

private:
    RenderTarget() = default;
    int width_ = 0, height_ = 0;
    bool stencil_ = false;
    unsigned fbo_ = 0;
    unsigned depthStencil_[2] = {0, 0};
    RefPtr<Texture> texture_;
    int begun_ = 0;
};

}  // namespace engine
