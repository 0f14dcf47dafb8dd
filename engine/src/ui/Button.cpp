/*
 * Draws a button from three nine-slice renderers, looks_[0] normal, [1] pressed and [2] disabled,
 * plus a title node made on first use. Loading fills one slot at a time and notes it in loaded_,
 * which shownRenderer() consults when drawing picks a slot. The normal picture alone feeds the
 * button's size, and onSizeChanged() then fits the three renderers and centres the title.
 */
#include "engine/ui/Button.h"

#include "Pictures.h"
#include "engine/render/TextNode.h"

namespace engine::ui {

Button* Button::create() { return createNode<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureKind kind) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, kind);
    return b;
}

Button::Button() {
    for (auto& l : looks_) {
        l = NineSlice::create();
        l->setScale9Enabled(false);
    }
    setTouchEnabled(true);
}

Button::~Button() = default;

bool Button::loadLook(int i, const std::string& name, TextureKind kind) {
    // An empty name means leave this slot alone and counts as success.
    if (name.empty()) return true;
    if (!detail::loadPicture(looks_[i].get(), name, kind)) {
        logError("Button %s: cannot load %s \"%s\"; picture kept", getName().c_str(),
                 kind == TextureKind::Frame ? "frame" : "file", name.c_str());
        return false;
    }
    loaded_[i] = true;
    files_[i] = name;
    kind_ = kind;
    if (i == 0) adaptToPicture(looks_[0]->originalSize());
    // Called even for slots 1 and 2, which skip adaptToPicture(), because the new picture still
    // has to be fitted to the current size.
    onSizeChanged();
    return true;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureKind kind) {
    bool ok = loadLook(0, normal, kind);
    // The load stands left of && so that it runs even after an earlier slot failed; the result is
    // true only if the three succeed.
    ok = loadLook(1, pressed, kind) && ok;
    return loadLook(2, disabled, kind) && ok;
}

bool Button::loadTextureNormal(const std::string& name, TextureKind kind) { return loadLook(0, name, kind); }
bool Button::loadTexturePressed(const std::string& name, TextureKind kind) { return loadLook(1, name, kind); }
bool Button::loadTextureDisabled(const std::string& name, TextureKind kind) { return loadLook(2, name, kind); }

NineSlice* Button::shownRenderer() const {
    // Disabled wins over pressed, and either falls back to the normal look when its own picture
    // was never loaded.
    if (!isEnabled() && loaded_[2]) return looks_[2].get();
    if (highlighted() && loaded_[1]) return looks_[1].get();
    return looks_[0].get();
}

void Button::setScale9Enabled(bool on) {
    scale9_ = on;
    for (auto& l : looks_) l->setScale9Enabled(on);
    // Without nine-slice stretching the size follows the normal picture again.
    if (!on && loaded_[0]) adaptToPicture(looks_[0]->originalSize());
}

void Button::setCapInsets(const Rect& insets) {
    insets_ = insets;
    for (auto& l : looks_) l->setCapInsets(insets);
}

TextNode* Button::ensureTitle() {
    if (!title_) {
        title_ = detail::centred(TextNode::create("", "", 20));
        onSizeChanged();
    }
    return title_.get();
}

void Button::setTitleText(const std::string& text) { ensureTitle()->setString(text); }

const std::string& Button::titleText() const {
    // Static because the method returns a reference, which must stay valid when there is no title.
    static const std::string empty;
    return title_ ? title_->getString() : empty;
}

void Button::setTitleFontName(const std::string& font) {
    TextNode* t = ensureTitle();
    t->setFont(font, t->fontSize());
}

void Button::setTitleFontSize(float size) { ensureTitle()->setFontSize(size); }

void Button::setTitleColor(const Color3B& color) {
    ensureTitle();
    // The colour is kept here and handed over at draw time, so the text node itself is not
    // touched.
    titleColor_ = color;
}

void Button::onSizeChanged() {
    for (auto& l : looks_) detail::place(l.get(), size_, isFlippedX(), isFlippedY());
    if (title_) title_->setPosition(size_.width / 2, size_.height / 2);
}

void Button::onFlipChanged() { onSizeChanged(); }

void Button::drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) {
    NineSlice* shown = shownRenderer();
    if (detail::hasPicture(shown)) drawRenderer(shown, renderer, nodeToWorld);
    // Drawn after the picture, so the title lies on top of it.
    if (title_) drawRenderer(title_.get(), renderer, nodeToWorld, 255, titleColor_);
}

Widget* Button::createInstance() const { return Button::create(); }

void Button::copyFrom(const Widget& src) {
    // The cast is unchecked: src must be a Button.
    auto& b = static_cast<const Button&>(src);
    for (int i = 0; i < 3; ++i) {
        looks_[i] = detail::copyNineSlice(b.looks_[i].get());
        loaded_[i] = b.loaded_[i];
        files_[i] = b.files_[i];
    }
    kind_ = b.kind_;
    scale9_ = b.scale9_;
    insets_ = b.insets_;
    titleColor_ = b.titleColor_;
    // Dropped first, so copying from a button without a title leaves none here.
    title_.reset();
    if (b.title_) {
        title_ = detail::centred(TextNode::create(b.title_->getString(), b.title_->font(), b.title_->fontSize()));
    }
    Widget::copyFrom(src);
}

}  // namespace engine::ui
