// A small scene that shows the engine running, until the game provides its own application.
#include "desktop/AppFactory.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"

namespace desktop {
namespace {

class DemoApplication : public engine::Application {
public:
    bool didFinishLaunching() override {
        using namespace engine;
        Director* d = Director::get();
        if (View* v = d->view()) v->setDesignResolutionSize(640, 960);
        Scene* scene = Scene::create();
        for (int i = 0; i < 8; ++i) {
            Node* n = Node::create();
            n->setContentSize(Size(60, 60));
            n->setPosition(80.0f + 60.0f * i, 480);
            scene->addChild(n);
            n->runAction(RepeatForever::create(Sequence::create(
                {JumpBy::create(0.6f, Vec2(0, 0), 40, 1), Delay::create(0.1f * i)})));
        }
        d->runWithScene(scene);
        log("demo: scene with %zu nodes running", scene->childrenCount());
        return true;
    }
    void didEnterBackground() override { engine::Director::get()->stopAnimation(); }
    void willEnterForeground() override { engine::Director::get()->startAnimation(); }
};

}  // namespace

engine::Application* createApplication() { return new DemoApplication; }

}  // namespace desktop
