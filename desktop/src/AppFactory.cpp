// The application object the desktop start hook runs: the game's own, and the name of the
// screen it shows for the runner's tally of screens reached.
#include "desktop/AppFactory.h"

#include <string>

#include "KVApplication.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMenu/KVRoomSelectScreen.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVGamePass.h"
#include "KVScene/KVPlay/KVSnapshot.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVSceneWorld.h"
#include "Minigames/MiniBaseLayer.h"
#include "Minigames/MiniGame.h"
#include "Minigames/MiniGamePreview.h"
#include "Minigames/MiniLoadingLayer.h"
#include "engine/scene/Director.h"
#include "engine/ui/Panel.h"

namespace desktop {
namespace {

// The logic of a layout in the running scene; a layout built but not entered shows nothing.
template <class T>
T* Logic(ELayoutId id) {
    // Yields null when the layout is not built, has no panel or its panel is not running, so
    // callers must test the result before asking it anything.
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
    if (!layout || !layout->ui() || !layout->ui()->isRunning()) return nullptr;
    return layout->logic_cast<T>();
}

// The mini-game scene's screen: its topmost layer of a known kind.
std::string MiniGameScreen(engine::Scene* scene) {
    std::string name = "mini-game";
    // A later match overwrites an earlier one, so the last child of a known kind gives the name.
    // With a list followed by game 3, paused, the result is "mini-play-3-paused". Without a match
    // it stays "mini-game".
    for (engine::Node* child : scene->children()) {
        if (dynamic_cast<MiniLoadingLayer*>(child)) name = "mini-loading";
        else if (dynamic_cast<MiniGamePreview*>(child)) name = "mini-preview";
        else if (dynamic_cast<MiniGame*>(child)) name = "mini-list";
        else if (auto* game = dynamic_cast<MiniBaseLayer*>(child)) {
            name = "mini-play-" + std::to_string(game->gameIndex());
            if (game->state() == MINI_STATE_PAUSED) name += "-paused";
            if (game->state() == MINI_STATE_OVER) name += game->isWon() ? "-won" : "-over";
        }
    }
    return name;
}

}  // namespace

// The caller owns the object; run() keeps it in a unique_ptr.
engine::Application* createApplication() { return new KVApplication; }

// Builds the name from the scene manager's current scene, then appends what is shown on top of it.
// The order of the tests matters: the null cases come first, and mini-games are told apart before
// the scene id is used.
std::string currentScreen() {
    engine::Scene* running = engine::Director::getInstance()->runningScene();
    KVSceneManager* scenes = KVSceneManager::SharedSceneManager();
    KVSceneWorld* world = scenes->current_scene();
    if (!running) return "none";
    if (!world) return "splash";
    // A running scene other than the manager's own means a mini-game, but not during a switch or
    // transition, when the two may differ for a while. In that case the scene id below decides.
    if (running != static_cast<engine::Scene*>(world) && !scenes->IsSwitching() &&
        !engine::Director::getInstance()->isInTransition())
        return MiniGameScreen(running);
    std::string name;
    switch (scenes->current_scene_id()) {
        case kSceneLogo: name = "logo"; break;
        case kSceneLoading: name = "loading"; break;
        case kSceneHomePage: name = "home"; break;
        case kSceneLevelSelect: {
            // While the layout is not running Logic gives null and the name falls back to
            // "room-select".
            auto* select = Logic<KVRoomSelectScreen>(kLayoutRoomSelect);
            name = select && select->IsShowingRoles() ? "heroine-select" : "room-select";
            break;
        }
        case kSceneGame: name = "play"; break;
        default: name = "scene-" + std::to_string(scenes->current_scene_id()); break;
    }
    if (scenes->current_scene_id() == kSceneGame) {
        if (auto* pass = Logic<KVGamePass>(kLayoutGamePass); pass && pass->IsShowGamePass()) name += "+pass";
        if (auto* photo = Logic<KVSnapshot>(kLayoutSnapshot); photo && photo->IsShowSnapShot()) name += "+photograph";
    }
    // Tested outside the play scene as well. The suffixes add up in a fixed order, as in
    // "play+pass+message-box".
    if (auto* box = Logic<KVMessageBoxScreen>(kLayoutMessageBox); box && box->IsShowMsg()) name += "+message-box";
    return name;
}

}  // namespace desktop
