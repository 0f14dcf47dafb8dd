// A small scene that shows the engine running, until the game provides its own application.
#include "desktop/AppFactory.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/View.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/TextNode.h"
#include "engine/scene/Director.h"

namespace desktop {
namespace {

// Stands in for the game behind the same createApplication() hook, and runs without assets of its
// own.
class DemoApplication : public engine::Application {
public:
    bool didFinishLaunching() override {
        using namespace engine;
        Director* d = Director::get();
        // The view is optional here; the 640 by 960 design size is what the positions below are
        // laid out for.
        if (View* v = d->view()) v->setDesignResolutionSize(640, 960);
        Scene* scene = Scene::create();
        // Order -1 puts the background behind the nodes added at the default order.
        scene->addChild(ColorLayer::create(Color4B(130, 216, 208, 255)), -1);
        TextNode* title = TextNode::create("Velmora engine", "", 48);
        title->setAnchorPoint(Vec2(0.5f, 0.5f));
        title->setPosition(320, 700);
        title->setColor(Color3B(60, 40, 90));
        scene->addChild(title);
        for (int i = 0; i < 8; ++i) {
            ShapeNode* n = ShapeNode::create();
            n->drawDot(Vec2(), 24, Color4F(1.0f, 0.45f + 0.06f * i, 0.6f, 1.0f));
            // Eight dots from x = 110 to x = 530, centred on 320, the middle of the design width.
            n->setPosition(110.0f + 60.0f * i, 480);
            scene->addChild(n);
            // The jump takes 0.6 s and the wait 0.1 s times i, so the cycles last from 0.6 to 1.3
            // s and the dots drift out of step.
            n->runAction(RepeatForever::create(Sequence::create(
                {JumpBy::create(0.6f, Vec2(0, 0), 40, 1), Delay::create(0.1f * i)})));
        }
        d->runWithScene(scene);
        log("demo: scene with %zu nodes running", scene->childrenCount());
        return true;
    }
    // Pairs with startAnimation below, so the frames halt while the application is hidden.
    void didEnterBackground() override { engine::Director::get()->stopAnimation(); }
    void willEnterForeground() override { engine::Director::get()->startAnimation(); }
};

}  // namespace

engine::Application* createApplication() { return new DemoApplication; }

}  // namespace desktop
