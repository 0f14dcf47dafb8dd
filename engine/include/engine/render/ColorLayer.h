#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Scene.h"

namespace engine {

// A layer drawing its rect (content size, design size by default) in its colour and opacity.
// Opacity does not cascade. Drawn with the textured program over the white texture unless
// given another program state.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& color = Color4B(0, 0, 0, 0));
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool init() override;

    const BlendFunc& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

protected:
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    BlendFunc blend_ = BlendFunc::PREMULTIPLIED;
};

}  // namespace engine
