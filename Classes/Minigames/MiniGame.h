#pragma once
#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

// The list of the three games, and the module's entry.
class MiniGame : public engine::Layer {
public:
    // The scene the makeover game pushes (autoreleased): the loading screen, then the list.
    // Entered from the makeover game, it first records that no game has been started in
    // this visit.
    static engine::Scene* loadMiniGame(bool fromMakeover);
    // A new scene holding a new list.
    static engine::Scene* createScene();
    static MiniGame* create();
    // Set when a game is started in this visit.
    static constexpr const char* kHasRunMiniGameKey = "HAS_RUN_MINIGAME";

    bool init() override;
    void onKeyReleased(engine::KeyCode code) override;

    // A game's picture: bigger while held; the touch's end opens its preview.
    void onListItemClick(engine::Ref* sender, engine::ui::TouchPhase type);
    // The close button: leaves the module on the touch's end.
    void onQuitMiniGameClick(engine::Ref* sender, engine::ui::TouchPhase type);

    MiniGame();

private:
    void buildScreen();
    void closeList(engine::ui::Widget* button);
};
