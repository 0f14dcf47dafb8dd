#include "Minigames/MiniGame.h"

#include "Minigames/MiniGTools.h"
#include "engine/platform/Preferences.h"
#include "engine/render/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

// The list of games, until the games themselves are in: the back key closes it.
class MiniGameListLayer : public engine::Layer {
public:
    static MiniGameListLayer* create() { return engine::createNode<MiniGameListLayer>(); }

    bool init() override {
        if (!engine::Layer::init()) return false;
        const engine::Size size = engine::Director::getInstance()->winSize();
        addChild(engine::ColorLayer::create(engine::Color4B(60, 80, 140, 255), size.width, size.height));
        setKeyboardEnabled(true);
        return true;
    }

    void onKeyReleased(engine::KeyCode code) override {
        if (code != engine::KeyCode::Back && code != engine::KeyCode::Escape) return;
        if (closing_) return;
        closing_ = true;
        setKeyboardEnabled(false);
        const bool played = engine::Preferences::getInstance()->getBool(MiniGame::kHasRunMiniGameKey, false);
        MiniGTools::getInstance()->returnGameMainScene(played ? MINI_RESULT_QUIT : MINI_RESULT_NOT_PLAYED);
    }

private:
    bool closing_ = false;
};

}  // namespace

engine::Scene* MiniGame::loadMiniGame(bool fromMakeover) {
    if (fromMakeover) {
        engine::Preferences* prefs = engine::Preferences::getInstance();
        prefs->setBool(kHasRunMiniGameKey, false);
        prefs->flush();
    }
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MiniGameListLayer* list = MiniGameListLayer::create()) scene->addChild(list);
    return scene;
}
