#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"
#include "engine/scene/ScreenPainter.h"

namespace engine {

class Texture;
class ProgramState;
class RenderTarget;

// One vertex as the built-in programs read it: world position, premultiplied colour, texture
// coordinate (v = 0 at a picture's top row).
struct Vertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

// GL error flag (glGetError); 0 when no context is current.
unsigned glErrorFlag();

// Immediate drawing in call order. Quads and triangles of equal texture, program state and blend
// are merged; any change, target switch, clear, clip change or read flushes first. Needs a
// current context for its whole life; there is at most one.
class Renderer : public ScreenPainter {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* current();

    // The screen: an offscreen RGBA8 target with depth and stencil, of the frame size.
    void setScreenSize(int width, int height);
    RenderTarget* screen() const { return screen_.get(); }
    // Binds the screen, clears it to opaque black and maps designSize onto viewportPx (pixels
    // from the bottom-left of the frame).
    bool beginScreenFrame(const Rect& viewportPx, const Size& designSize);
    void endScreenFrame();
    unsigned framesRendered() const { return framesRendered_; }
    // The director's frame and screenshot (ScreenFrame.cpp).
    void paintScreen(const View& view, Scene* shown, bool fading, const Color3B& fadeColor,
                     float fadeAlpha) override;
    bool saveScreen(const std::string& path) override;
    Renderer* asRenderer() override { return this; }

    // Render-target stack. A pushed target is drawn 1 point to 1 pixel from its bottom-left
    // unless a viewport and space are given.
    void pushTarget(RenderTarget* target);
    void pushTarget(RenderTarget* target, const Rect& viewportPx, const Size& space);
    void popTarget();
    std::size_t targetDepth() const { return targets_.size(); }
    RenderTarget* currentTarget() const { return targets_.empty() ? nullptr : targets_.back().target.get(); }

    // Clears colour, and depth and stencil when the target has them, ignoring any scissor.
    void clear(const Color4F& color);

    // Colours are premultiplied by the caller. Quad corners in the order bottom-left,
    // bottom-right, top-left, top-right. A null texture means the 1x1 white one; a null state
    // the built-in sprite program.
    void drawQuad(const Vertex quad[4], Texture* texture, ProgramState* state, const BlendFunc& blend);
    void drawTriangles(const Vertex* vertices, std::size_t vertexCount, const uint16_t* indices,
                       std::size_t indexCount, Texture* texture, ProgramState* state, const BlendFunc& blend);
    void flush();

    // Scissor in the current target's space (world points), intersected with the enclosing one.
    void pushScissor(const Rect& rect);
    void popScissor();

    // Stencil clipping, up to 8 nested levels per target. beginClip returns false when the target
    // has no stencil buffer or all levels are in use: then nothing is clipped and endClip must
    // not be called. Between beginClip and beginClipContent the stencil shape is drawn (colour
    // writes off; below an alpha threshold of 1 fragments with alpha <= threshold are dropped).
    bool beginClip(bool inverted, float alphaThreshold);
    void beginClipContent();
    void endClip();

    // Pixels of the current target, premultiplied RGBA, bottom row first unless topDown.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height, bool topDown = false);

    Texture* whiteTexture() const { return white_.get(); }
    // GL draw calls issued since construction.
    unsigned drawCalls() const { return drawCalls_; }

private:
    struct TargetState {
        RefPtr<RenderTarget> target;
        Rect viewport;  // pixels
        Size space;     // points mapped onto the viewport
        Mat4 projection;
        std::vector<Rect> scissors;  // pixels, already intersected
        int clipLevel = 0;
        bool clipShape = false;  // drawing the stencil shape of the innermost level
        bool clipInverted = false;
    };

    void bindTarget(const TargetState& t);
    void appendBatch(const Vertex* v, std::size_t nv, const uint16_t* idx, std::size_t ni, Texture* texture,
                     ProgramState* state, const BlendFunc& blend);
    Rect toPixels(const TargetState& t, const Rect& r) const;
    void applyStencilFunc(const TargetState& t);

    std::vector<TargetState> targets_;
    RefPtr<RenderTarget> screen_;
    RefPtr<Texture> white_;
    RefPtr<ProgramState> spriteState_;
    RefPtr<ProgramState> clipAlphaState_;  // alpha-test program for stencil shapes
    float clipThreshold_ = 1.0f;

    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    RefPtr<Texture> batchTexture_;
    RefPtr<ProgramState> batchState_;
    BlendFunc batchBlend_;

    unsigned drawCalls_ = 0;
    unsigned framesRendered_ = 0;
    bool inScreenFrame_ = false;
};

}  // namespace engine
