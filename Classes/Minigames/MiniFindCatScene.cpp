/*
 * Plays a shell game: a cat sits in one of two to four boxes, the boxes trade places, and the
 * player taps the one that should hold it. After the countdown createBoxWave builds a level and
 * starts a chain of timed swaps, which ends by opening the boxes to touch. A right pick throws
 * stars that raise the score and leads to the next level; a wrong one ends the game. _step is 2
 * while a pick is awaited and 1 while boxes move or a pick is settled. A box's target is its slot
 * in _points, and _pauseNodes doubles as the list of the level's boxes.
 */
#include "Minigames/MiniFindCatScene.h"

#include <algorithm>

#include "KVAssert.h"
#include "Minigames/Box.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniUiLookup.h"
#include "engine/actions/Action.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Events.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"

// Later rows bring more boxes, more and faster swaps, and more stars. The target of 20 is first
// reached on level 10: the stars of levels 1 to 9 add up to 18, and level 10 makes 21.
const _CatLevelData catLevelDatas[_levelDataCounts] = {
    {1, 2, 1, 0.75f, 1},  {2, 2, 2, 0.75f, 1},  {3, 2, 3, 0.75f, 1},  {4, 2, 3, 0.75f, 2},  {5, 2, 4, 0.75f, 2},
    {6, 3, 4, 0.5f, 2},   {7, 3, 4, 0.5f, 3},   {8, 3, 5, 0.5f, 3},   {9, 3, 5, 0.5f, 3},   {10, 3, 5, 0.5f, 3},
    {11, 3, 5, 0.5f, 3},  {12, 3, 5, 0.5f, 3},  {13, 3, 5, 0.5f, 3},  {14, 3, 6, 0.5f, 3},  {15, 3, 6, 0.5f, 3},
    {16, 4, 6, 0.3f, 4},  {17, 4, 6, 0.3f, 4},  {18, 4, 6, 0.3f, 4},  {19, 4, 7, 0.3f, 4},  {20, 4, 7, 0.3f, 4},
    {21, 4, 7, 0.3f, 4},  {22, 4, 7, 0.3f, 4},  {23, 4, 7, 0.3f, 4},  {24, 4, 7, 0.3f, 4},  {25, 4, 7, 0.3f, 4},
    {26, 4, 8, 0.3f, 4},  {27, 4, 8, 0.3f, 4},  {28, 4, 8, 0.3f, 4},  {29, 4, 8, 0.3f, 4},  {30, 4, 8, 0.3f, 5},
};

engine::Vec2 MiniFindCatScene::_points[4];
// With three or four boxes, slots 0 and 1 form the lower row and are drawn in front of slots 2 and
// 3. _checkSeq tests them in that order too, so where boxes overlap the touch goes to the one in
// front.
const int MiniFindCatScene::_zOrers[4] = {2, 2, 1, 1};
const int MiniFindCatScene::_checkSeq[4] = {0, 1, 2, 3};

namespace {
constexpr const char* kLayoutFile = "Minigames/Mini_Game_FindCat.json";
constexpr const char* kSheet = "Minigames/FindCat/FindCatAni.plist";
constexpr const char* kArmatureFile = "Minigames/FindCat/FindCatAni.json";
constexpr const char* kArmature = "FindCatAni";
constexpr const char* kStar = "Minigames/Common/ui_minigame_floor_stars.png";
constexpr int kCountdownTag = 1000;

engine::Size Win() { return engine::Director::getInstance()->winSize(); }
}  // namespace

MiniFindCatScene* MiniFindCatScene::create() { return engine::createNode<MiniFindCatScene>(); }

engine::Scene* MiniFindCatScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MiniFindCatScene* layer = create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

MiniFindCatScene::MiniFindCatScene() {
    _gameIndex = MINI_GAME_FIND_CAT;
    _step = 0;
    _countdownStep = 0;
    _level = 1;
    preLoadResource();
}

MiniFindCatScene::~MiniFindCatScene() {
    unloadResource();
    MiniGTools::stopAllSound();
}

void MiniFindCatScene::preLoadResource() {
    engine::FrameCache::getInstance()->addFromPlist(kSheet);
    engine::ArmatureStore::getInstance()->addFile(kArmatureFile);
}

bool MiniFindCatScene::init() {
    if (!MiniBaseLayer::init()) return false;
    createUI();
    return true;
}

// The order matters: _gamePanel is looked up before layoutTopBar uses it, and startGame comes last
// because it writes to the labels.
void MiniFindCatScene::createUI() {
    const engine::Size win = Win();
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->load(kLayoutFile);
    KV_ASSERT(root != nullptr, kLayoutFile);
    if (root) addChild(root, 0);

    _gamePanel = MiniFind<engine::ui::Widget>(root, "Panel_Game");
    layoutTopBar(root, _gamePanel);
    if (engine::Node* bg = MiniFind<engine::Node>(root, "Image_Bg")) {
        const engine::Size size = bg->getContentSize();
        bg->setPosition(win.width / 2, win.height / 2);
        if (size.width > 0 && size.height > 0) bg->setScale(win.width / size.width, win.height / size.height);
    }
    _labelLevel = MiniFind<engine::ui::TextAtlas>(root, "Label_Round");
    _labelCoin = MiniFind<engine::ui::TextAtlas>(root, "Label_Coin");

    // Scaled about the window centre by box count; its children keep window coordinates.
    _boxLayer = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0), win.width, win.height);
    _boxLayer->setCascadeOpacityEnabled(false);
    _boxLayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _boxLayer->setPosition(win.width / 2, win.height / 2);
    addChild(_boxLayer, 10);

    setNumber(MiniFind<engine::ui::TextAtlas>(root, "Label_Target"), miniGameDatas[_gameIndex].targetScore);

    engine::TouchListener* listener = engine::TouchListener::create();
    listener->onBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    engine::Director::getInstance()->events()->addWithSceneGraphPriority(listener, this);
    startGame();
}

void MiniFindCatScene::startGame() {
    const engine::Size win = Win();
    _countdownStep = 0;
    _level = 1;
    _score = 0;
    _step = 1;
    refresh();

    engine::Layer* still = engine::Layer::create();
    addChild(still, 9, kCountdownTag);
    // The two empty boxes stand on the slots of a two-box level, so the change to the real boxes
    // of level 1 after the countdown does not jump.
    const engine::Vec2 at[2] = {engine::Vec2(0.25f * win.width, 0.4f * win.height),
                                engine::Vec2(0.75f * win.width, 0.4f * win.height)};
    for (const engine::Vec2& p : at) {
        Box* box = Box::create(kArmature, BOX_EMPTY);
        KV_ASSERT(box != nullptr, kArmature);
        if (!box) continue;
        box->setPosition(p);
        still->addChild(box);
    }
    runCountdown([this] { showCountdownStep(); }, [this] { advanceCountdown(); });
}

void MiniFindCatScene::showCountdownStep() {
    showCountdownPicture(_countdownStep, MUSIC_CAT_BG);
}

void MiniFindCatScene::advanceCountdown() {
    _countdownStep += 1;
    if (_countdownStep <= 3) return;
    removeChildByTag(kCountdownTag, true);
    createBoxWave();
}

// _pauseNodes holds references, so the boxes live until the clear although they leave their parent
// first. Old boxes must not remain in the list, or getBoxByIndex could find two for one slot.
void MiniFindCatScene::removeLevelBoxes() {
    for (auto it = _pauseNodes.rbegin(); it != _pauseNodes.rend(); ++it) {
        if ((*it)->getParent()) (*it)->removeFromParent();
    }
    _pauseNodes.clear();
}

void MiniFindCatScene::createBoxWave() {
    engine::log("=====FindCatGame::createBoxWave=====");
    removeLevelBoxes();

    // Past the last row the hardest one repeats: _level 35 gives min(34, 29) = row 29. The lower
    // end needs no clamp, since _level starts at 1 and just grows.
    const _CatLevelData& row = catLevelDatas[std::min(_level - 1, _levelDataCounts - 1)];
    _BOX_COUNT = row.boxCount;
    _BOX_SWAP_COUNT = row.swapCount;
    _BOX_SWAP_TIME = row.swapTime;

    const engine::Size win = Win();
    float scale = 1.0f;
    if (_BOX_COUNT == 2) {
        _points[0] = engine::Vec2(0.25f * win.width, 0.4f * win.height);
        _points[1] = engine::Vec2(0.75f * win.width, 0.4f * win.height);
    } else if (_BOX_COUNT == 3) {
        _points[0] = engine::Vec2(0.25f * win.width, 0.2f * win.height);
        _points[1] = engine::Vec2(0.75f * win.width, 0.2f * win.height);
        _points[2] = engine::Vec2(0.5f * win.width, 0.6f * win.height);
        scale = 0.9f;
    } else {
        _points[0] = engine::Vec2(0.2f * win.width, 0.2f * win.height);
        _points[1] = engine::Vec2(0.8f * win.width, 0.2f * win.height);
        _points[2] = engine::Vec2(0.2f * win.width, 0.6f * win.height);
        _points[3] = engine::Vec2(0.8f * win.width, 0.6f * win.height);
        scale = 0.8f;
    }
    _boxLayer->runAction(engine::ScaleTo::create(0.2f, scale));

    // The cat's starting slot, equal to its box's first target. The swaps do not update it, so it
    // tells where the cat is until the first one.
    _catIndex = engine::random31() % _BOX_COUNT;
    for (int i = 0; i < _BOX_COUNT; ++i) {
        Box* box = Box::create(kArmature, i == _catIndex ? BOX_WITH_CAT : BOX_EMPTY);
        if (!box) {
            // A level without all its boxes cannot be played fairly: end the game instead.
            KV_ASSERT(false, "find the cat: a box of the level cannot be made, the game ends");
            removeLevelBoxes();
            showGameOverPanel();
            return;
        }
        box->setPosition(_points[i]);
        box->setTarget(i);
        _boxLayer->addChild(box);
        box->setLocalZOrder(_zOrers[i]);
        addPauseNode(box);
    }

    _step = 1;
    _catFound = false;
    _cSwapeCount = 0;
    // Started once the whole set exists, so no box plays while the level may still be abandoned.
    // The cast holds because this scene puts nothing but boxes into _pauseNodes.
    for (const engine::RefPtr<engine::Node>& node : _pauseNodes) static_cast<Box*>(node.get())->playInitAnimation();
    // On level 1 touch opens after 2.0 s plus one swap of 0.75 s; on level 30 after 2.0 + 8 * 0.3
    // = 4.4 s.
    runAction(engine::Sequence::create(
        {engine::Delay::create(2.0f), engine::Call::create([this] { randomSwapeBox(); })}));
    // From here _level is one ahead of the level in play, and launchStars allows for that.
    _level += 1;
}

// Targets are exchanged when a swap starts, so during a move this gives the box heading for the
// slot, not the one leaving it. Null when no box has the slot.
Box* MiniFindCatScene::getBoxByIndex(int slot) const {
    for (const engine::RefPtr<engine::Node>& node : _pauseNodes) {
        auto* box = static_cast<Box*>(node.get());
        if (box->getTarget() == slot) return box;
    }
    return nullptr;
}

void MiniFindCatScene::randomSwapeBox() {
    if (_BOX_COUNT < 2) return;
    int a = 0;
    // The first swap takes the cat's box, so the cat moves at least once in a level; later pairs
    // are random.
    if (_cSwapeCount == 0) {
        a = _catIndex;
    } else {
        a = engine::random31() % _BOX_COUNT;
    }
    int b = engine::random31() % _BOX_COUNT;
    while (b == a) b = engine::random31() % _BOX_COUNT;

    Box* boxA = getBoxByIndex(a);
    Box* boxB = getBoxByIndex(b);
    for (Box* box : {boxA, boxB}) {
        if (!box || box->numberOfRunningActions() == 0) continue;
        // The end of the previous move: put it on its slot before the next one starts.
        box->stopAllActions();
        box->setPosition(_points[box->getTarget()]);
        box->setLocalZOrder(_zOrers[box->getTarget()]);
    }
    if (!boxA || !boxB) {
        engine::log("error ，target is null");
        return;
    }
    _cSwapeCount += 1;
    // Slots change hands before the moves run: with a = 0 and b = 2 the box from slot 0 now has
    // target 2 and heads for _points[2]. The draw order switches at once as well.
    boxA->setTarget(b);
    boxB->setTarget(a);
    boxA->runAction(engine::MoveTo::create(_BOX_SWAP_TIME, _points[b]));
    boxB->runAction(engine::MoveTo::create(_BOX_SWAP_TIME, _points[a]));
    boxA->setLocalZOrder(_zOrers[b]);
    boxB->setLocalZOrder(_zOrers[a]);
    runAction(engine::Sequence::create(
        {engine::Delay::create(_BOX_SWAP_TIME), engine::Call::create([this] { onSwapFinished(); })}));
}

// Keeps the chain going: level 5 has 4 swaps, so calls with counts 1 to 3 start another one and
// the call with 4 opens the boxes to touch.
void MiniFindCatScene::onSwapFinished() {
    engine::log("_cSwapeCount=%d  ,_BOX_SWAP_COUNT=%d  ", _cSwapeCount, _BOX_SWAP_COUNT);
    if (_cSwapeCount < _BOX_SWAP_COUNT) {
        randomSwapeBox();
        return;
    }
    engine::log("swape finished");
    _step = 2;
    for (const engine::RefPtr<engine::Node>& node : _pauseNodes) {
        node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f)}));
    }
}

bool MiniFindCatScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (_step != 2) return false;
    // Tested where the boxes are drawn: the box layer may be scaled about the window centre.
    const engine::Vec2 at = _boxLayer->convertToNodeSpace(touch->getLocation());
    Box* picked = nullptr;
    for (int slot : _checkSeq) {
        Box* box = getBoxByIndex(slot);
        if (box && box->collisionRect().containsPoint(at)) {
            picked = box;
            break;
        }
    }
    // A touch beside the boxes leaves _step at 2, so the player can try again.
    if (!picked) return true;

    // Locks out a second pick before anything else happens. The selected mark must be set before
    // the loop below, which opens the boxes that lack it.
    _step = 1;
    picked->setSelected(true);
    if (picked->getState() == BOX_EMPTY) {
        picked->playOpenWrongAnimation(0);
    } else {
        picked->playOpenAnimation(0);
    }
    if (picked->getState() == BOX_WITH_CAT) {
        _catFound = true;
        MiniGTools::playEffect(EFFECT_CAT_MEOW, false);
        launchStars(picked);
    } else {
        MiniGTools::playEffect(EFFECT_JUNK, false);
        for (const engine::RefPtr<engine::Node>& node : _pauseNodes) {
            auto* box = static_cast<Box*>(node.get());
            if (!box->getSelected()) box->playOpenAnimation(0.5f);
        }
    }
    // Stars land 0.5 + 0.3 + 0.3 + 0.5 = 1.6 s after the pick, so they are counted before the
    // level is settled at 2.0 s.
    runAction(engine::Sequence::create({engine::Delay::create(2.0f), engine::Call::create([this] { onPickResolved(); })}));
    return true;
}

void MiniFindCatScene::launchStars(Box* box) {
    // createBoxWave has already moved _level on, so the level in play is row _level - 2: during
    // level 4 _level is 5, which gives row 3 and 2 stars.
    const _CatLevelData& row = catLevelDatas[std::max(0, std::min(_level - 2, _levelDataCounts - 1))];
    const engine::Vec2 target =
        _labelCoin ? convertToNodeSpace(MiniGTools::toWorldPoint(_labelCoin)) : engine::Vec2::ZERO;
    for (int i = 0; i < row.stars; ++i) {
        engine::Sprite* star = engine::Sprite::create(kStar);
        KV_ASSERT(star != nullptr, kStar);
        if (!star) continue;
        star->setPosition(box->getPosition());
        star->setVisible(false);
        addChild(star, 10);
        const int dx = engine::random31() % 100 - 50;
        const int dy = engine::random31() % 60 - 30;
        const int h = engine::random31() % 60 - 30;
        star->runAction(engine::Sequence::create(
            {engine::Delay::create(0.5f), engine::Show::create(),
             engine::Call::create([] { MiniGTools::playEffect(EFFECT_COIN2, false); }),
             engine::JumpBy::create(0.3f, engine::Vec2(dx, dy - 100), h + 100, 1), engine::Delay::create(0.3f),
             engine::Spawn::create({engine::MoveTo::create(0.5f, target), engine::ScaleTo::create(0.5f, 0.2f)}),
             engine::Call::create([this] { onStarArrived(); }), engine::RemoveSelf::create()}));
    }
}

void MiniFindCatScene::onStarArrived() {
    addArrivedCoin();
}

void MiniFindCatScene::onPickResolved() {
    if (_catFound) {
        createBoxWave();
    } else {
        showGameOverPanel();
    }
}

// Called when a star lands, so the level label steps on together with the score: once level 1 is
// solved it shows 2.
void MiniFindCatScene::refresh() {
    setNumber(_labelLevel, _level);
    setNumber(_labelCoin, _score);
}

// The base part comes first, while the volumes saved by a pause are still at hand in this layer;
// the new scene then starts from level 1 with a score of 0.
void MiniFindCatScene::restartGame() {
    MiniBaseLayer::restartGame();
    if (engine::Scene* scene = createScene()) engine::Director::getInstance()->replaceScene(scene);
}

// Nothing to add to the base: the boxes are registered through addPauseNode, and the swap and
// result timers run on this layer, which the base pauses.
void MiniFindCatScene::pauseMiniGame() { MiniBaseLayer::pauseMiniGame(); }

void MiniFindCatScene::resumeMiniGame() { MiniBaseLayer::resumeMiniGame(); }
