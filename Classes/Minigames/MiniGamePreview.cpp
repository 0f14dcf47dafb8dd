/*
 * Shows one game's pictures and starts that game. The index arrives after create(), so the screen
 * is built on entering the scene and not in init. From there the start button gets a layer from
 * MiniGameFactory and replaces the scene with it, while the back key replaces it with a new list.
 */
#include "Minigames/MiniGamePreview.h"

#include "Minigames/MiniBaseLayer.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniGame.h"
#include "Minigames/MiniGameFactory.h"
#include "Minigames/MiniUiLookup.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"

namespace {
constexpr const char* kSelectFile = "Minigames/Mini_UI_Select.json";
}

engine::Scene* MiniGamePreview::createScene(int gameIndex) {
    engine::Scene* scene = engine::Scene::create();
    MiniGamePreview* layer = create();
    if (!scene || !layer) return nullptr;
    layer->setGameIndex(gameIndex);
    scene->addChild(layer);
    return scene;
}

MiniGamePreview* MiniGamePreview::create() { return engine::createNode<MiniGamePreview>(); }

MiniGamePreview::MiniGamePreview() = default;

void MiniGamePreview::onEnter() {
    engine::Layer::onEnter();
    // onEnter can run more than once for one layer; without this flag a second entry would add a
    // second layout over the first.
    if (_built) return;
    _built = true;
    buildScreen();
    setKeyboardEnabled(true);
}

void MiniGamePreview::buildScreen() {
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->load(kSelectFile);
    KV_ASSERT(root != nullptr, kSelectFile);
    if (!root) return;  // the back key still leads to the list
    addChild(root);
    const engine::Size win = engine::Director::getInstance()->winSize();

    mini_screen::FillWindow(MiniFind<engine::Node>(root, "Image_Bg"));
    const float topBar = mini_screen::PlaceTopBar(root);
    auto* start = MiniFind<engine::ui::Widget>(root, "Button_Start");
    mini_screen::PlaceAtRight(start);
    if (start) {
        start->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::TouchPhase type) { onStartGameClick(sender, type); });
    }
    mini_screen::PlaceBar(root);
    if (engine::Node* preview = MiniFind<engine::Node>(root, "Image_Preview")) {
        // Centred in the space below the top bar: in a window 960 high with a bar of 100, y is 480
        // - 50 = 430.
        preview->setPosition(win.width / 2, win.height / 2 - topBar / 2);
    }
    const int index = getGameIndex();
    // With an index outside the table the layout keeps its own pictures. The check comes last so
    // that the bars and the start button are placed in either case.
    if (index < 0 || index >= _miniGameCounts) return;
    if (auto* game = MiniFind<engine::ui::ImageView>(root, "Image_Game")) {
        game->loadTexture(miniGameDatas[index].previewImage);
    }
    if (auto* title = MiniFind<engine::ui::ImageView>(root, "Image_Name_Title")) {
        title->loadTexture(miniGameDatas[index].nameImage);
    }
}

void MiniGamePreview::onStartGameClick(engine::Ref*, engine::ui::TouchPhase type) {
    if (type != engine::ui::TouchPhase::Ended) return;
    MiniGTools::playEffect(EFFECT_BUTTON, false);
    const int index = getGameIndex();
    // The layer is made before anything else changes. If it is null, the played flag stays as it
    // was, and closing the list does not count this attempt as a started game.
    MiniBaseLayer* layer = index < _miniGameCounts ? MiniGameFactory::createGameLayer(index) : nullptr;
    if (!layer) return;  // the preview stays
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return;
    MiniGTools::preloadAllEffect();
    engine::Preferences::getInstance()->setBool(MiniGame::kHasRunMiniGameKey, true);
    scene->addChild(layer);
    engine::Director::getInstance()->replaceScene(scene);
}

void MiniGamePreview::onKeyReleased(engine::KeyCode code) {
    if (code != engine::KeyCode::Back && code != engine::KeyCode::Escape) return;
    setKeyboardEnabled(false);
    if (engine::Scene* scene = MiniGame::createScene()) engine::Director::getInstance()->replaceScene(scene);
}
