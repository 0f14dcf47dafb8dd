#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class NineSlice;
class Sprite;
}  // namespace engine

namespace engine::ui {

// A picture. Its size follows each picture it loads unless custom size or nine-slicing is on;
// a failed load keeps the picture, the size and the file name it had.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureKind kind = TextureKind::File);
    ImageView();
    ~ImageView() override;

    bool loadTexture(const std::string& name, TextureKind kind = TextureKind::File);
    // What it shows ("" before any successful load).
    const std::string& textureFile() const { return file_; }
    TextureKind textureKind() const { return kind_; }
    NineSlice* renderer() const { return renderer_.get(); }
    Sprite* rendererSprite() const;
    Size pictureSize() const;

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    const Rect& capInsets() const { return insets_; }

protected:
    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;
    bool followsPictureSize() const override { return !isCustomSizeEnabled() && !scale9_; }
    void onSizeChanged() override;
    void onFlipChanged() override;
    void drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<NineSlice> renderer_;
    std::string file_;
    TextureKind kind_ = TextureKind::File;
    bool scale9_ = false;
    Rect insets_;
};

}  // namespace engine::ui
