#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// Shows its children only where its stencil node draws (or, inverted, only where it does not).
// The stencil is in this node's space and is never shown. Alpha threshold 1 clips to the
// stencil's geometry; below 1, stencil fragments with alpha <= threshold do not count. Up to 8
// nested levels; on a target without a stencil buffer, or without a stencil node, children draw
// unclipped.
class ClipNode : public Node {
public:
    static ClipNode* create(Node* stencil = nullptr);
    ~ClipNode() override;

    Node* stencil() const { return stencil_.get(); }
    void setStencil(Node* stencil);
    float alphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool on) { inverted_ = on; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
