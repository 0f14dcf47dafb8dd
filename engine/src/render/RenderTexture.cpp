/*
 * Shows a RenderTarget's texture as a node: create builds the target and a sprite over its
 * texture, and draw visits that sprite with the node's own transform, colour and opacity.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height, bool depthStencil) {
    RenderTarget* target = RenderTarget::create(width, height, depthStencil);
    if (!target) return nullptr;
    Sprite* sprite = Sprite::createWithTexture(target->texture());
    if (!sprite) return nullptr;
    RenderTexture* rt = createNode<RenderTexture>();
    if (!rt) return nullptr;
    rt->target_ = target;
    rt->sprite_ = sprite;
    // GL stores the bottom row first while sprites take texture rows from the top, so without the
    // flip the picture would appear upside down.
    sprite->setFlippedY(true);
    sprite->setPosition(float(width) * 0.5f, float(height) * 0.5f);
    rt->setContentSize(Size(float(width), float(height)));
    rt->setAnchorPoint(Vec2(0.5f, 0.5f));
    return rt;
}

Texture* RenderTexture::texture() const { return target_->texture(); }

void RenderTexture::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    // The sprite is no child: it takes this node's colour and opacity as its own.
    sprite_->setColor(displayedColor());
    sprite_->setOpacity(displayedOpacity());
    sprite_->visit(renderer, nodeToWorld);
}

}  // namespace engine
