/*
 * Gives the ui tests a harness with a running scene, and a trace that widgets write their touch
 * phases and clicks into. A test makes widgets with the box helper, or names its own and passes
 * them to the recorder, sends touches through the harness and compares what it takes from the
 * trace. Timelines and the layout reader are process-wide, so they are destroyed after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timelines.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// Built in a function so that the harness member can be initialised in place with its options
// already set.
inline engine::testing::Harness::Options fixtureOptions() {
    engine::testing::Harness::Options o;
    o.resourceRoot = std::string(ENGINE_FIXTURES) + "/ui";
    return o;
}

// A running scene over the ui fixtures, with the frame "frame_blue" (pics/blue.png) cached.
class UiTest : public ::testing::Test {
protected:
    engine::testing::Harness h{fixtureOptions()};
    // The harness runs the scene; this is a plain pointer to it, set afresh for each test.
    Scene* scene = nullptr;
    std::vector<std::string> trace;

    void SetUp() override {
        scene = h.runScene(Scene::create());
        Texture* blue = TextureCache::getInstance()->addImage("pics/blue.png");
        // A fatal failure here ends the set-up before a frame is made from a missing texture.
        ASSERT_NE(blue, nullptr);
        FrameCache::getInstance()->addFrame("frame_blue", SpriteFrame::create(blue, Rect(0, 0, 16, 16)));
    }
    void TearDown() override {
        // Timelines loaded by one test would otherwise still be found by the next.
        Timelines::destroyInstance();
        LayoutReader::destroyInstance();
    }

    // A touch-enabled panel of `size` at `pos` (anchor 0,0) that records its phases.
    Panel* box(Node* parent, const std::string& name, const Vec2& pos, const Size& size, int z = 0) {
        Panel* p = Panel::create();
        p->setName(name);
        p->setPosition(pos);
        p->setContentSize(size);
        p->setTouchEnabled(true);
        // Comes after the name is set, since the recorder takes the name as it is now.
        record(p);
        parent->addChild(p, z);
        return p;
    }
    // The listeners keep their own copy of the name and a pointer to the fixture.
    void record(Widget* w) {
        const std::string name = w->getName();
        w->addTouchEventListener([this, name](Ref*, TouchPhase phase) {
            // Indexed by the phase's number, so the order must match the order of the TouchPhase
            // values.
            static const char* names[] = {"began", "moved", "ended", "cancelled"};
            trace.push_back(name + "." + names[int(phase)]);
        });
        w->addClickEventListener([this, name](Ref*) { trace.push_back(name + ".click"); });
    }
    std::vector<std::string> take() {
        std::vector<std::string> t;
        // The swap hands out the entries and leaves the trace empty, so the next comparison sees
        // only what came later.
        t.swap(trace);
        return t;
    }
};

using Trace = std::vector<std::string>;

}  // namespace uitest
