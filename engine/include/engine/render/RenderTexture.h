#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture;

// An offscreen picture to draw nodes into. Between begin() and end() any node's visit() draws
// there at its current world transform, 1 point to 1 texel from the bottom-left; draws and clears
// land in call order. As a node it shows its texture through a vertically flipped sprite centred
// on its position (content size = pixel size, anchor (0.5, 0.5)); the sprite takes the node's
// colour and opacity.
class RenderTexture : public Node {
public:
    // Null (logged) for a side < 1, too large, or an incomplete framebuffer.
    static RenderTexture* create(int width, int height, bool depthStencil = false);

    RenderTarget* target() const { return target_.get(); }
    Texture* texture() const;
    Sprite* sprite() const { return sprite_.get(); }
    int pixelsWide() const { return target_->width(); }
    int pixelsHigh() const { return target_->height(); }

    void begin() { target_->begin(); }
    void beginWithClear(float r, float g, float b, float a) { target_->beginWithClear(r, g, b, a); }
    void end() { target_->end(); }
    void clear(float r, float g, float b, float a) { target_->clear(r, g, b, a); }
    // Premultiplied RGBA, bottom row first unless topDown.
    std::vector<uint8_t> readPixels(bool topDown = false) { return target_->readPixels(topDown); }
    // Synchronous: true once the PNG is written. Absolute path, or relative to the writable path.
    bool saveToFile(const std::string& path, bool withAlpha = true) { return target_->saveToFile(path, withAlpha); }

protected:
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<RenderTarget> target_;
    RefPtr<Sprite> sprite_;
};

}  // namespace engine
