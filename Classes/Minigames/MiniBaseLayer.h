#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class TextAtlas;
}

// Play states of a game layer; the back key calls the operation of the current one.
enum MINI_STATE : int {
    MINI_STATE_PLAYING = 0,  // back: showPausePanel
    MINI_STATE_PAUSED = 1,   // back: resumeGame
    MINI_STATE_OVER = 2,     // back: quitGame
};

// Step time of delayShowNode's pop-in; any other value pops at normal speed.
enum MINI_FORM_SHOW_SPEED : int {
    MINI_FORM_SHOW_FAST = 0,    // 0.05 s a step
    MINI_FORM_SHOW_NORMAL = 1,  // 0.1 s
    MINI_FORM_SHOW_SLOW = 2,    // 0.15 s
};

// Rows of miniGameDatas: the game index.
enum MINI_GAME_INDEX : int {
    MINI_GAME_HIT_MOUSE = 0,
    MINI_GAME_FIND_CAT = 1,
    MINI_GAME_FISHING = 2,
};

// The phase showGameOverPanel sets; each game gives _step its own meaning below it.
constexpr int MINI_STEP_OVER = 6;

struct _MiniGameData {
    std::string name;
    std::string gameImage;  // the picture in the list
    std::string extra;      // empty; nothing reads it
    std::string nameImage;  // the title picture of the preview
    std::string previewImage;
    int targetScore;  // reached exactly counts as a win
};

constexpr int _miniGameCounts = 3;
extern const _MiniGameData miniGameDatas[_miniGameCounts];

// The common base of the three game layers: score, play state, pause and resume with the
// sound volumes, the pause and game-over panels with their advertisements, and the way out
// by the win rule. Each game constructs it as its base (no create of its own), sets
// _gameIndex in its constructor and overrides restartGame, pauseMiniGame and resumeMiniGame
// (calling the base first) and refresh.
class MiniBaseLayer : public engine::Layer {
public:
    ~MiniBaseLayer() override;

    virtual void showPausePanel();
    virtual void showGameOverPanel();
    virtual void resumeGame();
    // The base restores the volumes of a pause and hides the native ad; the game then
    // replaces the running scene with a fresh one of itself.
    virtual void restartGame();
    virtual void quitGame();
    virtual void refresh() {}
    virtual void pauseMiniGame();
    virtual void resumeMiniGame();

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(engine::KeyCode code) override;

    // Pops the node in from scale 0 after the delay (1.3, 0.9, 1.0, one speed step each).
    void delayShowNode(engine::Node* node, float delay, int speed);

    // The game's live actors, paused and resumed with the layer.
    void addPauseNode(engine::Node* node);
    void removePauseNode(engine::Node* node);

    // Whether _score has reached the target of the game's row.
    bool isWon() const;

    int score() const { return _score; }
    int state() const { return _state; }
    bool isPausedGame() const { return _isPaused; }
    int gameIndex() const { return _gameIndex; }
    engine::ui::Widget* pausePanel() const { return _pausePanel.get(); }
    engine::ui::Widget* gameOverPanel() const { return _gameOverPanel.get(); }

    MiniBaseLayer();

protected:
    // The top bar of every game: the panel to the top edge, the bar (under barParent) across
    // the window and the pause button to the right edge.
    void layoutTopBar(engine::Node* root, engine::Node* barParent);
    // The four beats of the 3-2-1-go countdown, 0.6 s apart.
    void runCountdown(std::function<void()> showBeat, std::function<void()> advance);
    // Beat 0..3 of the countdown: its sound (the game's music starts on the first) and picture.
    void showCountdownPicture(int beat, int bgMusic);
    // A flying coin reached the counter; none count once the game is over.
    void addArrivedCoin();
    static void setNumber(engine::ui::TextAtlas* label, int value);

    float _savedMusicVolume = 1.0f;
    float _savedEffectVolume = 1.0f;
    int _score = 0;
    int _state = MINI_STATE_PLAYING;
    bool _isPaused = false;
    int _gameIndex = 0;
    engine::ui::Widget* _gamePanel = nullptr;
    // Children of the running scene; held so a scene torn down first leaves no dangling root.
    engine::RefPtr<engine::ui::Widget> _pausePanel;  // while shown
    engine::RefPtr<engine::ui::Widget> _gameOverPanel;
    std::vector<engine::RefPtr<engine::Node>> _pauseNodes;
    engine::Vec2 _pauseButtonPos;
    int _step = 0;  // the game's phase; the games that read it set it themselves

private:
    // Opens a panel's board for the native ad and logs the advertisement choice.
    void prepareBoard(engine::ui::Widget* panel, bool showPop, bool showNative);
};
