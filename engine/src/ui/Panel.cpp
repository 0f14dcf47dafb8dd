/*
 * A container widget with an optional background and optional clipping. The background is either a
 * colour layer or a nine-slice image: setting one releases the other, and onSizeChanged() keeps
 * whichever exists at the panel's size. With clipping on, visit() puts a scissor rectangle around
 * the base class's visit.
 */
#include "engine/ui/Panel.h"

#include "Pictures.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

Panel* Panel::create() { return createNode<Panel>(); }

Panel::Panel() { anchor_ = Vec2(0, 0); }

Panel::~Panel() = default;

void Panel::setBackgroundColor(const Color3B& color, uint8_t opacity) {
    image_.reset();
    imageFile_.clear();
    bgColor_ = color;
    bgOpacity_ = opacity;
    // The layer itself stays white; bgColor_ and bgOpacity_ are passed in when it is drawn, so a
    // new colour needs no new layer.
    if (!colorLayer_) colorLayer_ = ColorLayer::create(Color4B(255, 255, 255, 255), size_.width, size_.height);
    onSizeChanged();
}

bool Panel::setBackgroundImage(const std::string& name, TextureKind kind) {
    RefPtr<NineSlice> n = image_;
    if (!n) {
        n = NineSlice::create();
        if (!n) return false;
        n->setScale9Enabled(false);  // stretched whole until insets are given
    }
    // The members change after the load has succeeded, so a failure keeps the previous background,
    // a colour included.
    if (!detail::loadPicture(n.get(), name, kind)) return false;
    image_ = n;
    imageFile_ = name;
    imageKind_ = kind;
    colorLayer_.reset();
    onSizeChanged();
    return true;
}

void Panel::setBackgroundImageCapInsets(const Rect& insets) {
    // Insets given before an image are dropped, not remembered, so the image has to be set first.
    if (!image_) return;
    image_->setCapInsets(insets);
    image_->setScale9Enabled(true);
}

void Panel::setBackgroundImageScale9Enabled(bool on) {
    if (image_) image_->setScale9Enabled(on);
}

void Panel::removeBackground() {
    image_.reset();
    imageFile_.clear();
    colorLayer_.reset();
}

void Panel::onSizeChanged() {
    if (colorLayer_) colorLayer_->setContentSize(size_);
    if (image_) detail::place(image_.get(), size_, false, false);
}

void Panel::drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (colorLayer_) drawRenderer(colorLayer_.get(), renderer, nodeToWorld, bgOpacity_, bgColor_);
    if (image_) drawRenderer(image_.get(), renderer, nodeToWorld);
}

void Panel::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!clip_ || !renderer || !visible_) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    // Pushed before the base visit and popped after it, so that whatever that visit draws is
    // clipped to the panel.
    renderer->pushScissor(world.apply(Rect(0, 0, size_.width, size_.height)));
    Widget::visit(renderer, parentToWorld);
    renderer->popScissor();
}

Widget* Panel::createInstance() const { return Panel::create(); }

void Panel::copyFrom(const Widget& src) {
    Widget::copyFrom(src);
    auto& p = static_cast<const Panel&>(src);
    clip_ = p.clip_;
    bgColor_ = p.bgColor_;
    bgOpacity_ = p.bgOpacity_;
    colorLayer_.reset();
    if (p.colorLayer_) colorLayer_ = ColorLayer::create(Color4B(255, 255, 255, 255), size_.width, size_.height);
    image_.reset();
    // The copied nine-slice shares the source's texture, so the picture is not loaded by name
    // again.
    if (p.image_) image_ = detail::copyNineSlice(p.image_.get());
    imageFile_ = p.imageFile_;
    imageKind_ = p.imageKind_;
    onSizeChanged();
}

}  // namespace engine::ui
