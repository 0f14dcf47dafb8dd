/*
 * Sends simulated fingers at widgets in the running scene and compares the order of the callbacks
 * they cause. Widgets made by the fixture's helper write "name.phase" and "name.click" into one
 * shared trace; a test touches, steps frames, then takes the trace, which empties it for the next
 * part. World points are chosen so that widgets overlap, clip or miss each other. The last part
 * also covers the looks of buttons, check box selection and the size of text widgets.
 */
#include "UiFixture.h"

#include "engine/input/Events.h"

using namespace uitest;

namespace {

// Press and release each get a frame of their own. A test passes another id when the tap must come
// from a finger the widgets have not seen yet.
void tapAt(engine::testing::Harness& h, const Vec2& p, int id = 0) {
    h.touchDown(id, p);
    h.step();
    h.touchUp(id, p);
    h.step();
}

}  // namespace

TEST_F(UiTest, OverlappingWidgetsFrontMostTakesTheTouchAndSwallows) {
    box(scene, "back", Vec2(0, 0), Size(100, 100), 0);
    Panel* front = box(scene, "front", Vec2(50, 50), Size(100, 100), 1);
    // The point lies in the shared square 50..100 of both panels. The front one has the higher z
    // and swallows, so nothing of the back one is in the trace.
    tapAt(h, Vec2(75, 75));
    EXPECT_EQ(take(), (Trace{"front.began", "front.ended", "front.click"}));
    // Outside the front one, the back one takes it.
    tapAt(h, Vec2(25, 25));
    EXPECT_EQ(take(), (Trace{"back.began", "back.ended", "back.click"}));
    // Without swallowing both claim, front first.
    front->setSwallowTouches(false);
    tapAt(h, Vec2(75, 75));
    // Both get the press front first, and at the release each finishes its ended and click before
    // the next one has its turn.
    EXPECT_EQ(take(), (Trace{"front.began", "back.began", "front.ended", "front.click", "back.ended", "back.click"}));
}

TEST_F(UiTest, ChildInFrontOfItsParentAndSameZInArrivalOrder) {
    Panel* parent = box(scene, "parent", Vec2(0, 0), Size(200, 200));
    box(parent, "first", Vec2(0, 0), Size(50, 50));
    box(parent, "second", Vec2(0, 0), Size(50, 50));
    tapAt(h, Vec2(10, 10));
    // All three panels cover the point. With equal z, the child added later is in front, and both
    // children are in front of their parent.
    EXPECT_EQ(take(), (Trace{"second.began", "second.ended", "second.click"}));
}

// The disabled panel is two levels above the leaf, so the block must pass through the one in
// between. It does not take the touch itself either: the touch falls through to the panel behind.
TEST_F(UiTest, DisabledAncestorBlocksTheWholeSubtreeUntilEnabledAgain) {
    Panel* outer = Panel::create();
    outer->setContentSize(Size(300, 300));
    scene->addChild(outer);
    Panel* mid = Panel::create();
    outer->addChild(mid);
    box(mid, "leaf", Vec2(10, 10), Size(50, 50));
    box(scene, "under", Vec2(0, 0), Size(300, 300), -1);
    outer->setEnabled(false);
    tapAt(h, Vec2(20, 20));
    EXPECT_EQ(take(), (Trace{"under.began", "under.ended", "under.click"}));
    outer->setEnabled(true);
    tapAt(h, Vec2(20, 20));
    EXPECT_EQ(take(), (Trace{"leaf.began", "leaf.ended", "leaf.click"}));
}

// Each case makes a fresh parent and child, applies one change and taps the child's middle.
// Opacity 0 on the widget or its parent does not stop touches, while being hidden, paused or
// scaled to 0 does. The changes are lambdas without captures, so they fit a plain function
// pointer.
TEST_F(UiTest, WhatMakesAWidgetUntouchable) {
    struct Case {
        const char* what;
        void (*change)(Panel* target, Panel* parent);
        bool hits;
    } cases[] = {
        {"as made", [](Panel*, Panel*) {}, true},
        {"touch disabled", [](Panel* t, Panel*) { t->setTouchEnabled(false); }, false},
        {"disabled", [](Panel* t, Panel*) { t->setEnabled(false); }, false},
        {"hidden", [](Panel* t, Panel*) { t->setVisible(false); }, false},
        {"hidden parent", [](Panel*, Panel* p) { p->setVisible(false); }, false},
        {"transparent", [](Panel* t, Panel*) { t->setOpacity(0); }, true},
        {"transparent parent", [](Panel*, Panel* p) { p->setOpacity(0); }, true},
        {"scale 0", [](Panel* t, Panel*) { t->setScale(0); }, false},
        {"parent scale 0", [](Panel*, Panel* p) { p->setScaleY(0); }, false},
        {"paused", [](Panel* t, Panel*) { t->pause(); }, false},
        {"touch off and on", [](Panel* t, Panel*) { t->setTouchEnabled(false); t->setTouchEnabled(true); }, true},
    };
    for (const Case& c : cases) {
        // Puts the case's name into the message of a failure inside the loop.
        SCOPED_TRACE(c.what);
        Panel* parent = Panel::create();
        scene->addChild(parent);
        Panel* target = box(parent, "t", Vec2(0, 0), Size(40, 40));
        c.change(target, parent);
        tapAt(h, Vec2(20, 20));
        EXPECT_EQ(!take().empty(), c.hits);
        // Without this a touchable panel of an earlier case would still lie at the same point and
        // take the taps of the cases that expect none.
        parent->removeFromParent();
    }
}

TEST_F(UiTest, HitTestIncludesEdgesAndStaysInsideClippingAncestors) {
    Panel* clip = Panel::create();
    clip->setPosition(Vec2(100, 100));
    clip->setContentSize(Size(50, 50));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    // The clip covers 100..150 in the world, so only 110..150 of the inner panel can be hit.
    Panel* inner = box(clip, "inner", Vec2(10, 10), Size(100, 100));  // world 110..210
    struct Case {
        Vec2 p;
        bool hit;
    } cases[] = {
        {{110, 110}, true},     // inner's corner: edges count
        {{150, 150}, true},     // the clip's far corner
        {{105, 120}, false},    // inside the clip, outside inner
        {{160, 120}, false},    // inside inner, outside the clip
        {{150.1f, 120}, false}, // just past the clip
        {{109.9f, 120}, false}, // just past inner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y);
        // The panel's own area and the clipping ancestors are two separate questions, and both
        // must say yes. The tap below then checks that real touches come to the same answer.
        EXPECT_EQ(inner->hitTest(c.p) && inner->isClippingParentContainsPoint(c.p), c.hit);
        tapAt(h, c.p);
        EXPECT_EQ(!take().empty(), c.hit);
    }
}

// A touch stays with the widget it began on until the release, and where it is released decides
// between ended with a click and cancelled without one.
TEST_F(UiTest, MoveThatLeavesTheWidgetFollowsTheHighlightAndCancelsOutside) {
    Panel* b = box(scene, "b", Vec2(0, 0), Size(100, 100));
    box(scene, "other", Vec2(200, 0), Size(100, 100));
    h.touchDown(0, Vec2(50, 50));
    h.step();
    EXPECT_TRUE(b->highlighted());
    h.touchMove(0, Vec2(250, 50));  // over another widget: still ours
    h.step();
    EXPECT_FALSE(b->highlighted());
    h.touchUp(0, Vec2(250, 50));
    h.step();
    EXPECT_EQ(take(), (Trace{"b.began", "b.moved", "b.cancelled"}));
    // The end position is stored for a cancelled touch as well.
    EXPECT_EQ(b->touchEndPosition(), Vec2(250, 50));

    // Back inside before the release: Ended and the click.
    h.touchDown(0, Vec2(50, 50));
    h.step();
    h.touchMove(0, Vec2(150, 50));
    h.step();
    h.touchMove(0, Vec2(60, 40));
    h.step();
    EXPECT_TRUE(b->highlighted());
    h.touchUp(0, Vec2(60, 40));
    h.step();
    EXPECT_EQ(take(), (Trace{"b.began", "b.moved", "b.moved", "b.ended", "b.click"}));
    // The moves in between do not change where the touch began.
    EXPECT_EQ(b->touchBeganPosition(), Vec2(50, 50));
    EXPECT_FALSE(b->highlighted());
}

// A widget holds one finger at a time. Finger 3 lands on "a" while finger 1 is down there, so it
// passes to the panel behind even though "a" swallows what it takes.
TEST_F(UiTest, TwoFingersOnTwoWidgetsAndASecondFingerOnTheSameOnePassesBelow) {
    box(scene, "under", Vec2(0, 0), Size(400, 400), -1);
    box(scene, "a", Vec2(0, 0), Size(100, 100));
    box(scene, "b", Vec2(200, 0), Size(100, 100));
    h.touchDown(1, Vec2(50, 50));
    h.touchDown(2, Vec2(250, 50));
    h.step();
    h.touchMove(2, Vec2(260, 50));
    h.touchDown(3, Vec2(60, 60));  // a holds finger 1: finger 3 goes below
    h.step();
    h.touchUp(1, Vec2(50, 50));
    h.step();
    h.touchUp(2, Vec2(260, 50));
    h.touchUp(3, Vec2(60, 60));
    h.step();
    // Frame by frame: two presses; the move of finger 2 and the press of finger 3; the release of
    // finger 1; then the releases of fingers 2 and 3 in the order they were sent.
    EXPECT_EQ(take(), (Trace{"a.began", "b.began", "b.moved", "under.began", "a.ended", "a.click", "b.ended",
                             "b.click", "under.ended", "under.click"}));
}

TEST_F(UiTest, ReleaseCallbackMayRemoveItsOwnPanel) {
    Panel* p = box(scene, "p", Vec2(0, 0), Size(100, 100));
    p->addTouchEventListener([](Ref* sender, TouchPhase phase) {
        // Nothing in the test retains the panel, so this gives up the scene's hold on it in the
        // middle of its own release. The click that follows must still arrive, and the test does
        // not use the pointer after the tap.
        if (phase == TouchPhase::Ended) static_cast<Node*>(sender)->removeFromParent();
    });
    bool clicked = false;
    p->addClickEventListener([&](Ref*) { clicked = true; });
    tapAt(h, Vec2(10, 10));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(scene->childrenCount(), 0u);
}

TEST_F(UiTest, LeavingTheSceneForgetsTheTouchAndTheLook) {
    Button* b = Button::create("pics/red.png", "pics/green.png");
    b->setPosition(Vec2(50, 50));
    // The name must be set before recording starts, as the recorder copies it.
    b->setName("b");
    record(b);
    scene->addChild(b);
    h.touchDown(0, Vec2(50, 50));
    h.step();
    EXPECT_EQ(b->shownRenderer(), b->pressedRenderer());
    // Holds the button while it has no parent; the scene takes over before the release below.
    b->retain();
    b->removeFromParent();
    // Leaving the scene ends the touch without a callback: the trace at the end has a first
    // "b.began" with neither an ended nor a cancelled after it.
    EXPECT_FALSE(b->hasTouch());
    EXPECT_EQ(b->shownRenderer(), b->normalRenderer());
    scene->addChild(b);
    b->release();
    h.touchUp(0, Vec2(50, 50));  // the old finger is not its touch any more
    h.step();
    // A new finger id shows that the button is free for a new touch after its return.
    tapAt(h, Vec2(50, 50), 4);
    EXPECT_EQ(take(), (Trace{"b.began", "b.began", "b.ended", "b.click"}));
}

TEST_F(UiTest, ButtonLooksFollowHighlightAndEnabledState) {
    Button* b = Button::create("pics/red.png", "pics/green.png", "pics/blue.png");
    scene->addChild(b);
    EXPECT_EQ(b->getContentSize(), Size(20, 10));  // the normal picture's
    EXPECT_EQ(b->renderer(), b->normalRenderer());
    b->setHighlighted(true);
    EXPECT_EQ(b->shownRenderer(), b->pressedRenderer());
    // The button is still highlighted here, so the disabled look wins over the pressed one.
    b->setEnabled(false);
    EXPECT_EQ(b->shownRenderer(), b->disabledRenderer());
    // The main renderer stays the normal picture whichever one is shown.
    EXPECT_EQ(b->renderer(), b->normalRenderer());
    Button* plain = Button::create("pics/red.png");
    plain->setHighlighted(true);
    plain->setEnabled(false);
    // Without a pressed or disabled picture, the normal one stands in for both states.
    EXPECT_EQ(plain->shownRenderer(), plain->normalRenderer());
}

TEST_F(UiTest, CheckBoxTogglesOnReleaseOnlyWhileTouchEnabled) {
    CheckBox* c = CheckBox::create("pics/red.png", "pics/green.png");
    c->setPosition(Vec2(50, 50));
    c->setName("c");
    record(c);
    std::vector<bool> events;
    c->addEventListener([&](CheckBox*, bool selected) {
        // The selection goes into the same trace as the touch phases, which shows that it comes
        // after the click.
        trace.push_back("c.selected");
        events.push_back(selected);
    });
    scene->addChild(c);
    tapAt(h, Vec2(50, 50));
    tapAt(h, Vec2(50, 50));
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    EXPECT_EQ(take(), (Trace{"c.began", "c.ended", "c.click", "c.selected", "c.began", "c.ended", "c.click",
                             "c.selected"}));
    c->setSelected(true);  // silent
    // A change made by code does not call the listener; only the two taps did.
    EXPECT_EQ(events.size(), 2u);
    c->setTouchEnabled(false);
    tapAt(h, Vec2(50, 50));
    // The tap would have cleared the selection if it had been taken.
    EXPECT_TRUE(c->isSelected());
    EXPECT_EQ(events.size(), 2u);
}

// The fade lasts 60 frames. Finger 0 is still down when it starts, so the old panel gets its
// cancelled then and nothing at the real release. Finger 1 goes down during the fade and reaches
// neither scene, and the last tap, after the fade, reaches the new one.
TEST_F(UiTest, HeldTouchIsCancelledWhenAFadeStartsAndNothingReachesWidgetsDuringIt) {
    box(scene, "old", Vec2(0, 0), Size(100, 100));
    h.touchDown(0, Vec2(50, 50));
    h.step();
    Scene* next = Scene::create();
    box(next, "new", Vec2(0, 0), Size(100, 100));
    Director::getInstance()->replaceScene(FadeTransition::create(1.0f, next));
    h.step(2);
    h.touchUp(0, Vec2(50, 50));
    h.touchDown(1, Vec2(50, 50));
    h.step();
    h.touchUp(1, Vec2(50, 50));
    h.step(60);
    tapAt(h, Vec2(50, 50), 2);
    EXPECT_EQ(take(), (Trace{"old.began", "old.cancelled", "new.began", "new.ended", "new.click"}));
}

TEST_F(UiTest, TextTakesTheSizeOfItsTextUnlessGivenAnArea) {
    Text* t = Text::create("Hello", "", 20);
    const Size fitted = t->getContentSize();
    EXPECT_GT(fitted.width, 0);
    EXPECT_GT(fitted.height, 0);
    t->setString("Hello Hello");
    EXPECT_GT(t->getContentSize().width, fitted.width);
    t->setTextAreaSize(Size(40, 100));
    EXPECT_EQ(t->getContentSize(), Size(40, 100));
    TextAtlas* a = TextAtlas::create("12:3", "pics/digits.png", 8, 10, '0');
    ASSERT_NE(a->renderer(), nullptr);
    // Four characters of 8 x 10 each. The map starts at '0', and ':' follows '9' in ASCII, so it
    // counts as a character like the digits.
    EXPECT_EQ(a->getContentSize(), Size(32, 10));
    a->setString("1");
    EXPECT_EQ(a->getContentSize(), Size(8, 10));
    h.logs().clear();
    TextAtlas* missing = TextAtlas::create("1", "pics/none.png", 8, 10, '0');
    // A missing picture leaves the widget without a renderer but keeps its text, and says so in
    // the log.
    EXPECT_EQ(missing->renderer(), nullptr);
    EXPECT_EQ(missing->getString(), "1");
    EXPECT_TRUE(h.logs().contains("cannot use character map \"pics/none.png\""));
}
