/*
 * Base widget behaviour: touch handling, highlight and enabled state, drawing of inner nodes,
 * cloning, and lookup by name or tag. A scene-graph listener feeds the onListener methods, which
 * track one touch at a time, call the touch hooks that fire the user callbacks, and pass phases up
 * to ancestor widgets through propagate(). An ancestor can claim a held touch with
 * cancelTouchFor(); from then on the widget forwards the later phases of that touch to it.
 * touchId_ is -1 while no touch is held.
 */
#include "engine/ui/Widget.h"

#include <vector>

#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/ui/Timelines.h"

namespace engine::ui {

Widget* Widget::create() { return createNode<Widget>(); }

Widget::Widget() {
    anchor_ = Vec2(0.5f, 0.5f);
    cascadeOpacity_ = true;
}

// The listener's lambdas hold a raw this, so it must leave the dispatcher before the widget is
// gone.
Widget::~Widget() {
    if (listener_) {
        if (EventDispatcher* d = Director::getInstance()->events()) d->remove(listener_.get());
    }
    Timelines::widgetDestroyed(this);
}

// --- touch -------------------------------------------------------------------------------

void Widget::registerListener() {
    EventDispatcher* d = Director::getInstance()->events();
    if (!d) return;
    RefPtr<TouchListener> l(TouchListener::create());
    l->swallow = swallow_;
    l->onBegan = [this](Touch* t, Event*) { return onListenerBegan(t); };
    l->onMoved = [this](Touch* t, Event*) { onListenerMoved(t); };
    l->onEnded = [this](Touch* t, Event*) { onListenerEnded(t, false); };
    l->onCancelled = [this](Touch* t, Event*) { onListenerEnded(t, true); };
    d->addWithSceneGraphPriority(l.get(), this);
    listener_ = l;
}

void Widget::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    if (on) {
        registerListener();
    } else {
        if (listener_) {
            if (EventDispatcher* d = Director::getInstance()->events()) d->remove(listener_.get());
            listener_.reset();
        }
        // No more phases will arrive for a held touch.
        forgetTouch();
    }
}

void Widget::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    onEnabledChanged();
}

void Widget::setSwallowTouches(bool on) {
    swallow_ = on;
    if (listener_) listener_->swallow = on;
}

void Widget::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    onHighlightChanged();
}

// A point that cannot be mapped back to node space, because the transform is degenerate, counts as
// a miss.
bool Widget::hitTest(const Vec2& world) const {
    bool degenerate = false;
    Vec2 p = convertToNodeSpace(world, &degenerate);
    if (degenerate) return false;
    return Rect(0, 0, size_.width, size_.height).containsPoint(p);
}

// Keeps a child from being touched where a clipping ancestor does not cover the point, for
// instance a button scrolled out of its panel.
bool Widget::isClippingParentContainsPoint(const Vec2& world) const {
    for (const Node* n = parent_; n; n = n->parent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->isClippingEnabled() && !w->hitTest(world)) return false;
    }
    return true;
}

// Touch has to be enabled only on this widget, but hiding any ancestor or disabling any ancestor
// widget blocks it too.
bool Widget::isTouchable() const {
    if (!touchEnabled_ || !running_) return false;
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->isVisible()) return false;
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && !w->enabled_) return false;
    }
    return true;
}

bool Widget::onListenerBegan(Touch* touch) {
    if (touchId_ >= 0 || !isTouchable()) return false;
    const Vec2 p = touch->location();
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    RefPtr<Widget> keep(this);
    touchId_ = touch->id();
    taker_.reset();
    beganPos_ = movePos_ = endPos_ = p;
    setHighlighted(true);
    touchBegan(touch);
    // touchBegan() may have let go of the touch, for example by disabling touch, and the ancestors
    // then do not hear of it. The touch is still claimed.
    if (touchId_ == touch->id()) propagate(TouchPhase::Began, touch);
    return true;
}

void Widget::onListenerMoved(Touch* touch) {
    if (taker_ && touch->id() == takenId_) {
        RefPtr<Widget> taker = taker_;
        taker->interceptTouch(TouchPhase::Moved, this, touch);
        return;
    }
    if (touch->id() != touchId_) return;
    RefPtr<Widget> keep(this);
    const Vec2 p = touch->location();
    movePos_ = p;
    // An ancestor may take the drag over; then this widget only sees Cancelled.
    propagate(TouchPhase::Moved, touch);
    // If an ancestor took the touch, touchId_ is now -1, and touchMoved() must not follow the
    // cancel already sent.
    if (touch->id() != touchId_) return;
    setHighlighted(isTouchable() && hitTest(p) && isClippingParentContainsPoint(p));
    touchMoved(touch);
}

void Widget::onListenerEnded(Touch* touch, bool cancelled) {
    if (taker_ && touch->id() == takenId_) {
        RefPtr<Widget> taker = taker_;
        taker_.reset();
        takenId_ = -1;
        taker->interceptTouch(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, this, touch);
        return;
    }
    if (touch->id() != touchId_) return;
    RefPtr<Widget> keep(this);
    const Vec2 p = touch->location();
    endPos_ = p;
    // Cleared before the handlers run, so a cancelTouchFor() made from one of them returns false
    // instead of sending a second cancel. The hit is also worked out first, before handlers can
    // move or hide the widget.
    touchId_ = -1;
    const bool hit = !cancelled && isTouchable() && hitTest(p) && isClippingParentContainsPoint(p);
    setHighlighted(false);
    if (cancelled)
        touchCancelled(touch);
    else
        touchEnded(touch, hit);
    propagate(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, touch);
}

// The ancestors are collected with references up front, because interceptTouch() may reparent or
// release widgets. Began and Moved stop at the ancestor that takes the touch; Ended and Cancelled
// reach the whole list, since touchId_ is already -1 by then and says nothing about a takeover.
void Widget::propagate(TouchPhase phase, Touch* touch) {
    std::vector<RefPtr<Widget>> ancestors;
    for (Node* n = parent_; n; n = n->parent())
        if (auto* w = dynamic_cast<Widget*>(n)) ancestors.emplace_back(w);
    const int id = touch->id();
    for (auto& a : ancestors) {
        a->interceptTouch(phase, this, touch);
        // Once taken over, the other ancestors no longer see it from here.
        if (phase != TouchPhase::Ended && phase != TouchPhase::Cancelled && touchId_ != id) break;
    }
}

void Widget::interceptTouch(TouchPhase, Widget*, Touch*) {}

// Returns false when no touch is held. The id moves from touchId_ to takenId_ before the hooks
// run, so later phases go to the taker, which is kept alive meanwhile. Overrides of
// touchCancelled() must accept the null touch passed here.
bool Widget::cancelTouchFor(Widget* taker) {
    if (touchId_ < 0) return false;
    RefPtr<Widget> keep(this);
    takenId_ = touchId_;
    touchId_ = -1;
    taker_ = taker;
    endPos_ = movePos_;
    setHighlighted(false);
    touchCancelled(nullptr);
    return true;
}

void Widget::forgetTouch() {
    if (taker_) {
        // The taker would otherwise wait for phases that never come.
        RefPtr<Widget> taker = taker_;
        taker_.reset();
        takenId_ = -1;
        // There is no Touch to hand over at this point, so a taker's interceptTouch() must accept
        // null.
        taker->interceptTouch(TouchPhase::Cancelled, this, nullptr);
    }
    touchId_ = -1;
    setHighlighted(false);
}

void Widget::touchBegan(Touch*) { fireTouch(TouchPhase::Began); }
void Widget::touchMoved(Touch*) { fireTouch(TouchPhase::Moved); }

// Only a release that hits the widget clicks; a miss is reported to the callback as Cancelled.
void Widget::touchEnded(Touch*, bool hit) {
    if (hit) {
        fireTouch(TouchPhase::Ended);
        fireClick();
    } else {
        fireTouch(TouchPhase::Cancelled);
    }
}

void Widget::touchCancelled(Touch*) { fireTouch(TouchPhase::Cancelled); }

void Widget::fireTouch(TouchPhase phase) {
    if (!touchCallback_) return;
    // The callback may replace itself or drop the last holder of this widget.
    RefPtr<Widget> keep(this);
    TouchCallback fn = touchCallback_;
    fn(this, phase);
}

void Widget::fireClick() {
    if (!clickCallback_) return;
    RefPtr<Widget> keep(this);
    ClickCallback fn = clickCallback_;
    fn(this);
}

void Widget::onEnter() {
    Node::onEnter();
}

void Widget::onExit() {
    Node::onExit();
    forgetTouch();
}

// --- look --------------------------------------------------------------------------------

void Widget::setFlippedX(bool on) {
    flipX_ = on;
    onFlipChanged();
}

void Widget::setFlippedY(bool on) {
    flipY_ = on;
    onFlipChanged();
}

void Widget::setCustomSizeEnabled(bool on) { customSize_ = on; }

void Widget::setContentSize(const Size& s) {
    Node::setContentSize(s);
    onSizeChanged();
}

void Widget::adaptToPicture(const Size& pictureSize) {
    if (followsPictureSize()) setContentSize(pictureSize);
}

void Widget::drawRenderer(Node* node, Renderer* renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                          const Color3B& base) {
    if (!node) return;
    // Two factors from 0 to 255 are multiplied and divided by 255: 128 and 128 give 64, while 255
    // leaves the other unchanged.
    node->setOpacity(uint8_t(unsigned(displayedOpacity()) * opacity / 255));
    const Color3B c = displayedColor();
    node->setColor(Color3B(uint8_t(c.r * base.r / 255), uint8_t(c.g * base.g / 255), uint8_t(c.b * base.b / 255)));
    node->visit(renderer, nodeToWorld);
}

void Widget::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (renderer) drawRenderers(renderer, nodeToWorld);
}

// --- clone -------------------------------------------------------------------------------

Widget* Widget::createInstance() const { return Widget::create(); }

void Widget::copyFrom(const Widget& src) {
    setName(src.getName());
    setTag(src.getTag());
    setAnchorPoint(src.getAnchorPoint());
    setPosition(src.getPosition());
    setScaleX(src.getScaleX());
    setScaleY(src.getScaleY());
    setRotation3D(src.getRotation3D());
    setVisible(src.isVisible());
    setOpacity(src.getOpacity());
    setCascadeOpacityEnabled(src.isCascadeOpacityEnabled());
    setColor(src.getColor());
    setCascadeColorEnabled(src.isCascadeColorEnabled());
    setLocalZOrder(src.getLocalZOrder());
    setUserData(src.getUserData());
    // The flags are set directly so that the setContentSize() below already sees the new flips;
    // onFlipChanged() then runs once for both axes.
    customSize_ = src.customSize_;
    flipX_ = src.flipX_;
    flipY_ = src.flipY_;
    setContentSize(src.getContentSize());
    onFlipChanged();
    setSwallowTouches(src.swallow_);
    setTouchEnabled(src.touchEnabled_);
    setEnabled(src.enabled_);
    // The clone gets copies of the same callbacks: one that captured the source widget still acts
    // on the source, while its widget argument is the clone.
    touchCallback_ = src.touchCallback_;
    clickCallback_ = src.clickCallback_;
}

// createInstance() picks the class, and copyFrom() overrides rely on that when they cast src to
// their own type, so a subclass needs a matching pair.
Widget* Widget::clone() const {
    Widget* w = createInstance();
    if (!w) return nullptr;
    w->copyFrom(*this);
    w->cloneChildrenFrom(*this);
    return w;
}

void Widget::cloneChildrenFrom(const Widget& src) {
    for (Node* c : src.widgetChildren()) {
        auto* cw = dynamic_cast<Widget*>(c);
        if (!cw) continue;
        if (Widget* copy = cw->clone()) addChild(copy, copy->getLocalZOrder());
    }
}

// --- lookup ------------------------------------------------------------------------------

namespace {
// Depth-first in child order. The root itself is not tested, and nodes that are not widgets are
// searched through although they cannot match.
template <typename Pred>
Widget* findIn(const Node* root, const Pred& pred) {
    if (!root) return nullptr;
    for (Node* c : root->children()) {
        auto* w = dynamic_cast<Widget*>(c);
        if (w && pred(w)) return w;
        if (Widget* found = findIn(c, pred)) return found;
    }
    return nullptr;
}
}  // namespace

Widget* findByName(Node* root, const std::string& name) {
    return findIn(root, [&](Widget* w) { return w->getName() == name; });
}

Widget* findByTag(Node* root, int tag) {
    return findIn(root, [&](Widget* w) { return w->getTag() == tag; });
}

}  // namespace engine::ui
