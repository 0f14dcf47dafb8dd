/*
 * Draws its subtree clipped by a separate stencil node, which it enters, exits and visits itself.
 * In visit the stencil is drawn between beginClip and beginClipContent, and the content follows
 * until endClip.
 */
#include "engine/render/ClipNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClipNode* ClipNode::create(Node* stencil) {
    ClipNode* c = createNode<ClipNode>();
    if (c) c->setStencil(stencil);
    return c;
}

ClipNode::~ClipNode() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

void ClipNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // The stencil runs with this node, so actions on it play.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = stencil;
    // The isRunning tests keep onEnter and onExit from being called twice in a row on one stencil.
    if (stencil_ && isRunning() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClipNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClipNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClipNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!renderer || !stencil_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // If this returns false, the content is drawn unclipped and endClip is skipped too.
    const bool clipped = renderer->beginClip(inverted_, alphaThreshold_);
    if (clipped) {
        // The stencil lives in this node's space, so this node's transform is added for it.
        const AffineTransform world = nodeToParentTransform().concat(parentToWorld);
        stencil_->visit(renderer, world);
        renderer->beginClipContent();
    }
    Node::visit(renderer, parentToWorld);
    if (clipped) renderer->endClip();
}

}  // namespace engine
