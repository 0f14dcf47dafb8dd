/*
 * Draws one textured or plain coloured rectangle, with support for trimmed and rotated regions of
 * a larger texture. The texture and frame initialisers set the shader state first, then the
 * texture, then the region and size. Later changes of texture, region or frame just update stored
 * state; quad() works out the four corners from it when draw() runs. The blend mode follows the
 * texture's alpha format until a caller sets one.
 */
#include "engine/render/Sprite.h"

#include "Quads.h"
#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace engine {

Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite* Sprite::create() { return createNode<Sprite>(); }

// Runs an initialiser on a new sprite and hands it to the autorelease pool only on success; on
// failure the creation reference is released and the caller gets null.
template <typename F>
static Sprite* make(F&& initialise) {
    auto* s = new Sprite();
    if (!initialise(s)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::createWithTexture(Texture* texture) {
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithFrame(frame); });
}
Sprite* Sprite::createWithFrameName(const std::string& name) {
    return make([&](Sprite* s) { return s->initWithFrameName(name); });
}

bool Sprite::init() {
    if (!programState_) setProgramState(ProgramCache::getInstance()->state(kProgramSprite));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* t = TextureCache::getInstance()->addImage(file);
    if (!t) return false;
    return initWithTexture(t);
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->contentSize()), false);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    init();
    useTexture(texture);
    setTextureRect(rect, rotated);
    return true;
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithFrameName(const std::string& name) {
    SpriteFrame* f = FrameCache::getInstance()->frame(name);
    if (!f) {
        logError("sprite: no frame named %s", name.c_str());
        return false;
    }
    return initWithFrame(f);
}

void Sprite::useTexture(Texture* texture) {
    texture_ = texture;
    // Without a texture, quad() tints the colours as premultiplied, so null takes the
    // premultiplied blend too. A blend chosen through setBlendFunc survives texture changes.
    if (!blendSet_) {
        blend_ = (!texture || texture->hasPremultipliedAlpha()) ? BlendFunc::PREMULTIPLIED : BlendFunc::STRAIGHT;
    }
}

void Sprite::setTexture(Texture* texture) {
    useTexture(texture);
    frame_.reset();
    offset_ = Vec2::ZERO;
    setTextureRect(texture ? Rect(Vec2::ZERO, texture->contentSize()) : Rect::ZERO);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    // The old frame no longer describes the region, and spriteFrame() would return it if it
    // stayed.
    frame_.reset();
    rect_ = rect;
    rotated_ = rotated;
    offset_ = Vec2::ZERO;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Keeps the frame alive through the updates below, even if its only other owner drops it
    // meanwhile.
    RefPtr<SpriteFrame> hold(frame);
    useTexture(frame->texture());
    rect_ = frame->rect();
    rotated_ = frame->rotated();
    offset_ = frame->offset();
    // The node takes the untrimmed size, while rect_ keeps the trimmed one; setTextureRect is not
    // used here because it would zero the offset.
    setContentSize(frame->originalSize());
    frame_ = frame;
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = FrameCache::getInstance()->frame(name);
    if (!f) {
        logError("sprite: no frame named %s", name.c_str());
        return;
    }
    setSpriteFrame(f);
}

SpriteFrame* Sprite::spriteFrame() const {
    if (frame_) return frame_.get();
    if (!texture_) return nullptr;
    // No frame is held, so a new autoreleased one is built from the current region; two calls give
    // two objects.
    return SpriteFrame::create(texture_.get(), rect_, rotated_, offset_, size_);
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    blend_ = blend;
    blendSet_ = true;
}

bool Sprite::quad(const AffineTransform& world, Vertex q[4]) const {
    const Size shown = rect_.size;
    if (shown.width <= 0 || shown.height <= 0) return false;
    // The trimmed picture sits at its offset from the centre of the original size (y up).
    Vec2 origin((size_.width - shown.width) * 0.5f + offset_.x, (size_.height - shown.height) * 0.5f + offset_.y);
    // Flipping mirrors the trimmed margins too: original width 100, picture 60 and offset 10 put
    // origin.x at 30, and the flip moves it to 100 - 30 - 60 = 10.
    if (flipX_) origin.x = size_.width - origin.x - shown.width;
    if (flipY_) origin.y = size_.height - origin.y - shown.height;
    Vec2 p0(0, 0), p1(shown.width, shown.height);
    // The box has already moved; swapping the corners mirrors the picture inside it.
    if (flipX_) std::swap(p0.x, p1.x);
    if (flipY_) std::swap(p0.y, p1.y);
    if (texture_) {
        quads::fill(q, world, Rect(origin, shown), rect_, rotated_, float(texture_->pixelsWide()),
                    float(texture_->pixelsHigh()), p0, p1);
    } else {
        quads::fill(q, world, Rect(origin, shown), Rect(0, 0, 1, 1), false, 1, 1, Vec2(0, 0), Vec2(1, 1));
    }
    // Must agree with the blend choice in useTexture, or translucent edges come out too dark or
    // too bright.
    const bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    for (int i = 0; i < 4; ++i) quads::tint(q[i], displayedColor(), displayedOpacity(), premultiplied);
    return true;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    Vertex q[4];
    if (!quad(nodeToWorld, q)) return;
    renderer->drawQuad(q, texture_.get(), programState(), blend_);
}

}  // namespace engine
