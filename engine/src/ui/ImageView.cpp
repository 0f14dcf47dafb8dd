/*
 * Shows a single picture through one nine-slice renderer. Loading a picture or switching
 * nine-slice off passes the picture's own size to adaptToPicture(), while size and flip changes
 * run through onSizeChanged(), which fits the renderer to the widget.
 */
#include "engine/ui/ImageView.h"

#include "Pictures.h"

namespace engine::ui {

ImageView* ImageView::create() { return createNode<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureKind kind) {
    ImageView* v = create();
    if (v) v->loadTexture(name, kind);
    return v;
}

ImageView::ImageView() : renderer_(NineSlice::create()) { renderer_->setScale9Enabled(false); }

ImageView::~ImageView() = default;

bool ImageView::loadTexture(const std::string& name, TextureKind kind) {
    // Unlike a missing file this is refused without a log line; the current picture stays.
    if (name.empty()) return false;
    if (!detail::loadPicture(renderer_.get(), name, kind)) {
        logError("ImageView %s: cannot load %s \"%s\"; picture kept", getName().c_str(),
                 kind == TextureKind::Frame ? "frame" : "file", name.c_str());
        detail::place(renderer_.get(), size_, isFlippedX(), isFlippedY());
        return false;
    }
    // Name and kind are stored only after a successful load, so they keep describing the picture
    // that is shown.
    file_ = name;
    kind_ = kind;
    adaptToPicture(pictureSize());
    detail::place(renderer_.get(), size_, isFlippedX(), isFlippedY());
    return true;
}

Sprite* ImageView::rendererSprite() const { return renderer_->innerSprite(); }

// An empty Size stands for no picture.
Size ImageView::pictureSize() const { return detail::hasPicture(renderer_.get()) ? renderer_->originalSize() : Size(); }

void ImageView::setScale9Enabled(bool on) {
    scale9_ = on;
    renderer_->setScale9Enabled(on);
    if (!on && detail::hasPicture(renderer_.get())) adaptToPicture(pictureSize());
}

void ImageView::setCapInsets(const Rect& insets) {
    insets_ = insets;
    renderer_->setCapInsets(insets);
}

void ImageView::onSizeChanged() { detail::place(renderer_.get(), size_, isFlippedX(), isFlippedY()); }
void ImageView::onFlipChanged() { onSizeChanged(); }

void ImageView::drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) {
    // Without a picture nothing is drawn.
    if (detail::hasPicture(renderer_.get())) drawRenderer(renderer_.get(), renderer, nodeToWorld);
}

Widget* ImageView::createInstance() const { return ImageView::create(); }

void ImageView::copyFrom(const Widget& src) {
    auto& v = static_cast<const ImageView&>(src);
    // The renderer is a copy, so later changes to one view do not show in the other.
    renderer_ = detail::copyNineSlice(v.renderer_.get());
    file_ = v.file_;
    kind_ = v.kind_;
    scale9_ = v.scale9_;
    insets_ = v.insets_;
    Widget::copyFrom(src);
}

}  // namespace engine::ui
