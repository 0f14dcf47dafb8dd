/*
 * Draws a check box as a background with a cross on top and flips its state when a touch ends on
 * it. The renderers sit in looks_ as background, cross, disabled background and disabled cross,
 * with loaded_ telling which have a picture of their own. Only the background's picture feeds the
 * widget's size, and the four are fitted to that size together.
 */
#include "engine/ui/CheckBox.h"

#include "Pictures.h"

namespace engine::ui {

CheckBox* CheckBox::create() { return createNode<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureKind kind) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, cross, "", "", kind);
    return c;
}

CheckBox::CheckBox() {
    for (auto& l : looks_) {
        l = NineSlice::create();
        l->setScale9Enabled(false);
    }
    setTouchEnabled(true);
}

CheckBox::~CheckBox() = default;

bool CheckBox::loadLook(int i, const std::string& name, TextureKind kind) {
    // An empty name leaves the slot as it is and is not an error, so the disabled pictures can be
    // left out.
    if (name.empty()) return true;
    if (!detail::loadPicture(looks_[i].get(), name, kind)) {
        logError("CheckBox %s: cannot load %s \"%s\"; picture kept", getName().c_str(),
                 kind == TextureKind::Frame ? "frame" : "file", name.c_str());
        return false;
    }
    loaded_[i] = true;
    files_[i] = name;
    kind_ = kind;
    if (i == 0) adaptToPicture(looks_[0]->originalSize());
    onSizeChanged();
    return true;
}

bool CheckBox::loadTextures(const std::string& background, const std::string& cross,
                            const std::string& backgroundDisabled, const std::string& crossDisabled,
                            TextureKind kind) {
    bool ok = loadLook(0, background, kind);
    // Each load comes before && ok, so one failure does not stop the later pictures from loading.
    ok = loadLook(1, cross, kind) && ok;
    ok = loadLook(2, backgroundDisabled, kind) && ok;
    return loadLook(3, crossDisabled, kind) && ok;
}

bool CheckBox::loadTextureBackground(const std::string& n, TextureKind k) { return loadLook(0, n, k); }
bool CheckBox::loadTextureFrontCross(const std::string& n, TextureKind k) { return loadLook(1, n, k); }
bool CheckBox::loadTextureBackgroundDisabled(const std::string& n, TextureKind k) { return loadLook(2, n, k); }
bool CheckBox::loadTextureFrontCrossDisabled(const std::string& n, TextureKind k) { return loadLook(3, n, k); }

void CheckBox::touchEnded(Touch* touch, bool hit) {
    // The handlers called below may release the last outside reference; this one keeps the object
    // alive until the method returns.
    RefPtr<CheckBox> keep(this);
    Widget::touchEnded(touch, hit);
    if (!hit) return;
    // Flipped before the callback, which therefore sees the new state both in its argument and on
    // the widget.
    selected_ = !selected_;
    if (event_) {
        // A copy is called, so the handler may replace or clear event_ without destroying the
        // function that is running.
        EventCallback fn = event_;
        fn(this, selected_);
    }
}

void CheckBox::onSizeChanged() {
    for (auto& l : looks_) detail::place(l.get(), size_, isFlippedX(), isFlippedY());
}

void CheckBox::onFlipChanged() { onSizeChanged(); }

void CheckBox::drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) {
    const bool off = !isEnabled();
    // Background and cross fall back separately: with only a disabled background loaded, a
    // disabled box shows that one under the normal cross.
    NineSlice* back = off && loaded_[2] ? looks_[2].get() : looks_[0].get();
    if (detail::hasPicture(back)) drawRenderer(back, renderer, nodeToWorld);
    if (!selected_) return;
    NineSlice* cross = off && loaded_[3] ? looks_[3].get() : looks_[1].get();
    if (detail::hasPicture(cross)) drawRenderer(cross, renderer, nodeToWorld);
}

Widget* CheckBox::createInstance() const { return CheckBox::create(); }

void CheckBox::copyFrom(const Widget& src) {
    // Unchecked cast: src must be a CheckBox.
    auto& c = static_cast<const CheckBox&>(src);
    for (int i = 0; i < 4; ++i) {
        looks_[i] = detail::copyNineSlice(c.looks_[i].get());
        loaded_[i] = c.loaded_[i];
        files_[i] = c.files_[i];
    }
    kind_ = c.kind_;
    selected_ = c.selected_;
    event_ = c.event_;
    Widget::copyFrom(src);
}

}  // namespace engine::ui
