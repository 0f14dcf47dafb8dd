/*
 * A progress bar that shows part of one picture. full_ keeps the uncropped rectangle, crop() cuts
 * the sprite's texture rectangle down to percent_ of its width, and onSizeChanged() anchors and
 * scales the result inside the widget. Changes to the picture, percent or direction all end in
 * crop().
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "Pictures.h"
#include "engine/render/Texture.h"

namespace engine::ui {

LoadingBar* LoadingBar::create() { return createNode<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& name, TextureKind kind, float percent) {
    LoadingBar* b = create();
    if (b) {
        b->loadTexture(name, kind);
        b->setPercent(percent);
    }
    return b;
}

LoadingBar::LoadingBar() : sprite_(Sprite::create()) {}

LoadingBar::~LoadingBar() = default;

bool LoadingBar::loadTexture(const std::string& name, TextureKind kind) {
    if (name.empty()) return false;
    RefPtr<Sprite> s(kind == TextureKind::Frame ? Sprite::createWithFrameName(name) : Sprite::create(name));
    if (!s) {
        logError("LoadingBar %s: cannot load %s \"%s\"; picture kept", getName().c_str(),
                 kind == TextureKind::Frame ? "frame" : "file", name.c_str());
        return false;
    }
    if (s->isTextureRectRotated()) {
        logError("LoadingBar %s: frame \"%s\" is stored rotated; shown uncropped", getName().c_str(), name.c_str());
    }
    sprite_ = s;
    file_ = name;
    kind_ = kind;
    // Taken before crop() narrows the sprite's rectangle, since later crops are computed from the
    // whole one.
    full_ = s->textureRect();
    hasPicture_ = true;
    adaptToPicture(full_.size);
    crop();
    return true;
}

void LoadingBar::setPercent(float percent) {
    // 130 becomes 100 and -5 becomes 0; with the arguments in this order NaN also becomes 0.
    percent_ = std::min(100.0f, std::max(0.0f, percent));
    crop();
}

void LoadingBar::setDirection(LoadingBarDirection d) {
    direction_ = d;
    crop();
}

void LoadingBar::crop() {
    if (!hasPicture_) return;
    const bool rotated = sprite_->isTextureRectRotated();
    // For a full rectangle at x 10, 200 wide, 25 percent shows 50: Left keeps x at 10, Right moves
    // it to 160. A rotated frame keeps its whole rectangle.
    const float shown = rotated ? full_.size.width : full_.size.width * percent_ / 100.0f;
    Rect r = full_;
    r.size.width = shown;
    if (!rotated && direction_ == LoadingBarDirection::Right) r.origin.x = full_.origin.x + full_.size.width - shown;
    sprite_->setTextureRect(r, rotated);
    onSizeChanged();
}

void LoadingBar::onSizeChanged() {
    if (!hasPicture_) return;
    const bool right = direction_ == LoadingBarDirection::Right;
    sprite_->setAnchorPoint(Vec2(right ? 1.0f : 0.0f, 0.5f));
    sprite_->setPosition(right ? size_.width : 0.0f, size_.height / 2);
    // Scaled by the full width, not the shown one: a 200-wide picture in a 400-wide bar gets 2, so
    // a 50-wide crop covers 100, a quarter of the bar.
    const float sx = full_.size.width > 0 ? size_.width / full_.size.width : 1.0f;
    const float sy = full_.size.height > 0 ? size_.height / full_.size.height : 1.0f;
    sprite_->setScale(sx, sy);
}

void LoadingBar::drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (hasPicture_ && percent_ > 0) drawRenderer(sprite_.get(), renderer, nodeToWorld);
}

Widget* LoadingBar::createInstance() const { return LoadingBar::create(); }

void LoadingBar::copyFrom(const Widget& src) {
    auto& b = static_cast<const LoadingBar&>(src);
    file_ = b.file_;
    kind_ = b.kind_;
    full_ = b.full_;
    hasPicture_ = b.hasPicture_;
    percent_ = b.percent_;
    direction_ = b.direction_;
    // Built from full_, as the source sprite's own rectangle is already cropped; crop() below
    // applies the percent again.
    sprite_ = b.hasPicture_ ? RefPtr<Sprite>(Sprite::createWithTexture(b.sprite_->texture(), full_,
                                                                       b.sprite_->isTextureRectRotated()))
                            : RefPtr<Sprite>(Sprite::create());
    // Without a sprite for the picture the copy gets an empty one, and a false hasPicture_ makes
    // cropping and drawing skip it.
    if (!sprite_) {
        sprite_ = Sprite::create();
        hasPicture_ = false;
    }
    Widget::copyFrom(src);
    crop();
}

}  // namespace engine::ui
