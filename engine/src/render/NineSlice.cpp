/*
 * Draws one picture at any size, either stretched whole or cut into a 3x3 grid whose corners keep
 * their size while edges and centre stretch. An inner sprite holds the texture, region, colour,
 * blend and program, but this node builds the quads itself. Each picture setter also resets the
 * content size to the picture's, so a custom size has to be set afterwards.
 */
#include "engine/render/NineSlice.h"

#include <algorithm>

#include "Quads.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace engine {

NineSlice::NineSlice() { anchor_ = Vec2(0.5f, 0.5f); }

bool NineSlice::init() {
    if (!inner_) inner_ = Sprite::create();
    return inner_ != nullptr;
}

NineSlice* NineSlice::create() { return createNode<NineSlice>(); }

// Shared by the factories: load sets the picture, and a failed load gives nullptr.
template <typename F>
static NineSlice* make(const Rect& insets, F&& load) {
    NineSlice* n = NineSlice::create();
    if (!n || !load(n)) return nullptr;  // autoreleased: the pool frees it
    n->setCapInsets(insets);
    return n;
}

NineSlice* NineSlice::create(const std::string& file, const Rect& capInsets) {
    return make(capInsets, [&](NineSlice* n) { return n->setPicture(file); });
}
NineSlice* NineSlice::createWithFrameName(const std::string& name, const Rect& capInsets) {
    return make(capInsets, [&](NineSlice* n) { return n->setPictureFrameName(name); });
}
NineSlice* NineSlice::createWithFrame(SpriteFrame* frame, const Rect& capInsets) {
    return make(capInsets, [&](NineSlice* n) { return n->setPictureFrame(frame); });
}
NineSlice* NineSlice::createWithTexture(Texture* texture, const Rect& capInsets) {
    return make(capInsets, [&](NineSlice* n) { return n->setPictureTexture(texture); });
}

// If the file cannot be loaded, the current picture and size stay.
bool NineSlice::setPicture(const std::string& file) {
    Texture* t = TextureCache::getInstance()->addImage(file);
    return t && setPictureTexture(t);
}

bool NineSlice::setPictureFrameName(const std::string& name) {
    SpriteFrame* f = FrameCache::getInstance()->frame(name);
    if (!f) {
        logError("nine-slice: no frame named %s", name.c_str());
        return false;
    }
    return setPictureFrame(f);
}

bool NineSlice::setPictureFrame(SpriteFrame* frame) {
    if (!frame) return false;
    inner_->setSpriteFrame(frame);
    setContentSize(originalSize());
    return true;
}

bool NineSlice::setPictureTexture(Texture* texture) {
    if (!texture) return false;
    inner_->setTexture(texture);
    setContentSize(originalSize());
    return true;
}

Size NineSlice::originalSize() const { return inner_ ? inner_->textureRect().size : Size(); }

void NineSlice::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    Texture* tex = inner_ ? inner_->texture() : nullptr;
    if (!renderer || !tex || size_.width <= 0 || size_.height <= 0) return;
    const Rect& region = inner_->textureRect();
    const bool rotated = inner_->isTextureRectRotated();
    const Size o = region.size;
    const float tw = float(tex->pixelsWide()), th = float(tex->pixelsHigh());

    // Colour and opacity of this node and of the inner sprite together.
    const Color3B c = displayedColor(), ic = inner_->getColor();
    // 255 is neutral: a white inner sprite leaves this node's colour unchanged, as c * 255 / 255 =
    // c.
    const Color3B color(uint8_t(c.r * ic.r / 255), uint8_t(c.g * ic.g / 255), uint8_t(c.b * ic.b / 255));
    const auto opacity = uint8_t(displayedOpacity() * inner_->getOpacity() / 255);
    const bool premultiplied = tex->hasPremultipliedAlpha();
    Vertex q[4];
    // dst is in node space with y up. p0 and p1 are the top left and bottom right of the piece in
    // picture pixels with y down.
    auto emit = [&](const Rect& dst, const Vec2& p0, const Vec2& p1) {
        // Skips grid cells that have shrunk to nothing, such as the middle when the caps fill the
        // content.
        if (dst.size.width <= 0 || dst.size.height <= 0) return;
        quads::fill(q, nodeToWorld, dst, region, rotated, tw, th, p0, p1);
        for (auto& v : q) quads::tint(v, color, opacity, premultiplied);
        renderer->drawQuad(q, tex, inner_->programState(), inner_->blendFunc());
    };
    if (!scale9_) {
        emit(Rect(Vec2::ZERO, size_), Vec2(0, 0), Vec2(o.width, o.height));
        return;
    }
    Rect in = insets_;
    // Without a usable centre rectangle the picture is cut into thirds: 90x90 gets caps of 30 on
    // each side.
    if (in.size.width <= 0 || in.size.height <= 0) in = Rect(o.width / 3, o.height / 3, o.width / 3, o.height / 3);
    // Caps in picture pixels: left, right, top, bottom.
    float l = std::clamp(in.origin.x, 0.0f, o.width), r = std::clamp(o.width - in.getMaxX(), 0.0f, o.width - l);
    // The second cap is limited to what the first one leaves, so together they cannot exceed the
    // picture.
    float t = std::clamp(in.origin.y, 0.0f, o.height), b = std::clamp(o.height - in.getMaxY(), 0.0f, o.height - t);
    // Caps shrink together when the content is smaller than they are.
    const float sx = (l + r) > size_.width ? size_.width / (l + r) : 1.0f;
    // Caps of 30 and 30 in a height of 40 scale by 40 / 60 to 20 each. Width and height shrink
    // independently.
    const float sy = (t + b) > size_.height ? size_.height / (t + b) : 1.0f;
    // A 90x90 picture in thirds drawn at 200x100 gives xs 0, 30, 170, 200 and ys 0, 30, 70, 100,
    // while us stays 0, 30, 60, 90.
    const float xs[4] = {0, l * sx, size_.width - r * sx, size_.width};
    const float ys[4] = {0, b * sy, size_.height - t * sy, size_.height};  // node space, y up
    const float us[4] = {0, l, o.width - r, o.width};
    // Listed from the bottom edge upwards so that index i matches ys[i].
    const float vs[4] = {o.height, o.height - b, t, 0};  // picture pixels, y down
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Row 0 is the bottom one. vs falls as the row rises, so vs[row + 1] is the upper edge
            // that p0 needs.
            emit(Rect(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]), Vec2(us[col], vs[row + 1]),
                 Vec2(us[col + 1], vs[row]));
        }
    }
}

}  // namespace engine
