/*
 * Drives a scroll view and a list view frame by frame through the test harness and checks where
 * their inner container ends up. The fixture puts one scroll view into the running scene. Each
 * test then moves its content by a direct position, a timed scroll or touches, steps frames of
 * 1/60 s and reads the container's y back. For the 300 high view over 900 of content, y is -600
 * with the top shown and 0 with the bottom shown, so scrolling down the content raises y. The list
 * test builds its own view on the plain fixture.
 */
#include "UiFixture.h"

using namespace uitest;

namespace {

class Scroll : public UiTest {
protected:
    ScrollView* view = nullptr;
    void SetUp() override {
        // The base set-up has to come first: it makes the scene that the view is added to below.
        UiTest::SetUp();
        view = ScrollView::create();
        view->setName("view");
        view->setPosition(Vec2(100, 100));
        view->setContentSize(Size(200, 300));
        view->setInnerContainerSize(Size(200, 900));
        scene->addChild(view);
    }
    float innerY() const { return view->innerContainerPosition().y; }
};

}  // namespace

// The top is aligned when y is the view's height less the inner height: 300 - 900 = -600. The x
// has no room to move, as both are 200 wide, so 50 becomes 0, and y 100 is cut to the upper limit
// 0.
TEST_F(Scroll, InnerContainerCoversTheViewTopAlignedAndClamped) {
    EXPECT_EQ(view->innerContainerPosition(), Vec2(0, -600));
    view->setInnerContainerPosition(Vec2(50, 100));  // kept, clamped
    EXPECT_EQ(view->innerContainerPosition(), Vec2(0, 0));
    view->setInnerContainerPosition(Vec2(0, -250));
    // A new inner size keeps the top edge where it is.
    view->setInnerContainerSize(Size(100, 1200));
    EXPECT_EQ(view->innerContainerSize(), Size(200, 1200));
    // The top edge stood at -250 + 900 = 650, so with the new height y is 650 - 1200 = -550. The
    // width asked for, 100, was raised to the view's 200.
    EXPECT_EQ(innerY(), -550);
    view->setInnerContainerSize(Size(0, 100));  // never smaller than the view
    EXPECT_EQ(view->innerContainerSize(), Size(200, 300));
    EXPECT_EQ(innerY(), 0);
}

TEST_F(Scroll, ChildrenGoToTheInnerContainer) {
    Panel* cell = Panel::create();
    cell->setName("cell");
    view->addChild(cell);
    EXPECT_EQ(cell->getParent(), view->innerContainer());
    EXPECT_EQ(view->children().size(), 1u);
    EXPECT_EQ(view->getChildByName("cell"), cell);
    // Removal through the view empties the inner container but must leave the container itself
    // attached, or later children would have no place to go.
    view->removeAllChildren();
    EXPECT_EQ(view->childrenCount(), 0u);
    EXPECT_EQ(view->innerContainer()->getParent(), view);
}

TEST_F(Scroll, ScrollToTopEasesOutAndADirectPositionStopsIt) {
    // A duration of 0 jumps at once: no frame is stepped before the check.
    view->scrollToBottom(0, false);
    EXPECT_EQ(innerY(), 0);
    view->scrollToTop(1.0f, true);
    h.step(30);
    // Ease-out cubic at t = 0.5: 1 - 0.125 of the way.
    EXPECT_NEAR(innerY(), -600 * 0.875f, 0.5f);
    h.step(30);
    EXPECT_EQ(innerY(), -600);
    view->scrollToBottom(1.0f, false);
    // A quarter of a second without easing covers a quarter of the way: -600 + 150 = -450.
    h.step(15);
    EXPECT_NEAR(innerY(), -450, 0.5f);
    view->setInnerContainerPosition(Vec2(0, -100));
    // A scroll still running would reach 0 within these 60 frames.
    h.step(60);
    EXPECT_EQ(innerY(), -100);
}

TEST_F(Scroll, PerFrameWorkSurvivesRemovalWithCleanupAndReentry) {
    // The extra reference keeps the view alive between its removal and its return to the scene.
    view->retain();
    view->removeFromParent(true);
    scene->addChild(view);
    view->release();
    view->scrollToBottom(0.5f, false);
    // Half a second is 30 frames; the one more leaves room for the scroll to finish.
    h.step(31);
    EXPECT_EQ(innerY(), 0);
}

TEST_F(Scroll, DragOnAChildPastEightPointsCancelsItAndMovesTheContent) {
    Panel* cell = box(view, "cell", Vec2(0, 800), Size(200, 100));  // at the view's top: world y 300..400
    // The view records too, so a phase of its own would show up in the trace compared at the end.
    record(view);
    h.touchDown(0, Vec2(150, 350));
    h.step();
    h.touchMove(0, Vec2(150, 356));  // 6 points: still the cell's
    h.step();
    EXPECT_TRUE(cell->highlighted());
    EXPECT_EQ(innerY(), -600);
    h.touchMove(0, Vec2(150, 330));  // 20 down from the start: the view drags
    h.step();
    EXPECT_FALSE(cell->highlighted());
    EXPECT_EQ(innerY(), -600);  // dragged down from the touch's start: clamped at the top
    h.touchMove(0, Vec2(150, 400));
    h.step();
    // Counted from the last finger position: 400 - 330 = 70, and -600 + 70 = -530. Counted from
    // the touch's start it would be only 50, giving -550.
    EXPECT_EQ(innerY(), -530);  // follows the finger; what went past the edge is not owed
    h.touchUp(0, Vec2(150, 400));
    h.step();
    EXPECT_EQ(take(), (Trace{"cell.began", "cell.moved", "cell.cancelled"}));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(Scroll, SwipeOnTheViewKeepsGoingThenRests) {
    h.touchDown(0, Vec2(150, 200));
    h.step();
    for (int i = 1; i <= 6; ++i) {
        h.touchMove(0, Vec2(150, 200 + 10.0f * i));
        h.step();
    }
    const float released = innerY();
    // Six moves of 10 points lift the content from -600 to -540; the first one already passes the
    // drag threshold, and none of its distance is lost.
    EXPECT_EQ(released, -540);
    h.touchUp(0, Vec2(150, 260));
    h.step();
    EXPECT_TRUE(view->isInertiaScrolling());
    // 10 points per frame = 600 per second, slowing to rest in 0.5 s: 150 more.
    h.step(40);
    EXPECT_FALSE(view->isInertiaScrolling());
    EXPECT_NEAR(innerY(), released + 150, 1.0f);
    // Without inertia it stops at the release.
    view->setInertiaScrollEnabled(false);
    h.touchDown(0, Vec2(150, 200));
    h.step();
    h.touchMove(0, Vec2(150, 220));
    h.step();
    h.touchUp(0, Vec2(150, 220));
    h.step(5);
    // The 150 of the first swipe plus the 20 dragged now. The five frames after the release would
    // let a leftover glide show.
    EXPECT_NEAR(innerY(), released + 170, 1.0f);
}

TEST_F(Scroll, DescendantsAreHitOnlyInsideTheView) {
    box(view, "cell", Vec2(0, 0), Size(200, 100));  // scrolled below the view
    h.touchDown(0, Vec2(150, 50));
    h.step();
    h.touchUp(0, Vec2(150, 50));
    h.step();
    EXPECT_TRUE(take().empty());
}

// No frame is stepped between a change and the checks on it, so positions and sizes must be right
// as soon as they are read.
TEST_F(UiTest, ListViewLaysItemsOutFromTheTopOnEveryChange) {
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 200));
    list->setItemsMargin(10);
    scene->addChild(list);
    auto item = [](const std::string& name, float h) {
        Panel* p = Panel::create();
        p->setName(name);
        p->setContentSize(Size(100, h));
        return p;
    };
    list->pushBackItem(item("a", 50));
    list->pushBackItem(item("b", 100));
    list->insertItem(item("c", 80), 1);
    auto names = [&] {
        std::string s;
        for (Widget* w : list->items()) s += w->getName();
        return s;
    };
    EXPECT_EQ(names(), "acb");
    // The height is 50 + 80 + 100 for the items and two margins of 10, so 250. With the view 200
    // high, the top is aligned at y -50.
    EXPECT_EQ(list->innerContainerSize(), Size(300, 250));
    EXPECT_EQ(list->innerContainerPosition(), Vec2(0, -50));
    EXPECT_EQ(list->itemAt(0)->getPosition(), Vec2(100, 200));  // centred, from the top
    // Going down from 250, "a" starts at 200, then 200 - 10 - 80 = 110 for "c" and 110 - 10 - 100
    // = 0 for "b". The x is (300 - 100) / 2 = 100.
    EXPECT_EQ(list->itemAt(1)->getPosition(), Vec2(100, 110));
    EXPECT_EQ(list->itemAt(2)->getPosition(), Vec2(100, 0));
    EXPECT_EQ(list->indexOf(list->itemAt(2)), 2);
    // Removing an item by its own parent relays the rest.
    list->itemAt(1)->removeFromParent();
    EXPECT_EQ(names(), "ab");
    // The two items left need only 160, so the inner height stays at the view's 200 and "b" lies
    // at 200 - 50 - 10 - 100 = 40.
    EXPECT_EQ(list->innerContainerSize(), Size(300, 200));
    EXPECT_EQ(list->itemAt(1)->getPosition(), Vec2(100, 40));
    list->setGravity(ListGravity::Right);
    EXPECT_EQ(list->itemAt(1)->getPosition(), Vec2(200, 40));
    list->removeItem(0);
    list->removeLastItem();
    EXPECT_TRUE(list->items().empty());
    // An index past the end gives null.
    EXPECT_EQ(list->itemAt(0), nullptr);
}
