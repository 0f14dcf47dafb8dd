#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class ColorLayer;
class NineSlice;
}  // namespace engine

namespace engine::ui {

// A container with an optional background: a colour (with its own opacity) or a picture
// stretched over the panel (nine-sliced with insets). Anchor (0, 0). With clipping on, its
// children are drawn and hit only inside it.
class Panel : public Widget {
public:
    static Panel* create();
    Panel();
    ~Panel() override;

    void setBackgroundColor(const Color3B& color, uint8_t opacity = 255);
    // False (logged) when the picture cannot be loaded; the background stays as it was.
    bool setBackgroundImage(const std::string& name, TextureKind kind = TextureKind::File);
    void setBackgroundImageCapInsets(const Rect& insets);
    void setBackgroundImageScale9Enabled(bool on);
    void removeBackground();
    // The sprite that draws the background picture, or null.
    NineSlice* backgroundImageSprite() const { return image_.get(); }
    // The layer that draws the background colour, or null.
    ColorLayer* backgroundColorLayer() const { return colorLayer_.get(); }
    const std::string& backgroundImageFile() const { return imageFile_; }
    TextureKind backgroundImageKind() const { return imageKind_; }
    const Color3B& backgroundColor() const { return bgColor_; }
    uint8_t backgroundOpacity() const { return bgOpacity_; }

    void setClippingEnabled(bool on) { clip_ = on; }
    bool isClippingEnabled() const override { return clip_; }

    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

protected:
    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;
    void onSizeChanged() override;
    void drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<ColorLayer> colorLayer_;
    Color3B bgColor_;
    uint8_t bgOpacity_ = 255;
    RefPtr<NineSlice> image_;
    std::string imageFile_;
    TextureKind imageKind_ = TextureKind::File;
    bool clip_ = false;
};

// The game's name for a layout root.
using Layout = Panel;

}  // namespace engine::ui
