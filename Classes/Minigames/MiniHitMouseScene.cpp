/*
 * Runs the whack-a-mouse game, in which mice climb four lanes and a touch swings the hammer in the
 * lane under it. The constructor loads the sheet and the armature, init builds the screen, and the
 * end of the countdown starts a one-second clock and a new wave every four seconds. Each mouse
 * waits in _pauseNodes, the list hitCheck walks, until its die animation completes or it reaches
 * the end of its path; both ways lead to removeMouse. A hit sends coins to the score label, an
 * escape sends a clock that takes seconds off. Only tick ends the game, once the time is zero.
 */
#include "Minigames/MiniHitMouseScene.h"

#include <algorithm>

#include "KVAssert.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniUiLookup.h"
#include "Minigames/Mouse.h"
#include "engine/actions/Action.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Events.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kLayoutFile = "Minigames/Mini_Game_HitMouse.json";
constexpr const char* kSheet = "Minigames/HitMouse/hitmouse.plist";
constexpr const char* kArmatureFile = "Minigames/HitMouse/HitMouseAni.json";
constexpr const char* kArmature = "HitMouseAni";
constexpr const char* kStar = "Minigames/Common/ui_minigame_floor_stars.png";
constexpr const char* kClock = "Minigames/Common/mini_ui_info_time.png";
constexpr const char* kBoomFile = "Minigames/HitMouse/effect_dalaoshu_bao_add.plist";
constexpr const char* kStarFile = "Minigames/HitMouse/effect_dalaoshu_star.plist";
constexpr const char* kTick = "tick";
constexpr const char* kWave = "createMouseWave";

// By kind: coins of a hit, seconds lost on an escape and the penalty's picture.
constexpr int kCoins[3] = {1, 2, 3};
constexpr int kPenalty[3] = {2, 5, 10};
// Goes entry by entry with kPenalty: index 1 takes 5 seconds and shows the 5s frame, so the two
// tables must change together.
const char* const kPenaltyFrames[3] = {"ani_suzi_2s.png", "ani_suzi_5s.png", "ani_suzi_10s.png"};
constexpr int kMissSounds[4] = {EFFECT_HIT1, EFFECT_HIT2, EFFECT_HIT3, EFFECT_HIT4};

engine::Size Win() { return engine::Director::getInstance()->winSize(); }

// Keeps the index inside the three-entry tables above: a kind outside the range counts as
// MOUSE_NORMAL.
int KindIndex(MOUSE kind) { return (kind >= MOUSE_NORMAL && kind <= MOUSE_FAST) ? kind : MOUSE_NORMAL; }

// The probe is made only to learn the file's texture and never joins the scene. The effects added
// to the batch later come from the same file and so share that texture.
engine::ParticleBatch* MakeBatch(const char* file) {
    engine::ParticleSystem* probe = engine::ParticleSystem::createWithFile(file);
    KV_ASSERT(probe != nullptr, file);
    if (!probe) return nullptr;
    return engine::ParticleBatch::create(probe->texture(), 500);
}
}  // namespace

MiniHitMouseScene* MiniHitMouseScene::create() { return engine::createNode<MiniHitMouseScene>(); }

engine::Scene* MiniHitMouseScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MiniHitMouseScene* layer = create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

MiniHitMouseScene::MiniHitMouseScene() {
    _gameIndex = MINI_GAME_HIT_MOUSE;
    _step = 0;
    _hitLane = -1;
    // Loaded this early because createUI, called from init, already builds the hammer from the
    // armature.
    preLoadResource();
}

MiniHitMouseScene::~MiniHitMouseScene() {
    _usedLanes.clear();
    unloadResource();
    MiniGTools::stopAllSound();
}

void MiniHitMouseScene::preLoadResource() {
    engine::FrameCache::getInstance()->addFromPlist(kSheet);
    engine::ArmatureStore::getInstance()->addFile(kArmatureFile);
}

bool MiniHitMouseScene::init() {
    if (!MiniBaseLayer::init()) return false;
    createUI();
    return true;
}

void MiniHitMouseScene::createUI() {
    const engine::Size win = Win();
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->load(kLayoutFile);
    KV_ASSERT(root != nullptr, kLayoutFile);
    if (root) addChild(root, 0);

    _gamePanel = MiniFind<engine::ui::Widget>(root, "Panel_Game");
    layoutTopBar(root, _gamePanel);
    engine::Node* house = MiniFind<engine::Node>(root, "Image_House");
    if (house) {
        house->setPositionX(win.width / 2);
        if (house->getContentSize().width > 0) house->setScaleX(win.width / house->getContentSize().width);
    }
    if (engine::Node* bg = MiniFind<engine::Node>(root, "Image_Bg")) {
        if (bg->getContentSize().width > 0) bg->setScaleX(win.width / bg->getContentSize().width);
        _bgHeight = bg->getContentSize().height;
    }
    // Needs _bgHeight, so it follows the background's block. The house is stretched to the height
    // left above the field: window 960, field 600 and a picture 180 high give a scale of 360 / 180
    // = 2.
    if (house) {
        const engine::Size size = house->getContentSize();
        house->setPositionY(win.height);
        if (size.width > 0) house->setScaleX(win.width / size.width);
        if (size.height > 0) house->setScaleY((win.height - _bgHeight) / size.height);
    }
    if (engine::Node* line = MiniFind<engine::Node>(root, "Image_Line")) {
        line->setPositionX(win.width / 2);
        if (line->getContentSize().width > 0) line->setScaleX(win.width / line->getContentSize().width);
    }
    engine::Node* board = MiniFind<engine::Node>(root, "Image_Board");
    if (board) board->setPositionX(win.width / 2);

    _hammer = engine::Armature::create(kArmature);
    KV_ASSERT(_hammer != nullptr, kArmature);
    if (_hammer) {
        _hammer->setPosition(win.width / 2, _bgHeight + 10);
        // Stacking in this layer: layout 0, hammer 8, hit effects 9, flying coins and clocks 10.
        // The mice live inside the game panel and so pass under the hammer.
        addChild(_hammer, 8);
        // Movement 1 is shown until the first strike; hitCheck plays movement 0.
        _hammer->player()->playByIndex(1);
    }

    // The lanes are four equal parts of the board around its x. A board 640 wide at x 320 gives a
    // lane width of 160, edges 0, 160, 320, 480 and 640, and centres 80, 240, 400 and 560. A mouse
    // can be hit only where it overlaps the band from y 540 to 640 of the chosen lane.
    if (board) {
        _laneWidth = board->getContentSize().width / 4;
        _laneEdges[0] = board->getPositionX() - 2 * _laneWidth;
        for (int i = 1; i < 5; ++i) _laneEdges[i] = _laneEdges[i - 1] + _laneWidth;
        for (int i = 0; i < 4; ++i) {
            _laneCenters[i] = _laneEdges[i] + _laneWidth / 2;
            _hitRects[i] = engine::Rect(_laneEdges[i], 540, _laneWidth, 100);
        }
    }

    _labelTime = MiniFind<engine::ui::TextAtlas>(root, "Label_Time");
    _labelCoin = MiniFind<engine::ui::TextAtlas>(root, "Label_Coin");
    setNumber(MiniFind<engine::ui::TextAtlas>(root, "Label_Target"), miniGameDatas[_gameIndex].targetScore);

    _boomBatch = MakeBatch(kBoomFile);
    if (_boomBatch) addChild(_boomBatch, 9);
    _starBatch = MakeBatch(kStarFile);
    if (_starBatch) addChild(_starBatch, 9);

    engine::TouchListener* listener = engine::TouchListener::create();
    listener->onBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    engine::Director::getInstance()->events()->addWithSceneGraphPriority(listener, this);
    // Comes last because startGame calls refresh, which writes to the labels looked up above.
    startGame();
}

void MiniHitMouseScene::startGame() {
    _hitLane = -1;
    _waveCount = 0;
    _time = 120;
    _score = 0;
    _countdownStep = 0;
    refresh();
    _step = 0;
    runCountdown([this] { showCountdownStep(); }, [this] { advanceCountdown(); });
}

void MiniHitMouseScene::showCountdownStep() {
    // On "go" the lanes open to the hammer.
    if (_countdownStep == 3) _step = 2;
    showCountdownPicture(_countdownStep, MUSIC_MOUSE_BG);
}

// The counter starts at 0, so the fourth call brings it to 4 and starts play; later calls pass by.
// Old timers are removed first so that none runs twice, and the first wave is made directly
// instead of after the 4 s interval.
void MiniHitMouseScene::advanceCountdown() {
    _countdownStep += 1;
    if (_countdownStep != 4) return;
    unschedule(kTick);
    unschedule(kWave);
    schedule([this](float dt) { tick(dt); }, kTick, 1.0f);
    schedule([this](float dt) { createMouseWave(dt); }, kWave, 4.0f);
    createMouseWave(0);
}

void MiniHitMouseScene::tick(float) {
    // onEscapePenalty may already have brought the time to 0 between two ticks. The clamp then
    // turns -1 back into 0, so the test below still ends the game.
    _time = std::max(_time - 1, 0);
    refresh();
    if (_time == 0) {
        unschedule(kTick);
        unschedule(kWave);
        showGameOverPanel();
    }
}

// Difficulty follows _waveCount, which is 0 for the first wave. Waves 0 to 3 hold one normal mouse
// each; from wave 4 on the kind is drawn, and every fourth wave (4, 8, 12) has an even chance of a
// second mouse.
void MiniHitMouseScene::createMouseWave(float) {
    int count = 1;
    if (_waveCount > 0 && _waveCount % 4 == 0) count = (engine::random31() % 2 == 1) ? 2 : 1;

    _usedLanes.clear();
    bool first = true;
    for (int n = 0; n < count; ++n) {
        MOUSE kind = MOUSE_NORMAL;
        if (_waveCount > 3) {
            const int r = engine::random31() % 100;
            // Of the hundred values, 0 to 49 give a normal mouse, 50 to 79 a turning one and 80 to
            // 99 a fast one.
            kind = r < 50 ? MOUSE_NORMAL : (r < 80 ? MOUSE_TURN : MOUSE_FAST);
        }
        Mouse* mouse = Mouse::create(kArmature, kind);
        if (!mouse) {
            KV_ASSERT(false, "whack-a-mouse: a mouse cannot be made, it is left out of the wave");
            continue;
        }
        mouse->playRunAnimation();

        // Drawn again until the lane is unused in this wave. The loop ends because a wave has at
        // most two mice for four lanes; a count above four would never find a free one.
        int lane = engine::random31() % 4;
        while (std::find(_usedLanes.begin(), _usedLanes.end(), lane) != _usedLanes.end()) lane = engine::random31() % 4;
        _usedLanes.push_back(lane);

        mouse->setPosition(_laneCenters[lane], -100);
        // The first mouse made leaves at once, a second one 0.2 to 1.19 s later.
        const float delay = first ? 0.0f : static_cast<float>(engine::random31() % 100) / 100.0f + 0.2f;
        first = false;
        if (_gamePanel) _gamePanel->addChild(mouse, 3);
        addPauseNode(mouse);

        // From y -100 the path ends 50 above the field: with a field of 600 the mouse climbs 750
        // and stops at 650.
        const float run = _bgHeight + 150;
        std::vector<engine::Action*> path{engine::Delay::create(delay)};
        if (kind == MOUSE_TURN) {
            // A field under 4 points would leave no room for the turn: it then comes at half height.
            const int room = static_cast<int>(_bgHeight / 4);
            const int offset = engine::random31() % std::max(room, 1);
            // The turn lies between half and just under three quarters of the field's height above
            // the start. For a field of 600, room is 150; an offset of 100 gives a = 400 and b =
            // 350.
            const float a = _bgHeight / 2 + (room > 0 ? offset : 0);
            const float b = run - a;
            int side = (engine::random31() % 2 == 1) ? 1 : -1;
            // An outer lane has a neighbour on one side only, so the drawn side is overruled to
            // keep the mouse on the board.
            if (lane == 0) side = 1;
            if (lane == 3) side = -1;
            // Each leg gets time in proportion to its length, which keeps the speed even: with a
            // run of 750, legs of 400, 160 and 350 take 1.6, 0.64 and 1.4 s. That is 250 points a
            // second, against 125 for a normal mouse and 500 for a fast one.
            path.push_back(engine::MoveBy::create(a / run * 3.0f, engine::Vec2(0, a)));
            path.push_back(engine::MoveBy::create(_laneWidth / run * 3.0f, engine::Vec2(side * _laneWidth, 0)));
            path.push_back(engine::MoveBy::create(b / run * 3.0f, engine::Vec2(0, b)));
        } else {
            path.push_back(engine::MoveBy::create(kind == MOUSE_FAST ? 1.5f : 6.0f, engine::Vec2(0, run)));
        }
        // The raw pointer holds because the call is an action of the mouse itself. strike stops
        // these actions, so a mouse that was hit cannot also escape.
        path.push_back(engine::Call::create([this, mouse] { onMouseFinishAction(mouse); }));
        mouse->runAction(engine::Sequence::create(path));
    }
    _waveCount += 1;
}

// Only x chooses the lane; the height of the touch does not matter. A touch beside the board moves
// nothing, and one exactly on an inner edge goes to the lane on its right: with edges at 0, 160
// and 320, x 160 is lane 1.
bool MiniHitMouseScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const float x = touch->getLocation().x;
    if (x < _laneEdges[0] || x > _laneEdges[4]) return true;
    int lane = 3;
    if (x < _laneEdges[1]) {
        lane = 0;
    } else if (x < _laneEdges[2]) {
        lane = 1;
    } else if (x < _laneEdges[3]) {
        lane = 2;
    }
    _hitLane = lane;
    if (_hammer) _hammer->setPositionX(_laneCenters[lane]);
    hitCheck();
    return true;
}

std::vector<Mouse*> MiniHitMouseScene::mice() const {
    std::vector<Mouse*> out;
    // The static cast relies on createMouseWave adding nothing but mice to the list; hitCheck
    // depends on the same rule.
    for (const engine::RefPtr<engine::Node>& node : _pauseNodes) out.push_back(static_cast<Mouse*>(node.get()));
    return out;
}

void MiniHitMouseScene::hitCheck() {
    if (_hammer) _hammer->player()->playByIndex(0);
    // The lane is -1 until the first touch on the board.
    if (_hitLane < 0 || _hitLane > 3 || _pauseNodes.empty()) return;
    // A hit changes no list entry, but keep the mice alive through their sounds and effects.
    const std::vector<engine::RefPtr<engine::Node>> running = _pauseNodes;
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        auto* mouse = static_cast<Mouse*>(it->get());
        // A struck mouse stays in the list until its die animation completes; this test keeps it
        // from being struck and paid for twice.
        if (mouse->getState() != MOUSE_RUN) continue;
        if (mouse->collisionRect().intersectsRect(_hitRects[_hitLane])) {
            strike(mouse);
        } else {
            MiniGTools::playEffect(kMissSounds[_hitLane], false);
        }
    }
}

// The file must be the one its batch was made from, since the batch draws with that file's
// texture. A finished effect removes itself, so nobody keeps a pointer to it.
void MiniHitMouseScene::addHitEffect(engine::ParticleBatch* batch, const char* file, const engine::Vec2& at) {
    if (!batch) return;
    engine::ParticleSystem* effect = engine::ParticleSystem::createWithFile(file);
    if (!effect) return;
    effect->setPosition(at);
    effect->setAutoRemoveOnFinish(true);
    batch->addChild(effect);
}

// Stopping the actions comes first, as it cancels the escape call at the end of the path. The new
// state hides the mouse from hitCheck, and movementCallback removes it when the animation
// completes.
void MiniHitMouseScene::strike(Mouse* mouse) {
    mouse->stopAllActions();
    mouse->setState(MOUSE_DIE);
    mouse->playDieAnimation();
    mouse->player()->setMovementCallback(
        [this](engine::Armature* armature, engine::MovementEventType type, const std::string& movement) {
            movementCallback(armature, static_cast<int>(type), movement);
        });
    MiniGTools::playEffect(EFFECT_HIT_MOUSE, false);
    const engine::Vec2 at = mouse->getPosition();
    addHitEffect(_boomBatch, kBoomFile, at);
    addHitEffect(_starBatch, kStarFile, at);

    MiniGTools::playEffect(EFFECT_COIN2, false);
    // The coins are children of this layer, so the label's world position is converted into the
    // layer's space before it serves as their goal.
    const engine::Vec2 target =
        _labelCoin ? convertToNodeSpace(MiniGTools::toWorldPoint(_labelCoin)) : engine::Vec2::ZERO;
    for (int i = 0; i < kCoins[KindIndex(mouse->getMouse())]; ++i) {
        engine::Sprite* coin = engine::Sprite::create(kStar);
        KV_ASSERT(coin != nullptr, kStar);
        if (!coin) continue;
        coin->setPosition(at);
        addChild(coin, 10);
        const int dx = engine::random31() % 100 - 50;
        const int dy = engine::random31() % 60 - 30;
        const int h = engine::random31() % 60 - 30;
        // The coin hops to a point 71 to 130 below the mouse, rests, then shrinks on its way to
        // the label. The steps take 0.3, 0.3 and 0.5 s, so onStarArrived runs about 1.1 s after
        // the strike.
        coin->runAction(engine::Sequence::create(
            {engine::JumpBy::create(0.3f, engine::Vec2(dx, dy - 100), h + 100, 1), engine::Delay::create(0.3f),
             engine::Spawn::create({engine::MoveTo::create(0.5f, target), engine::ScaleTo::create(0.5f, 0.2f)}),
             engine::Call::create([this] { onStarArrived(); }), engine::RemoveSelf::create()}));
    }
}

// Called once for each coin, so a mouse worth three coins leads to three calls.
void MiniHitMouseScene::onStarArrived() {
    addArrivedCoin();
}

void MiniHitMouseScene::onMouseFinishAction(Mouse* mouse) {
    MiniGTools::playEffect(EFFECT_ESCAPE, false);
    const int kind = KindIndex(mouse->getMouse());
    // Copied out now because the mouse is removed at the end of this method, while the clock needs
    // the number only on arrival.
    const int seconds = kPenalty[kind];
    engine::Sprite* clock = engine::Sprite::create(kClock);
    KV_ASSERT(clock != nullptr, kClock);
    if (clock) {
        clock->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        clock->setPosition(mouse->getPosition());
        addChild(clock, 10);
        if (engine::Sprite* penalty = engine::Sprite::createWithFrameName(kPenaltyFrames[kind])) {
            const engine::Size size = clock->getContentSize();
            penalty->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            // Placed in the clock's own space, so it flies and shrinks with the clock. For a clock
            // 40 wide it starts at x 44, a small gap past the right edge.
            penalty->setPosition(size.width * 1.1f, size.height * 0.5f);
            penalty->setScale(0.6f);
            clock->addChild(penalty);
        }
        const int dy = engine::random31() % 60 - 30;
        const int h = engine::random31() % 60 - 30;
        const engine::Vec2 target =
            _labelTime ? convertToNodeSpace(MiniGTools::toWorldPoint(_labelTime)) : engine::Vec2::ZERO;
        clock->runAction(engine::Sequence::create(
            {engine::JumpBy::create(0.3f, engine::Vec2(0, dy - 100), h + 100, 1), engine::Delay::create(0.3f),
             engine::Spawn::create({engine::MoveTo::create(0.5f, target), engine::ScaleTo::create(0.5f, 0.2f)}),
             engine::Call::create([this, seconds] { onEscapePenalty(seconds); }), engine::RemoveSelf::create()}));
    }
    removeMouse(mouse);
}

void MiniHitMouseScene::onEscapePenalty(int seconds) {
    // Clamped so that the label never shows a negative time: 3 seconds left less a penalty of 5
    // gives 0, and the next tick ends the game.
    _time = std::max(_time - seconds, 0);
    refresh();
    MiniGTools::playEffect(EFFECT_DECREASE_TIME, false);
}

void MiniHitMouseScene::removeMouse(Mouse* mouse) {
    if (!mouse) return;
    if (mouse->getParent()) mouse->removeFromParent();
    // Comes last: the list's reference keeps the mouse alive while its parent lets go, and it may
    // be the final one, so the pointer must not be used after this line.
    removePauseNode(mouse);
}

void MiniHitMouseScene::movementCallback(engine::Armature* armature, int eventType, const std::string& movement) {
    if (eventType != static_cast<int>(engine::MovementEventType::Complete)) return;
    engine::log("finishAniName=%s", movement.c_str());
    // The cast gives null for an armature that is not a Mouse, and removeMouse ignores null.
    removeMouse(dynamic_cast<Mouse*>(armature));
}

void MiniHitMouseScene::refresh() {
    // A fresh game's 120 seconds read "2:00".
    if (_labelTime) _labelTime->setString(MiniGTools::intToTime(_time));
    setNumber(_labelCoin, _score);
}

void MiniHitMouseScene::restartGame() {
    MiniBaseLayer::restartGame();
    // A restart builds a whole new scene and layer instead of resetting this one, so startGame
    // runs once for each layer.
    if (engine::Scene* scene = createScene()) engine::Director::getInstance()->replaceScene(scene);
}

void MiniHitMouseScene::pauseMiniGame() { MiniBaseLayer::pauseMiniGame(); }

void MiniHitMouseScene::resumeMiniGame() { MiniBaseLayer::resumeMiniGame(); }
