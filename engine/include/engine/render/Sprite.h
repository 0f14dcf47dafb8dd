#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture;

// A textured quad. Content size is the picture's original size; a trimmed frame is drawn at
// its offset. v = 0 is the picture's top edge. Anchor (0.5, 0.5).
class Sprite : public Node {
public:
    // No picture: draws its colour over its texture rect (set by setTextureRect).
    static Sprite* create();
    // Null (logged) when the picture cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithFrame(SpriteFrame* frame);
    static Sprite* createWithFrameName(const std::string& name);

    Sprite();
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithFrame(SpriteFrame* frame);
    bool initWithFrameName(const std::string& name);

    Texture* texture() const { return texture_.get(); }
    // Shows the whole texture: rect and content size follow it.
    void setTexture(Texture* texture);
    const Rect& textureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // The shown region; content size becomes its size (no trimming).
    void setTextureRect(const Rect& rect, bool rotated = false);

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // What is shown (a frame made from texture and rect when none was set); a sprite made from it
    // shows the same image. Null without a texture.
    SpriteFrame* spriteFrame() const;

    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // PREMULTIPLIED for premultiplied textures, else STRAIGHT, until set.
    const BlendFunc& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend);

    // Fills a quad of the sprite as drawn at `world`; false when there is nothing to draw.
    bool quad(const AffineTransform& world, struct Vertex out[4]) const;

protected:
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    void useTexture(Texture* texture);

    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;  // set when shown from a frame
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::PREMULTIPLIED;
    bool blendSet_ = false;
};

}  // namespace engine
