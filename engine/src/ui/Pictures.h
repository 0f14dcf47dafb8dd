#pragma once
// Helpers the widget kinds share for their picture renderers.
#include <string>

#include "engine/render/NineSlice.h"
#include "engine/render/Program.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace engine::ui::detail {

// Loads a file or a sprite frame into `n`; false (logged by the loader) leaves `n` as it was.
inline bool loadPicture(NineSlice* n, const std::string& name, TextureKind kind) {
    if (!n || name.empty()) return false;
    return kind == TextureKind::Frame ? n->setPictureFrameName(name) : n->setPicture(name);
}

inline bool hasPicture(const NineSlice* n) { return n && n->innerSprite() && n->innerSprite()->texture(); }

// A nine-slice showing the same image (the texture is shared) with the same cut and look.
inline NineSlice* copyNineSlice(const NineSlice* src) {
    NineSlice* n = NineSlice::create();
    if (!n || !src) return n;
    if (hasPicture(src)) {
        Sprite* inner = src->innerSprite();
        n->setPictureFrame(inner->spriteFrame());
        n->innerSprite()->setColor(inner->getColor());
        n->innerSprite()->setOpacity(inner->getOpacity());
        n->innerSprite()->setBlendFunc(inner->blendFunc());
        n->innerSprite()->setProgramState(inner->programState());
    }
    n->setCapInsets(src->capInsets());
    n->setScale9Enabled(src->isScale9Enabled());
    return n;
}

// A renderer centred in a widget of size `s`, covering it, mirrored by the flips.
inline void place(Node* r, const Size& s, bool flipX, bool flipY) {
    if (!r) return;
    r->setPosition(s.width / 2, s.height / 2);
    r->setContentSize(s);
    r->setScale(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
}

// Text renderers are anchored at their centre inside the widget.
template <typename T>
inline T* centred(T* n) {
    if (n) n->setAnchorPoint(Vec2(0.5f, 0.5f));
    return n;
}

}  // namespace engine::ui::detail
