/*
 * Shows the list of games from a layout file by cloning one template row, then hands control on by
 * replacing scenes. loadMiniGame starts a visit by clearing the stored played flag and returning
 * the loading scene, while createScene builds the list itself. A touched picture passes its index
 * to a new preview scene. The close button and the back key meet in closeList, which turns the
 * flag into the visit's result and gives it to MiniGTools.
 */
#include "Minigames/MiniGame.h"

#include <cstdio>

#include "Minigames/MiniBaseLayer.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniGamePreview.h"
#include "Minigames/MiniLoadingLayer.h"
#include "Minigames/MiniUiLookup.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"

namespace {
constexpr const char* kListFile = "Minigames/Mini_UI_List.json";
constexpr int kRows = 3;
constexpr int kSlots = 3;
constexpr float kSlotX[kSlots] = {0.2f, 0.5f, 0.8f};
}  // namespace

engine::Scene* MiniGame::loadMiniGame(bool fromMakeover) {
    // The flag outlives the scenes, so a visit that does not clear it would inherit the value of
    // the one before, and closing at once would then report MINI_RESULT_QUIT.
    if (fromMakeover) {
        engine::Preferences* prefs = engine::Preferences::getInstance();
        prefs->setBool(kHasRunMiniGameKey, false);
        prefs->flush();
    }
    return MiniLoadingLayer::createScene();
}

engine::Scene* MiniGame::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MiniGame* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

MiniGame* MiniGame::create() { return engine::createNode<MiniGame>(); }

MiniGame::MiniGame() = default;

bool MiniGame::init() {
    if (!engine::Layer::init()) return false;
    buildScreen();
    // Runs for each new list, so coming back from a preview asks for both advertisements again,
    // not just the first entry.
    MiniGTools::getInstance()->showNormalPopAd();
    MiniGTools::getInstance()->showBannerAd();
    setKeyboardEnabled(true);
    return true;
}

void MiniGame::buildScreen() {
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->load(kListFile);
    KV_ASSERT(root != nullptr, kListFile);
    if (!root) return;  // the back key still closes the list
    addChild(root);
    const engine::Size win = engine::Director::getInstance()->winSize();

    mini_screen::FillWindow(MiniFind<engine::Node>(root, "Image_Bg"));
    if (engine::Node* coinBg = MiniFind<engine::Node>(root, "Image_CoinBg")) coinBg->setVisible(false);
    const float topBar = mini_screen::PlaceTopBar(root);
    auto* close = MiniFind<engine::ui::Widget>(root, "Button_Close");
    mini_screen::PlaceAtRight(close);
    if (close) {
        close->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::TouchPhase type) { onQuitMiniGameClick(sender, type); });
    }
    mini_screen::PlaceBar(root);

    auto* list = MiniFind<engine::ui::ListView>(root, "ListView_Items");
    if (!list) return;
    // The list takes the height left under the top bar: a window 960 high with a bar of 100 leaves
    // 860.
    list->setContentSize(engine::Size(win.width, win.height - topBar));
    // Held by a RefPtr because removeFromParent drops the parent's reference, and the template
    // must live on until the last clone is made. Once it is out, the list holds only clones.
    engine::RefPtr<engine::ui::Widget> row(MiniFind<engine::ui::Widget>(list, "Panel_Row"));
    if (!row) return;
    row->removeFromParent();
    for (int r = 0; r < kRows; ++r) {
        engine::ui::Widget* copy = row->clone();
        if (!copy) continue;
        list->pushBackItem(copy);
        for (int slot = 0; slot < kSlots; ++slot) {
            char name[16];
            std::snprintf(name, sizeof name, "Item_%d", slot + 1);
            auto* item = dynamic_cast<engine::ui::ImageView*>(copy->getChildByName(name));
            KV_ASSERT(item != nullptr, (MiniLayoutName(copy) + ": " + name + " missing").c_str());
            if (!item) continue;
            // Slots are numbered row by row: row 1, slot 2 gives 1 * 3 + 2 = 5. A number with no
            // row in miniGameDatas has its picture taken out, so the table is not read past its
            // end.
            const int index = r * kSlots + slot;
            if (index >= _miniGameCounts) {
                item->removeFromParent();
                continue;
            }
            item->loadTexture(miniGameDatas[index].gameImage);
            // The slot's x is a share of the window's width: at 640 the three stand at 128, 320
            // and 512.
            item->setPositionX(win.width * kSlotX[slot]);
            // The tag carries the table index to onListItemClick, which reads nothing else to
            // choose the preview.
            item->setTag(index);
            item->setTouchEnabled(true);
            item->addTouchEventListener(
                [this](engine::Ref* sender, engine::ui::TouchPhase type) { onListItemClick(sender, type); });
        }
    }
}

void MiniGame::onListItemClick(engine::Ref* sender, engine::ui::TouchPhase type) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    switch (type) {
        case engine::ui::TouchPhase::Began:
            item->setScale(1.1f);
            break;
        case engine::ui::TouchPhase::Moved:
        case engine::ui::TouchPhase::Cancelled:
            // A trembling finger only restores the size; a real drag is cancelled by the list.
            item->setScale(1.0f);
            break;
        case engine::ui::TouchPhase::Ended:
            MiniGTools::playEffect(EFFECT_BUTTON, false);
            item->setScale(1.0f);
            if (engine::Scene* scene = MiniGamePreview::createScene(item->getTag())) {
                engine::Director::getInstance()->replaceScene(scene);
            }
            break;
    }
}

void MiniGame::onQuitMiniGameClick(engine::Ref* sender, engine::ui::TouchPhase type) {
    if (type != engine::ui::TouchPhase::Ended) return;
    closeList(dynamic_cast<engine::ui::Widget*>(sender));
}

void MiniGame::onKeyReleased(engine::KeyCode code) {
    if (code != engine::KeyCode::Back && code != engine::KeyCode::Escape) return;
    closeList(nullptr);
}

// A null button means the back key: no click sound and no widget to disable. The keyboard goes off
// before the result is reported, so a second key release cannot report it again.
void MiniGame::closeList(engine::ui::Widget* button) {
    if (button) MiniGTools::playEffect(EFFECT_BUTTON, false);
    setKeyboardEnabled(false);
    if (button) MiniGTools::delayEnableWidget(button);
    const bool played = engine::Preferences::getInstance()->getBool(kHasRunMiniGameKey, false);
    MiniGTools::getInstance()->returnGameMainScene(played ? MINI_RESULT_QUIT : MINI_RESULT_NOT_PLAYED);
}
