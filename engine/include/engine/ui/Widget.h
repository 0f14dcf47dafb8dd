#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"
#include "engine/scene/Node.h"

namespace engine {
class Touch;
class TouchListener;
class Renderer;
}  // namespace engine

namespace engine::ui {

// The numbers are what the game's touch callbacks compare against.
enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// Where a picture comes from: a file through the search paths, or a sprite frame by name.
enum class TextureKind { File = 0, Frame = 1 };

// Base of every UI kind. A widget takes touches through one scene-graph listener on itself
// while touch-enabled; it is touchable while running, touch-enabled, visible and enabled with
// all its ancestors (and unpaused). Moves and the release go to the widget where the touch
// began. Opacity cascades to children.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchPhase phase)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    Widget();
    ~Widget() override;

    // --- touch ---
    // Registers, or removes, the widget's one swallowing touch listener.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // False blocks the touches of the widget and of its whole subtree.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // On by default: a claimed touch is not offered to widgets behind.
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return swallow_; }
    // Each replaces the previous one. On a release the touch callback runs first, then the click.
    void addTouchEventListener(TouchCallback fn) { touchCallback_ = std::move(fn); }
    void addClickEventListener(ClickCallback fn) { clickCallback_ = std::move(fn); }
    // World points of the touch in progress (or the last one).
    const Vec2& touchBeganPosition() const { return beganPos_; }
    const Vec2& touchMovePosition() const { return movePos_; }
    const Vec2& touchEndPosition() const { return endPos_; }
    bool highlighted() const { return highlighted_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    // Inside [0,w]x[0,h] of node space, edges included; a degenerate transform never hits.
    virtual bool hitTest(const Vec2& world) const;
    // Inside every clipping ancestor.
    bool isClippingParentContainsPoint(const Vec2& world) const;
    // Running, touch-enabled, visible and enabled with every ancestor.
    bool isTouchable() const;
    // True while a touch begun on this widget is held.
    bool hasTouch() const { return touchId_ >= 0; }
    virtual bool isClippingEnabled() const { return false; }

    // --- look ---
    void setFlippedX(bool on);
    void setFlippedY(bool on);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    // On: the widget keeps the size it is given instead of following its picture.
    void setCustomSizeEnabled(bool on);
    bool isCustomSizeEnabled() const { return customSize_; }
    void setContentSize(const Size& s) override;

    // Deep copy of this widget and its widget children, keeping every kind and property,
    // pictures (shared textures) and callbacks; not other children, actions or schedules.
    // Autoreleased.
    Widget* clone() const;

    void onEnter() override;
    void onExit() override;

    // Called by descendant widgets with the phases of the touches they hold (scroll views
    // use it to take over a drag).
    virtual void interceptTouch(TouchPhase phase, Widget* sender, Touch* touch);
    // Drops the held touch, reporting Cancelled; later phases of it go to `taker`'s
    // interceptTouch. False when no touch is held.
    bool cancelTouchFor(Widget* taker);

protected:
    // A fresh, default widget of the same kind (clone's first step).
    virtual Widget* createInstance() const;
    // Copies what this kind adds; overrides call the base first.
    virtual void copyFrom(const Widget& src);
    // The children a clone copies (scroll views: their inner container's).
    virtual std::vector<Node*> widgetChildren() const { return children_; }
    void cloneChildrenFrom(const Widget& src);
    // Renderers follow the size, flip, look or enabled state.
    virtual void onSizeChanged() {}
    virtual void onFlipChanged() {}
    virtual void onHighlightChanged() {}
    virtual void onEnabledChanged() {}
    // A picture was loaded: the widget takes its size unless told to keep its own.
    void adaptToPicture(const Size& pictureSize);
    virtual bool followsPictureSize() const { return !customSize_; }

    // Phases of a touch this widget claimed. The base fires the callbacks.
    virtual void touchBegan(Touch* touch);
    virtual void touchMoved(Touch* touch);
    virtual void touchEnded(Touch* touch, bool hit);
    virtual void touchCancelled(Touch* touch);
    void fireTouch(TouchPhase phase);
    void fireClick();

    // Draws a private renderer node at `nodeToWorld`, with this widget's displayed opacity and
    // colour (times `opacity`/255 of its own).
    void drawRenderer(Node* node, Renderer* renderer, const AffineTransform& nodeToWorld, uint8_t opacity = 255,
                      const Color3B& base = Color3B::WHITE);
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    virtual void drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) {
        (void)renderer;
        (void)nodeToWorld;
    }

private:
    bool onListenerBegan(Touch* touch);
    void onListenerMoved(Touch* touch);
    void onListenerEnded(Touch* touch, bool cancelled);
    void propagate(TouchPhase phase, Touch* touch);
    void registerListener();
    void forgetTouch();

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool flipX_ = false, flipY_ = false;
    bool customSize_ = false;
    int touchId_ = -1;
    int takenId_ = -1;
    RefPtr<Widget> taker_;  // an ancestor that took over the held touch
    Vec2 beganPos_, movePos_, endPos_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    RefPtr<TouchListener> listener_;
};

// Recursive lookups, depth-first pre-order, below `root` (not `root` itself).
Widget* findByName(Node* root, const std::string& name);
Widget* findByTag(Node* root, int tag);

}  // namespace engine::ui
