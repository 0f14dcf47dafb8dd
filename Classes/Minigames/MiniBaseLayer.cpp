/*
 * Runs what the mini games share around their own play: score, countdown, pausing, the pause and
 * game-over panels and the exit. _state decides what the back key does and whether a pause is
 * accepted, while _step closes the score once the game is over. Pausing saves the sound volumes
 * and silences them, so leaving the pause by resume, restart or quit puts them back. Both panels
 * take one path: load the layout, arrange it for the ad choice, wire the buttons, start the
 * pop-ins, join the running scene, then show the chosen ads half a second later.
 */
#include "Minigames/MiniBaseLayer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "KVAssert.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniGame.h"
#include "Minigames/MiniUiLookup.h"
#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"

// Indexed by _gameIndex, so the row order must match MINI_GAME_INDEX: row 1 is FindCat, won at 20.
// A new game needs a row here, an enum value and a larger _miniGameCounts.
const _MiniGameData miniGameDatas[_miniGameCounts] = {
    {"HitMouse", "Minigames/HitMouse/mini_game_hitmouse.png", "", "Minigames/HitMouse/ui_name_hitmouse.png",
     "Minigames/HitMouse/mini_preview_hitmouse.png", 40},
    {"FindCat", "Minigames/FindCat/mini_game_findcat.png", "", "Minigames/FindCat/ui_name_findcat.png",
     "Minigames/FindCat/mini_preview_findcat.png", 20},
    {"Fishing", "Minigames/Fishing/mini_game_fishingt.png", "", "Minigames/Fishing/ui_name_fishing.png",
     "Minigames/Fishing/mini_preview_fishing.png", 35},
};

namespace {
constexpr const char* kPauseFile = "Minigames/Mini_Game_Pause.json";
constexpr const char* kGameOverFile = "Minigames/Mini_Game_GameOver.json";
const char* const kCountdownPictures[4] = {"Minigames/Common/countdown_03.png", "Minigames/Common/countdown_02.png",
                                           "Minigames/Common/countdown_01.png", "Minigames/Common/countdown_go.png"};

float StepTime(int speed) {
    switch (speed) {
        case MINI_FORM_SHOW_FAST:
            return 0.05f;
        case MINI_FORM_SHOW_SLOW:
            return 0.15f;
        default:
            return 0.1f;
    }
}

// A button of a panel that plays the button sound and acts on the touch's end.
void OnButtonEnd(engine::ui::Widget* button, std::function<void()> act) {
    if (!button) return;
    // The listener holds its own copy of act, because it runs long after this function has
    // returned.
    button->addTouchEventListener([act](engine::Ref*, engine::ui::TouchPhase phase) {
        if (phase != engine::ui::TouchPhase::Ended) return;
        MiniGTools::playEffect(EFFECT_BUTTON, false);
        act();
    });
}

// The panel joins the scene beside the game layer instead of under it, so pausing the layer does
// not hold up the panel's own pop-in actions.
void AddToRunningScene(engine::Node* panel) {
    engine::Scene* scene = engine::Director::getInstance()->runningScene();
    KV_ASSERT(scene != nullptr, "no running scene for the panel");
    if (scene && panel) scene->addChild(panel);
}
}  // namespace

MiniBaseLayer::MiniBaseLayer() = default;

MiniBaseLayer::~MiniBaseLayer() { _pauseNodes.clear(); }

void MiniBaseLayer::onEnter() {
    engine::Layer::onEnter();
    setKeyboardEnabled(true);
}

void MiniBaseLayer::onExit() {
    engine::Layer::onExit();
    setKeyboardEnabled(false);
}

void MiniBaseLayer::onKeyReleased(engine::KeyCode code) {
    if (code != engine::KeyCode::Back && code != engine::KeyCode::Escape) return;
    switch (_state) {
        case MINI_STATE_PLAYING:
            showPausePanel();
            break;
        case MINI_STATE_PAUSED:
            resumeGame();
            break;
        case MINI_STATE_OVER:
            quitGame();
            break;
        default:
            break;
    }
}

// The whole pop takes the delay plus three steps: a title with delay 0.2 at normal speed is at
// rest after 0.2 + 3 * 0.1 = 0.5 s. The node ends at scale 1.0 whatever scale its layout gave it.
void MiniBaseLayer::delayShowNode(engine::Node* node, float delay, int speed) {
    if (!node) return;
    const float step = StepTime(speed);
    // Actions still running from an earlier pop would fight over the scale, so they are dropped
    // first. Scale 0 then keeps the node unseen through the delay.
    node->stopAllActions();
    node->setScale(0.0f);
    node->runAction(engine::Sequence::create({engine::Delay::create(delay), engine::ScaleTo::create(step, 1.3f),
                                              engine::ScaleTo::create(step, 0.9f),
                                              engine::ScaleTo::create(step, 1.0f)}));
}

void MiniBaseLayer::layoutTopBar(engine::Node* root, engine::Node* barParent) {
    const engine::Size win = engine::Director::getInstance()->winSize();
    if (engine::Node* top = MiniFind<engine::Node>(root, "Panel_Top")) {
        top->setPositionY(win.height - top->getContentSize().height);
    }
    if (engine::Node* bar = MiniFind<engine::Node>(barParent, "Img_Bar_Bg")) {
        if (bar->getContentSize().width > 0) bar->setScaleX(win.width / bar->getContentSize().width);
    }
    if (auto* pause = MiniFind<engine::ui::Widget>(root, "Button_Pause")) {
        pause->setPositionX(win.width - pause->getContentSize().width / 2);
        pause->addTouchEventListener([this](engine::Ref*, engine::ui::TouchPhase phase) {
            if (phase != engine::ui::TouchPhase::Ended) return;
            MiniGTools::playEffect(EFFECT_BUTTON, false);
            showPausePanel();
        });
        // Read after the move above, and in world space, so the pause panel can convert it into
        // the space of another parent.
        _pauseButtonPos = MiniGTools::toWorldPoint(pause);
    }
}

// advance runs after the wait, so showBeat still sees the old count: beats show at 0, 0.6, 1.2 and
// 1.8 s, and the last advance comes at 2.4 s. That last call is where a game can start its play.
// Both callbacks run four times, so what they capture must live that long.
void MiniBaseLayer::runCountdown(std::function<void()> showBeat, std::function<void()> advance) {
    runAction(engine::Repeat::create(
        engine::Sequence::create({engine::Call::create(std::move(showBeat)), engine::Delay::create(0.6f),
                                  engine::Call::create(std::move(advance))}),
        4));
}

void MiniBaseLayer::showCountdownPicture(int beat, int bgMusic) {
    if (beat < 0 || beat > 3) return;
    if (beat == 0) {
        MiniGTools::playEffect(EFFECT_COUNTDOWN, false);
        MiniGTools::playBgMusic(bgMusic, true);
    } else {
        MiniGTools::playEffect(beat == 3 ? EFFECT_GO : EFFECT_COUNTDOWN, false);
    }
    engine::Sprite* picture = engine::Sprite::create(kCountdownPictures[beat]);
    KV_ASSERT(picture != nullptr, kCountdownPictures[beat]);
    if (!picture) return;
    const engine::Size win = engine::Director::getInstance()->winSize();
    picture->setPosition(win.width / 2, win.height / 2);
    picture->setScale(4.0f);
    addChild(picture, 10);
    // A picture lives 1.5 s while beats come 0.6 s apart, so neighbours overlap: one shrinks from
    // 4 to 1 in 0.5 s and is already fading when the next appears. RemoveSelf ends it, so no field
    // has to track it.
    picture->runAction(engine::Sequence::create({engine::ScaleTo::create(0.5f, 1.0f), engine::FadeOut::create(0.5f),
                                                 engine::Delay::create(0.5f), engine::RemoveSelf::create()}));
}

void MiniBaseLayer::addArrivedCoin() {
    // A coin may still be in flight when the game ends. Counting it would change the score after
    // the panel has shown the result, and quitGame could then decide win or loss differently.
    if (_step == MINI_STEP_OVER) return;
    _score += 1;
    refresh();
    MiniGTools::playEffect(EFFECT_COIN1, false);
}

void MiniBaseLayer::setNumber(engine::ui::TextAtlas* label, int value) {
    if (!label) return;
    // Sixteen characters hold the longest 32-bit value: -2147483648 takes 11 plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

void MiniBaseLayer::addPauseNode(engine::Node* node) {
    if (node) _pauseNodes.emplace_back(node);
}

// Drops every entry for the node, so a node added twice is gone after one call. It stays attached
// to its parent.
void MiniBaseLayer::removePauseNode(engine::Node* node) {
    _pauseNodes.erase(std::remove_if(_pauseNodes.begin(), _pauseNodes.end(),
                                     [node](const engine::RefPtr<engine::Node>& n) { return n.get() == node; }),
                      _pauseNodes.end());
}

bool MiniBaseLayer::isWon() const {
    const int index = (_gameIndex >= 0 && _gameIndex < _miniGameCounts) ? _gameIndex : 0;
    return _score >= miniGameDatas[index].targetScore;
}

void MiniBaseLayer::pauseMiniGame() {
    // A second pause would save the silenced volumes and the game would stay mute.
    if (!_isPaused) {
        _savedMusicVolume = engine::AudioEngine::musicVolume();
        _savedEffectVolume = engine::AudioEngine::effectsVolume();
    }
    _isPaused = true;
    engine::AudioEngine::setMusicVolume(0.0f);
    engine::AudioEngine::setEffectsVolume(0.0f);
    // The layer's key listener keeps working while paused, so the back key can resume.
    pause();
    for (const engine::RefPtr<engine::Node>& node : _pauseNodes) node->pause();
    _state = MINI_STATE_PAUSED;
}

// Expects an earlier pauseMiniGame: without one the saved volumes are still their initial 1.0 and
// would replace the current setting.
void MiniBaseLayer::resumeMiniGame() {
    _isPaused = false;
    engine::AudioEngine::setMusicVolume(_savedMusicVolume);
    engine::AudioEngine::setEffectsVolume(_savedEffectVolume);
    resume();
    for (const engine::RefPtr<engine::Node>& node : _pauseNodes) node->resume();
    _state = MINI_STATE_PLAYING;
    MiniGTools::getInstance()->hideNativeAd();
}

void MiniBaseLayer::prepareBoard(engine::ui::Widget* panel, bool showPop, bool showNative) {
    engine::Node* center = MiniFind<engine::Node>(panel, "Img_Center");
    if (center) {
        const engine::Size win = engine::Director::getInstance()->winSize();
        center->setPosition(win.width / 2, win.height / 2);
    }
    engine::Node* board = MiniFind<engine::Node>(panel, "Panel_Board");
    if (board) board->setCascadeOpacityEnabled(false);
    engine::Node* top = MiniFind<engine::Node>(board, "Panel_Board_Top");
    engine::Node* bottom = MiniFind<engine::Node>(board, "Panel_Board_Bottom");
    engine::log("===========   bIsShowPop=%d ,  bIsShowNative=%d   ,  ==================", showPop ? 1 : 0,
                showNative ? 1 : 0);
    // With anchors at the lower edge, a board 400 high and a bottom half 150 high, the top half
    // goes to y = 400 and the bottom half to y = -150, which clears the range 0 to 400 between
    // them.
    if (showNative && board) {
        // The halves step aside and leave the board's rectangle to the native ad.
        if (top) top->setPositionY(board->getContentSize().height);
        if (bottom) bottom->setPositionY(-bottom->getContentSize().height);
    }
}

void MiniBaseLayer::showPausePanel() {
    // Paused or over, a pause would save the wrong volumes or stop a finished game.
    if (_state != MINI_STATE_PLAYING) return;
    pauseMiniGame();
    _state = MINI_STATE_PAUSED;
    if (_pausePanel) {
        _pausePanel->removeFromParent();
        _pausePanel = nullptr;
    }

    MiniGTools* tools = MiniGTools::getInstance();
    bool showPop = false;
    bool showNative = false;
    // With a pop-up on offer, the native ad joins it just when the tools do not reject the pair;
    // without one, a loaded native ad is enough. So a pop-up with the pair rejected gives showPop
    // = true and showNative = false.
    if (tools->isShowRandomPopAvailable()) {
        showPop = true;
        showNative = !tools->isRejectPopAndNative() && tools->isNativeAdLoaded();
    } else {
        showNative = tools->isNativeAdLoaded();
    }

    engine::ui::Widget* panel = engine::ui::LayoutReader::getInstance()->load(kPauseFile);
    KV_ASSERT(panel != nullptr, kPauseFile);
    if (!panel) return;  // still paused; the back key resumes
    _pausePanel = panel;
    prepareBoard(panel, showPop, showNative);

    engine::Node* board = MiniFind<engine::Node>(panel, "Panel_Board");
    engine::Node* title = MiniFind<engine::Node>(board, "Img_Title");
    auto* restart = MiniFind<engine::ui::Widget>(board, "Button_Restart");
    auto* quit = MiniFind<engine::ui::Widget>(board, "Button_Quit");
    auto* close = MiniFind<engine::ui::Widget>(board, "Button_Close");
    OnButtonEnd(restart, [this] { restartGame(); });
    OnButtonEnd(quit, [this] { quitGame(); });
    OnButtonEnd(close, [this] { resumeGame(); });
    // Puts the close button where the pause button was, so the same spot opens and closes the
    // panel. prepareBoard has already moved the centre and the halves, so the parent's place is
    // final here.
    if (close && close->getParent()) close->setPosition(close->getParent()->convertToNodeSpace(_pauseButtonPos));

    if (showPop) tools->showPop1();

    delayShowNode(title, 0.2f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(restart, 0.6f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(quit, 0.6f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(close, 0.8f, MINI_FORM_SHOW_NORMAL);

    AddToRunningScene(panel);

    // The ads wait 0.5 s, by which time the title has settled (0.2 + 3 * 0.1). The action runs on
    // board itself, so the captured pointer is valid when it fires.
    if (board) {
        board->runAction(engine::Sequence::create(
            {engine::Delay::create(0.5f), engine::Call::create([board, showPop, showNative] {
                 MiniGTools* t = MiniGTools::getInstance();
                 if (showNative) t->showNativeAd(board);
                 if (showPop) t->showPop2AndConfirm();
             })}));
    }
}

void MiniBaseLayer::showGameOverPanel() {
    if (_gameOverPanel) {
        _gameOverPanel->removeFromParent();
        _gameOverPanel = nullptr;
    }
    // Set before the layout is loaded: from here addArrivedCoin refuses late coins and
    // showPausePanel returns at once, so the score used below is final.
    _step = MINI_STEP_OVER;
    _state = MINI_STATE_OVER;
    refresh();

    MiniGTools* tools = MiniGTools::getInstance();
    const bool showPop = true;
    const bool showNative = !tools->isRejectPopAndNative() && tools->isNativeAdLoaded();

    engine::ui::Widget* panel = engine::ui::LayoutReader::getInstance()->load(kGameOverFile);
    KV_ASSERT(panel != nullptr, kGameOverFile);
    if (!panel) return;  // the back key still quits by the win rule
    _gameOverPanel = panel;
    prepareBoard(panel, showPop, showNative);

    const bool won = isWon();
    MiniGTools::playEffect(won ? MUSIC_GAME_WIN : MUSIC_GAME_OVER, false);

    engine::Node* board = MiniFind<engine::Node>(panel, "Panel_Board");
    engine::Node* successTitle = MiniFind<engine::Node>(board, "Img_Success_Title");
    engine::Node* failTitle = MiniFind<engine::Node>(board, "Img_Fail_Title");
    if (successTitle) successTitle->setVisible(won);
    if (failTitle) failTitle->setVisible(!won);
    engine::Node* title = won ? successTitle : failTitle;

    engine::Node* boardBg = MiniFind<engine::Node>(board, "Img_Board_Bg");
    engine::Node* bonus = MiniFind<engine::Node>(board, "Img_Bonus");
    auto* ticket1 = MiniFind<engine::ui::TextAtlas>(board, "Label_Ticket_1");
    auto* ticket2 = MiniFind<engine::ui::TextAtlas>(board, "Label_Ticket_2");
    engine::Node* target = MiniFind<engine::Node>(board, "Img_Target");
    auto* ticket3 = MiniFind<engine::ui::TextAtlas>(board, "Label_Ticket_3");
    const int index = (_gameIndex >= 0 && _gameIndex < _miniGameCounts) ? _gameIndex : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d", _score);
    if (ticket1) ticket1->setString(text);
    if (ticket2) ticket2->setString(text);
    std::snprintf(text, sizeof text, "%d", miniGameDatas[index].targetScore);
    if (ticket3) ticket3->setString(text);
    // Two labels carry the same score, one for the winning and one for the losing look. The one
    // that fits stays visible and is the one popped in below.
    if (ticket1) ticket1->setVisible(won);
    if (ticket2) ticket2->setVisible(!won);
    engine::Node* scoreLabel = won ? ticket1 : ticket2;

    auto* retry = MiniFind<engine::ui::Widget>(board, "Button_Retry");
    auto* quit = MiniFind<engine::ui::Widget>(board, "Button_Quit");
    OnButtonEnd(retry, [this] { restartGame(); });
    OnButtonEnd(quit, [this] { quitGame(); });
    // A winner gets no retry, so quit moves to the middle of the board. The pop-in below still
    // scales the hidden retry button, which does not make it visible.
    if (won) {
        if (retry) retry->setVisible(false);
        if (quit && board) quit->setPositionX(board->getContentSize().width / 2);
    }

    tools->showPop1();

    delayShowNode(title, 0.2f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(boardBg, 0.2f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(bonus, 0.6f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(scoreLabel, 0.7f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(target, 0.8f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(ticket3, 0.9f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(retry, 1.0f, MINI_FORM_SHOW_NORMAL);
    delayShowNode(quit, 1.0f, MINI_FORM_SHOW_NORMAL);

    AddToRunningScene(panel);

    if (board) {
        board->runAction(engine::Sequence::create(
            {engine::Delay::create(0.5f), engine::Call::create([board, showNative] {
                 MiniGTools* t = MiniGTools::getInstance();
                 if (showNative) t->showNativeAd(board);
                 t->showPop2();
             })}));
    }
}

void MiniBaseLayer::resumeGame() {
    resumeMiniGame();
    if (_pausePanel) {
        _pausePanel->removeFromParent();
        _pausePanel = nullptr;
    }
}

void MiniBaseLayer::restartGame() {
    // Restores the volumes just when leaving a pause. After a game over the saved values could be
    // the initial 1.0 or those of an earlier pause, and would override the current setting.
    if (_isPaused) {
        engine::AudioEngine::setMusicVolume(_savedMusicVolume);
        engine::AudioEngine::setEffectsVolume(_savedEffectVolume);
    }
    MiniGTools::getInstance()->hideNativeAd();
}

// Reached from both panels and the back key. The win rule is applied here again, so quitting from
// the pause panel with the target already reached also counts as a win.
void MiniBaseLayer::quitGame() {
    if (_isPaused) {
        engine::AudioEngine::setMusicVolume(_savedMusicVolume);
        engine::AudioEngine::setEffectsVolume(_savedEffectVolume);
    }
    MiniGTools::getInstance()->hideNativeAd();
    // Turned off before the scene changes, so another press of the back key cannot start a second
    // exit.
    setKeyboardEnabled(false);
    if (isWon()) {
        MiniGTools::getInstance()->returnGameMainScene(MINI_RESULT_WIN);
        return;
    }
    if (engine::Scene* scene = MiniGame::loadMiniGame(false)) engine::Director::getInstance()->replaceScene(scene);
}
