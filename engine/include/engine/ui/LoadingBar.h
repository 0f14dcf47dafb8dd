/*
 * Holds a picture, the percentage of it to show and the side it grows from, and plugs into the
 * Widget hooks for cloning, resizing and drawing.
 */
#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
// A forward declaration is enough for a RefPtr member because the constructor and destructor are
// defined out of line, where Sprite can be complete.
class Sprite;
}

namespace engine::ui {

enum class LoadingBarDirection { Left, Right };

// A picture cropped to a percentage of its width, growing from the left or from the right.
class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    // With percent left out the bar starts at 0, the low end of the range.
    static LoadingBar* create(const std::string& name, TextureKind kind = TextureKind::File, float percent = 0);
    LoadingBar();
    ~LoadingBar() override;

    bool loadTexture(const std::string& name, TextureKind kind = TextureKind::File);
    const std::string& textureFile() const { return file_; }
    TextureKind textureKind() const { return kind_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float percent() const { return percent_; }
    void setDirection(LoadingBarDirection d);
    LoadingBarDirection direction() const { return direction_; }
    // Borrowed: the bar keeps its own reference through sprite_, so a caller holding the pointer
    // longer must retain it.
    Sprite* renderer() const { return sprite_.get(); }

protected:
    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;
    void onSizeChanged() override;
    void drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    void crop();
    RefPtr<Sprite> sprite_;
    std::string file_;
    TextureKind kind_ = TextureKind::File;
    Rect full_;
    bool hasPicture_ = false;
    float percent_ = 0;
    LoadingBarDirection direction_ = LoadingBarDirection::Left;
};

}  // namespace engine::ui
