/*
 * A panel that scrolls a larger inner container, and a list that stacks items in one. Children
 * added to the view go into the container, whose position stays between view size minus inner size
 * and 0 on each axis; moveInner() enforces that. A drag starts from the view's own touch or from
 * one taken over in interceptTouch(), records position samples, and on release may turn into
 * inertia. tick() plays either that inertia or a timed scroll, and a new drag stops both. ListView
 * computes item positions and the inner height in doLayout().
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Events.h"
#include "engine/scene/Director.h"

namespace engine::ui {

namespace {
const char* const kTickKey = "ScrollView.tick";
}

// --- inner container ---------------------------------------------------------------------

ScrollContainer* ScrollContainer::create(ScrollView* owner) {
    auto* c = createNode<ScrollContainer>();
    if (c) c->owner_ = owner;
    return c;
}

void ScrollContainer::setPosition(const Vec2& p) {
    if (!owner_) {
        Panel::setPosition(p);
        return;
    }
    // A position set from outside ends a running glide or timed scroll; otherwise the next tick
    // would overwrite it.
    owner_->stopMotion();
    Panel::setPosition(owner_->clampInner(p));
}

void ScrollContainer::addChild(Node* child, int z, int tag) {
    Panel::addChild(child, z, tag);
    changed();
}

void ScrollContainer::addChild(Node* child, int z, const std::string& name) {
    Panel::addChild(child, z, name);
    changed();
}

void ScrollContainer::removeChild(Node* child, bool cleanup) {
    Panel::removeChild(child, cleanup);
    changed();
}

void ScrollContainer::removeAllChildren(bool cleanup) {
    Panel::removeAllChildren(cleanup);
    changed();
}

void ScrollContainer::changed() {
    if (owner_) owner_->onInnerChildrenChanged();
}

// --- scroll view -------------------------------------------------------------------------

ScrollView* ScrollView::create() { return createNode<ScrollView>(); }

ScrollView::ScrollView() { setClippingEnabled(true); }

ScrollView::~ScrollView() {
    // The container may outlive the view if something else holds a reference, so its back pointer
    // is cleared.
    if (inner_) inner_->owner_ = nullptr;
}

bool ScrollView::init() {
    if (!Panel::init()) return false;
    inner_ = ScrollContainer::create(this);
    if (!inner_) return false;
    // Calls Node's version by name because ScrollView::addChild() forwards to inner_ and would add
    // the container to itself.
    Node::addChild(inner_.get(), 0, -1);
    setTouchEnabled(true);
    return true;
}

void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { inner_->addChild(child, z, name); }
void ScrollView::removeChild(Node* child, bool cleanup) { inner_->removeChild(child, cleanup); }
void ScrollView::removeAllChildren(bool cleanup) { inner_->removeAllChildren(cleanup); }

const Size& ScrollView::innerContainerSize() const { return inner_->getContentSize(); }

// With a view 400 high and contents 1000 high, y runs from -600 (top shown) to 0 (bottom shown):
// 50 gives 0 and -700 gives -600. Contents smaller than the view stay at 0.
Vec2 ScrollView::clampInner(const Vec2& p) const {
    const Size& in = inner_->getContentSize();
    const float minX = std::min(0.0f, size_.width - in.width), minY = std::min(0.0f, size_.height - in.height);
    return Vec2(std::min(0.0f, std::max(minX, p.x)), std::min(0.0f, std::max(minY, p.y)));
}

// Names Panel::setPosition() explicitly, since the container's override calls stopMotion() and
// would end the very scroll that tick() is playing.
void ScrollView::moveInner(const Vec2& p) { inner_->Panel::setPosition(clampInner(p)); }

void ScrollView::updateInnerSize() {
    if (!inner_) return;
    const Vec2 pos = inner_->getPosition();
    // The top edge is kept in place: at y -600 and height 1000 it lies at 400, so growing to 1200
    // moves y to -800.
    const float top = pos.y + inner_->getContentSize().height;
    const Size s(std::max(size_.width, innerSize_.width), std::max(size_.height, innerSize_.height));
    inner_->setContentSize(s);
    moveInner(Vec2(pos.x, top - s.height));
}

void ScrollView::setInnerContainerSize(const Size& s) {
    innerSize_ = s;
    updateInnerSize();
}

void ScrollView::onSizeChanged() {
    Panel::onSizeChanged();
    updateInnerSize();
}

Vec2 ScrollView::mask(const Vec2& v) const {
    switch (direction_) {
        case ScrollDirection::Vertical: return Vec2(0, v.y);
        case ScrollDirection::Horizontal: return Vec2(v.x, 0);
        case ScrollDirection::Both: return v;
    }
    return v;
}

float ScrollView::axisDistance(const Vec2& a, const Vec2& b) const { return mask(b - a).length(); }

void ScrollView::stopMotion() {
    inertiaActive_ = false;
    autoScrolling_ = false;
}

// --- scrolling to an edge ----------------------------------------------------------------

void ScrollView::scrollTo(const Vec2& target, float time, bool attenuated) {
    stopMotion();
    const Vec2 t = clampInner(target);
    // The negated test also sends NaN here, and it keeps tick() from dividing by a zero autoTime_.
    if (!(time > 0)) {
        moveInner(t);
        return;
    }
    autoScrolling_ = true;
    autoStart_ = inner_->getPosition();
    autoTarget_ = t;
    autoTime_ = time;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    const Vec2 p = inner_->getPosition();
    scrollTo(Vec2(p.x, size_.height - inner_->getContentSize().height), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    scrollTo(Vec2(inner_->getPosition().x, 0), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    scrollTo(Vec2(0, inner_->getPosition().y), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    scrollTo(Vec2(size_.width - inner_->getContentSize().width, inner_->getPosition().y), time, attenuated);
}

void ScrollView::tick(float dt) {
    if (autoScrolling_) {
        autoElapsed_ += dt;
        const float t = std::min(1.0f, autoElapsed_ / autoTime_);
        // Cubic ease-out: at half the time, 1 - 0.5 cubed puts the container 0.875 of the way.
        const float e = autoAttenuated_ ? 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t) : t;
        // The tolerance absorbs rounding in the summed dt, and the last step uses autoTarget_
        // itself.
        const bool done = autoElapsed_ >= autoTime_ - 1e-6f;
        moveInner(done ? autoTarget_ : autoStart_ + (autoTarget_ - autoStart_) * e);
        if (done) autoScrolling_ = false;
    } else if (inertiaActive_) {
        inertiaElapsed_ += dt;
        const float t = std::min(kInertiaTime, inertiaElapsed_);
        // Uniform deceleration to rest at kInertiaTime: s(t) = v t - v t^2 / (2 T).
        const float s = t - t * t / (2 * kInertiaTime);
        // At kInertiaTime s is half of it, so a full glide covers half of velocity times
        // kInertiaTime, or less if an edge stops it.
        moveInner(inertiaStart_ + inertiaVelocity_ * s);
        if (inertiaElapsed_ >= kInertiaTime - 1e-6f) inertiaActive_ = false;
    }
}

void ScrollView::onEnter() {
    Panel::onEnter();
    schedule([this](float dt) { tick(dt); }, kTickKey);
}

void ScrollView::onExit() {
    Panel::onExit();
    candidate_ = Candidate();
    dragging_ = false;
    dragId_ = -1;
    dragFrom_ = nullptr;
}

// --- dragging ----------------------------------------------------------------------------

void ScrollView::beginDrag(int touchId, const Vec2& world, Widget* from) {
    stopMotion();
    dragging_ = true;
    dragId_ = touchId;
    dragFrom_ = from;
    lastPoint_ = world;
    samples_.clear();
    samples_.push_back({Director::getInstance()->time(), inner_->getPosition()});
}

void ScrollView::dragTo(const Vec2& world) {
    bool degenerate = false;
    const Vec2 a = convertToNodeSpace(lastPoint_, &degenerate);
    const Vec2 b = convertToNodeSpace(world, &degenerate);
    // Updated even when the conversion fails, so the next move is measured from here and does not
    // jump.
    lastPoint_ = world;
    if (degenerate) return;
    // Both points are in node space, so in a view scaled by 2 a finger move of 20 shifts the
    // contents by 10.
    moveInner(inner_->getPosition() + mask(b - a));
    const double now = Director::getInstance()->time();
    // Records the clamped position, so pulling against an edge builds up no speed. The trimming
    // below keeps the newest sample from before the window, so the speed can be measured over all
    // of it.
    samples_.push_back({now, inner_->getPosition()});
    while (samples_.size() > 2 && samples_[1].time <= now - kVelocityWindow) samples_.pop_front();
}

void ScrollView::endDrag(bool withInertia) {
    dragging_ = false;
    dragId_ = -1;
    dragFrom_ = nullptr;
    if (!withInertia || !inertia_ || samples_.size() < 2) return;
    const double now = Director::getInstance()->time();
    // The oldest sample within the window (or the one just before it).
    std::size_t first = 0;
    while (first + 1 < samples_.size() && samples_[first + 1].time <= now - kVelocityWindow) ++first;
    const Sample& a = samples_[first];
    const Sample& b = samples_.back();
    const double span = b.time - a.time;
    // A finger that rested longer than kVelocityWindow makes both samples the same one, so the
    // span is 0 and nothing glides.
    if (span <= 0) return;
    const Vec2 v = (b.pos - a.pos) / float(span);
    if (v.length() <= 0) return;
    inertiaActive_ = true;
    inertiaStart_ = inner_->getPosition();
    inertiaVelocity_ = v;
    inertiaElapsed_ = 0;
}

void ScrollView::touchBegan(Touch* touch) {
    Panel::touchBegan(touch);
    if (candidate_.id == touch->id()) candidate_ = Candidate();
    if (hasTouch()) beginDrag(touch->id(), touch->location(), this);
}

void ScrollView::touchMoved(Touch* touch) {
    if (dragging_ && dragId_ == touch->id() && dragFrom_ == this) dragTo(touch->location());
    Panel::touchMoved(touch);
}

void ScrollView::touchEnded(Touch* touch, bool hit) {
    if (dragging_ && dragId_ == touch->id() && dragFrom_ == this) endDrag(true);
    Panel::touchEnded(touch, hit);
}

void ScrollView::touchCancelled(Touch* touch) {
    if (dragging_ && dragFrom_ == this && (!touch || dragId_ == touch->id())) endDrag(false);
    Panel::touchCancelled(touch);
}

// Descendants report their touches here. The view remembers a press as a candidate, takes it over
// once it has moved past kDragThreshold along a scrollable axis, and from then on follows the
// moves that the same sender reports.
void ScrollView::interceptTouch(TouchPhase phase, Widget* sender, Touch* touch) {
    if (!touch) {
        // The descendant we took the touch from left the scene.
        if (dragging_ && dragFrom_ == sender) endDrag(false);
        if (candidate_.sender == sender) candidate_ = Candidate();
        return;
    }
    const int id = touch->id();
    switch (phase) {
        case TouchPhase::Began:
            if (!isTouchable() || hasTouch()) return;
            candidate_ = {id, touch->location(), sender};
            stopMotion();
            return;
        case TouchPhase::Moved:
            if (dragging_ && dragId_ == id && dragFrom_ == sender) {
                dragTo(touch->location());
                return;
            }
            if (candidate_.id == id && candidate_.sender == sender &&
                axisDistance(candidate_.start, touch->location()) > kDragThreshold) {
                const Vec2 start = candidate_.start;
                candidate_ = Candidate();
                if (!isTouchable()) return;
                // Holds a reference so that this view lasts until the drag has begun, even if
                // cancelTouchFor() leads to its release elsewhere.
                RefPtr<ScrollView> keep(this);
                if (sender->cancelTouchFor(this)) {
                    // Starts at the original press point, so the distance spent reaching the
                    // threshold is made up by the first dragTo().
                    beginDrag(id, start, sender);
                    dragTo(touch->location());
                }
            }
            return;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (dragging_ && dragId_ == id && dragFrom_ == sender) endDrag(phase == TouchPhase::Ended);
            if (candidate_.id == id) candidate_ = Candidate();
            return;
    }
}

// --- clone -------------------------------------------------------------------------------

Widget* ScrollView::createInstance() const { return ScrollView::create(); }

void ScrollView::copyFrom(const Widget& src) {
    auto& s = static_cast<const ScrollView&>(src);
    direction_ = s.direction_;
    inertia_ = s.inertia_;
    innerSize_ = s.innerSize_;
    Panel::copyFrom(src);
    updateInnerSize();
    // Comes last because the clamp depends on the sizes set above.
    moveInner(s.inner_->getPosition());
}

// --- list view ---------------------------------------------------------------------------

ListView* ListView::create() { return createNode<ListView>(); }

ListView::ListView() = default;

void ListView::pushBackItem(Widget* item) {
    if (item) addChild(item, item->getLocalZOrder());
}

void ListView::insertItem(Widget* item, int index) {
    if (!item) return;
    std::vector<Widget*> after;
    const std::vector<Widget*> current = items();
    // An index below 0 inserts at the front, one past the end appends. Inserting N at 1 into A, B,
    // C adds it last, then moves B and C behind it, giving A, N, B, C.
    for (int i = std::max(0, index); i < int(current.size()); ++i) after.push_back(current[std::size_t(i)]);
    // Holds off doLayout() while the order is half changed; one pass runs at the end.
    layingOut_ = true;
    addChild(item, item->getLocalZOrder());
    // Each moves behind the new item, keeping their order.
    for (Widget* w : after) w->setLocalZOrder(w->getLocalZOrder());
    layingOut_ = false;
    doLayout();
}

void ListView::removeItem(int index) {
    // An index out of range finds no item and is ignored, which covers removeLastItem() on an
    // empty list, where it is -1.
    if (Widget* w = itemAt(index)) removeChild(w, true);
}

void ListView::removeLastItem() { removeItem(int(items().size()) - 1); }

void ListView::removeAllItems() { removeAllChildren(true); }

std::vector<Widget*> ListView::items() const {
    std::vector<Widget*> out;
    for (Node* c : innerContainer()->children())
        if (auto* w = dynamic_cast<Widget*>(c)) out.push_back(w);
    return out;
}

Widget* ListView::itemAt(int index) const {
    const std::vector<Widget*> all = items();
    return index >= 0 && index < int(all.size()) ? all[std::size_t(index)] : nullptr;
}

int ListView::indexOf(const Widget* item) const {
    const std::vector<Widget*> all = items();
    auto it = std::find(all.begin(), all.end(), item);
    return it == all.end() ? -1 : int(it - all.begin());
}

void ListView::setItemsMargin(float m) {
    margin_ = m;
    doLayout();
}

void ListView::setGravity(ListGravity g) {
    gravity_ = g;
    doLayout();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    doLayout();
}

void ListView::doLayout() {
    if (layingOut_ || !innerContainer()) return;
    layingOut_ = true;
    const std::vector<Widget*> all = items();
    float total = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A negative scale mirrors an item but takes the same room, hence fabs(). Three items of
        // height 50 with margin 10 give 170.
        total += all[i]->getContentSize().height * std::fabs(all[i]->getScaleY());
        if (i + 1 < all.size()) total += margin_;
    }
    setInnerContainerSize(Size(getContentSize().width, total));
    // Read back because the container is at least as large as the view: a total of 170 in a view
    // 400 high gives 400, so the first item starts at the view's top.
    const Size in = innerContainerSize();
    float top = in.height;
    for (Widget* w : all) {
        const float wW = w->getContentSize().width * std::fabs(w->getScaleX());
        const float wH = w->getContentSize().height * std::fabs(w->getScaleY());
        const Vec2 a = w->getAnchorPoint();
        float x = 0;
        switch (gravity_) {
            case ListGravity::Left: x = a.x * wW; break;
            // In a width of 300, a 100-wide item gets x 150 with anchor 0.5 and x 100 with anchor
            // 0; both cover 100 to 200.
            case ListGravity::Center: x = in.width / 2 + (a.x - 0.5f) * wW; break;
            case ListGravity::Right: x = in.width - (1 - a.x) * wW; break;
        }
        // Turns the top edge into an anchor position: top 400, height 50 and anchor 0.5 give 375,
        // and with margin 10 the next top is 340.
        w->setPosition(x, top - wH + a.y * wH);
        top -= wH + margin_;
    }
    layingOut_ = false;
}

Widget* ListView::createInstance() const { return ListView::create(); }

void ListView::copyFrom(const Widget& src) {
    auto& l = static_cast<const ListView&>(src);
    // Set before the base copy, so that a layout run during it already uses the copied values.
    margin_ = l.margin_;
    gravity_ = l.gravity_;
    ScrollView::copyFrom(src);
}

}  // namespace engine::ui
