/*
 * Shows a timed waiting screen that leads to the list of mini-games. The first onEnter builds it
 * from a layout, starts a three-second sequence and schedules tick, which animates the dots from a
 * running count. When the sequence ends, the tick stops, the ad is hidden and the scene is
 * replaced. The dot pointers are shared by buildScreen, tick and onExit.
 */
#include "Minigames/MiniLoadingLayer.h"

#include <cstdio>

#include "Minigames/MiniGTools.h"
#include "Minigames/MiniGame.h"
#include "Minigames/MiniUiLookup.h"
#include "engine/actions/Action.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

namespace {
constexpr const char* kLoadingFile = "Minigames/Mini_UI_Loading.json";
constexpr const char* kTickKey = "tick";
}  // namespace

engine::Scene* MiniLoadingLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MiniLoadingLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

MiniLoadingLayer* MiniLoadingLayer::create() { return engine::createNode<MiniLoadingLayer>(); }

MiniLoadingLayer::MiniLoadingLayer() = default;

void MiniLoadingLayer::onEnter() {
    engine::Layer::onEnter();
    // Without this flag a second onEnter would add another root and start another three-second
    // sequence.
    if (_built) return;
    _built = true;
    buildScreen();
}

void MiniLoadingLayer::onExit() {
    engine::Layer::onExit();
    // These are plain pointers to children of the screen; a tick after this loops over nothing.
    _dots.clear();
}

void MiniLoadingLayer::buildScreen() {
    const engine::Size win = engine::Director::getInstance()->winSize();
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->load(kLoadingFile);
    KV_ASSERT(root != nullptr, kLoadingFile);
    if (root) {
        addChild(root);
        mini_screen::FillWindow(MiniFind<engine::Node>(root, "Image_Bg"));
        engine::Node* loading = MiniFind<engine::Node>(root, "Image_Loading");
        MiniGTools* tools = MiniGTools::getInstance();
        if (tools->isNativeAdLoaded()) {
            // The image makes room for the ad: in a window 1280 high it sits at 320 instead of
            // 640.
            if (loading) loading->setPosition(win.width / 2, win.height / 4);
            tools->showLoadingNativeAd();
        } else if (loading) {
            loading->setPosition(win.width / 2, win.height / 2);
        }
        for (int i = 1; i <= 3; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Image_Loading_Dot%d", i);
            engine::Node* dot = MiniFind<engine::Node>(root, name);
            // A dot missing from the layout is skipped, so the list can be shorter than three.
            if (!dot) continue;
            dot->setVisible(false);
            _dots.push_back(dot);
        }
    }
    // The list follows however the screen was built: a broken file must not strand the player.
    runAction(engine::Sequence::create(
        {engine::Delay::create(3.0f), engine::Call::create([this] { onFinishLoadingCallbakc(); })}));
    schedule([this](float dt) { tick(dt); }, kTickKey, 0.2f);
}

void MiniLoadingLayer::tick(float) {
    // The count is read before it grows, so the first call has phase 0 and hides all the dots; the
    // fourth has phase 3 and the fifth is back at 0.
    const int phase = _dotCount % 4;
    for (std::size_t i = 0; i < _dots.size(); ++i) _dots[i]->setVisible(static_cast<int>(i) < phase);
    ++_dotCount;
}

void MiniLoadingLayer::onFinishLoadingCallbakc() {
    unschedule(kTickKey);
    MiniGTools::getInstance()->hideNativeAd();
    if (engine::Scene* scene = MiniGame::createScene()) engine::Director::getInstance()->replaceScene(scene);
}
