#pragma once
#include <functional>

#include "KVData/KVStaticUITbl.h"
#include "engine/base/Ref.h"
#include "engine/math/Math.h"

class KVSceneWorld;
namespace engine {
class Scene;
}

// Scene ids, set by the GoTo operations before the new scene is built.
// kSceneLevelSelect is the room and heroine selection.
enum : int {
    kSceneLogo = 0,
    kSceneLoading = 1,
    kSceneHomePage = 2,
    kSceneLevelSelect = 3,
    kSceneGame = 4,
};

// Switches between the game's world scenes: a new scene opens its layouts in order, the old
// one closes all of its own, and the two cross-fade in 1.0 s; the old scene is emptied and
// released 1.0 s after the switch. Also the way into the mini-games and back.
class KVSceneManager : public engine::Ref {
public:
    using Callback = std::function<void()>;
    // Makes the new world scene of a switch (tests put a failing one in place).
    using SceneFactory = std::function<KVSceneWorld*()>;

    static KVSceneManager* SharedSceneManager();

    void GoToLogoScreen();
    void GoToLoadingScreen();
    void GoToHomePageScreen();
    void GoToLevelSelectScreen();
    void GoToGameScreen();

    // Building blocks of a switch.
    void Begin();
    void CloseRunningLayouts();
    void OpenLayout(ELayoutId id);
    void CloseLayout(ELayoutId id);
    void End();

    KVSceneWorld* current_scene() const { return current_scene_; }
    int current_scene_id() const { return scene_id_; }
    float scene_translate_duration() const { return scene_translate_duration_; }
    // True from a switch until the engine has entered its new scene and ended the fade.
    bool IsSwitching() const;

    // Touches off, or on again, for the play area, the play menu and the menu frame.
    void CloseTouchble();
    void OpenTouchble();

    // Lends the mini-games the host bridge's and the sound manager's services, covers the
    // world scene with the mini-game scene and, once the world scene runs again, runs onWin
    // for a won game (result 1) or onQuit for a closed list (0 and 2).
    void EnterMiniGame(Callback onWin, Callback onQuit);
    void ExitMiniGame() {}
    void OnMiniGameResult(int code);
    void DispatchMiniGameResult(int code);

    void Clear();

    // Called by a world scene when the engine enters it.
    void SceneEntered(KVSceneWorld* scene);
    static SceneFactory set_scene_factory(SceneFactory factory);

    ~KVSceneManager() override;

private:
    KVSceneManager() = default;
    void GoTo(int id, std::initializer_list<ELayoutId> layouts);
    void RunOnCurrentScene(float delay, std::function<void()> fn);

    int scene_id_ = kSceneLogo;
    float scene_translate_duration_ = 1.0f;
    KVSceneWorld* current_scene_ = nullptr;
    KVSceneWorld* next_scene_ = nullptr;
    Callback mini_game_win_callback_;
    Callback mini_game_quit_callback_;
    // The scene of the last End, until the engine has entered it.
    KVSceneWorld* awaited_scene_ = nullptr;
};
