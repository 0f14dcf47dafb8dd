#pragma once
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {
class Node;
class Ref;

// What an action reads and writes on the node it runs on. Declared here so the actions
// module needs no scene header; the scene module's Node is the one implementation.
class ActionTarget {
public:
    virtual Node* actionNode() = 0;
    // The node as a counted object, kept alive while its actions step.
    virtual Ref* actionRef() = 0;
    // Running and not paused: only then do its actions step.
    virtual bool actionsLive() const = 0;

    virtual Vec2 actionPosition() const = 0;
    virtual void setActionPosition(const Vec2& p) = 0;
    virtual float actionScaleX() const = 0;
    virtual float actionScaleY() const = 0;
    virtual void setActionScale(float sx, float sy) = 0;
    virtual float actionRotation() const = 0;
    virtual void setActionRotation(float degrees) = 0;
    virtual Vec3 actionRotation3D() const = 0;
    virtual void setActionRotation3D(const Vec3& r) = 0;
    virtual uint8_t actionOpacity() const = 0;
    virtual void setActionOpacity(uint8_t o) = 0;
    virtual bool actionVisible() const = 0;
    virtual void setActionVisible(bool v) = 0;
    virtual void actionRemoveFromParent(bool cleanup) = 0;

protected:
    ~ActionTarget() = default;
};

}  // namespace engine
