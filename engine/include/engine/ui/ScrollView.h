#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/ui/LayoutData.h"
#include "engine/ui/Panel.h"

namespace engine::ui {

class ScrollView;

// The panel a scroll view moves. A position set on it directly is kept (clamped so the view
// stays covered) and stops any inertia or auto-scroll.
class ScrollContainer : public Panel {
public:
    static ScrollContainer* create(ScrollView* owner);
    void setPosition(const Vec2& p) override;
    using Node::setPosition;
    void addChild(Node* child, int z = 0, int tag = -1) override;
    void addChild(Node* child, int z, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

private:
    friend class ScrollView;
    void changed();
    ScrollView* owner_ = nullptr;  // cleared by the owner's destructor
};

// A clipped view over an inner container of per-axis max(view size, inner size), dragged by
// touches begun on it or on its descendants (past 8 points of movement a descendant's touch
// is cancelled and the view drags). Adding, removing and listing children act on the inner
// container. Touch-enabled by default. Per-frame work (inertia, scroll-to) is scheduled again
// on every entry.
class ScrollView : public Panel {
public:
    static constexpr float kDragThreshold = 8;      // design points
    static constexpr float kVelocityWindow = 0.1f;  // seconds of moves that set the release speed
    static constexpr float kInertiaTime = 0.5f;     // to rest, slowing uniformly

    static ScrollView* create();
    ScrollView();
    ~ScrollView() override;
    bool init() override;

    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection direction() const { return direction_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }

    ScrollContainer* innerContainer() const { return inner_.get(); }
    // Keeps the content's top edge in place, then clamps.
    void setInnerContainerSize(const Size& s);
    const Size& innerContainerSize() const;
    void setInnerContainerPosition(const Vec2& p) { inner_->setPosition(p); }
    const Vec2& innerContainerPosition() const { return inner_->getPosition(); }

    // On the inner container.
    void addChild(Node* child, int z = 0, int tag = -1) override;
    void addChild(Node* child, int z, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    const std::vector<Node*>& children() const { return inner_->children(); }
    std::size_t childrenCount() const { return inner_->childrenCount(); }
    Node* getChildByName(const std::string& name) const { return inner_->getChildByName(name); }
    Node* getChildByTag(int tag) const { return inner_->getChildByTag(tag); }

    // Ease-out cubic when attenuated, else linear; a time <= 0 jumps.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void jumpToTop() { scrollToTop(0, false); }
    void jumpToBottom() { scrollToBottom(0, false); }
    bool isDragging() const { return dragging_; }
    bool isAutoScrolling() const { return autoScrolling_; }
    bool isInertiaScrolling() const { return inertiaActive_; }
    void stopMotion();

    void onEnter() override;
    void onExit() override;
    void interceptTouch(TouchPhase phase, Widget* sender, Touch* touch) override;

protected:
    friend class ScrollContainer;
    virtual void onInnerChildrenChanged() {}
    Vec2 clampInner(const Vec2& p) const;
    void moveInner(const Vec2& p);

    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;
    std::vector<Node*> widgetChildren() const override { return inner_->children(); }
    void onSizeChanged() override;
    void touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch, bool hit) override;
    void touchCancelled(Touch* touch) override;

private:
    void updateInnerSize();
    void tick(float dt);
    void beginDrag(int touchId, const Vec2& world, Widget* from);
    void dragTo(const Vec2& world);
    void endDrag(bool withInertia);
    void scrollTo(const Vec2& target, float time, bool attenuated);
    Vec2 mask(const Vec2& v) const;
    float axisDistance(const Vec2& a, const Vec2& b) const;

    RefPtr<ScrollContainer> inner_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    Size innerSize_;  // as asked; the container is at least the view's size
    bool inertia_ = true;

    struct Candidate {
        int id = -1;
        Vec2 start;
        const Widget* sender = nullptr;
    } candidate_;
    bool dragging_ = false;
    int dragId_ = -1;
    const Widget* dragFrom_ = nullptr;  // the descendant it was taken from, or this view
    Vec2 lastPoint_;
    struct Sample {
        double time;
        Vec2 pos;
    };
    std::deque<Sample> samples_;

    bool inertiaActive_ = false;
    Vec2 inertiaStart_, inertiaVelocity_;
    float inertiaElapsed_ = 0;

    bool autoScrolling_ = false;
    Vec2 autoStart_, autoTarget_;
    float autoTime_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = false;
};

// A vertical scroll view laying its items (the inner container's children) out from the top
// on every change, with a margin between them and a horizontal gravity.
class ListView : public ScrollView {
public:
    static ListView* create();
    ListView();

    void pushBackItem(Widget* item);
    void insertItem(Widget* item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    std::vector<Widget*> items() const;
    Widget* itemAt(int index) const;
    int indexOf(const Widget* item) const;

    void setItemsMargin(float m);
    float itemsMargin() const { return margin_; }
    void setGravity(ListGravity g);
    ListGravity gravity() const { return gravity_; }
    // Lays the items out again (after an item changed its own size).
    void doLayout();

protected:
    void onInnerChildrenChanged() override { doLayout(); }
    void onSizeChanged() override;
    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;

private:
    float margin_ = 0;
    ListGravity gravity_ = ListGravity::Center;
    bool layingOut_ = false;
};

}  // namespace engine::ui
