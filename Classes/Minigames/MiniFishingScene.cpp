/*
 * Runs a timed fishing game: fish cross the layer in waves, a tap casts a hook from a swinging
 * rope, and a fish that is hit is reeled in and paid out. createUI builds the picture and ends in
 * startGame, which starts the countdown, the waves and the clock. Then _step gates the play: a
 * touch moves it from 1 to 2, tick looks for an edge or a fish while it is 2, and the call ending
 * the hook's action sets it back to 1. Swimming fish are listed in _pauseNodes; a caught one
 * leaves that list and hangs under the hook.
 */
#include "Minigames/MiniFishingScene.h"

#include <algorithm>
#include <cmath>

#include "KVAssert.h"
#include "Minigames/Fish.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniUiLookup.h"
#include "engine/actions/Action.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Events.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kLayoutFile = "Minigames/Mini_Game_Fishing.json";
constexpr const char* kSheet = "Minigames/Fishing/Fishing.plist";
constexpr const char* kRopeFile = "Minigames/Fishing/fishrope.png";
constexpr const char* kBubbles = "Minigames/Fishing/effect_diaoyu_paopao.plist";
constexpr const char* kStar = "Minigames/Common/ui_minigame_floor_stars.png";
constexpr const char* kClock = "Minigames/Common/mini_ui_info_time.png";
constexpr const char* kBonusAnimation = "ANI_ZENGYI";
constexpr const char* kPenaltyAnimation = "ANI_JIANYI";
// The three timer keys must stay different, because startGame and cunDownTick stop a timer by its
// key alone.
constexpr const char* kFrameTick = "tick";
constexpr const char* kClockTick = "cunDownTick";
constexpr const char* kWave = "createWaveFish";
// The tags tell a cast from a reel. tick turns the hook at a screen edge only while the cast tag
// is present, so a reel already under way is not started again on each frame.
constexpr int kCastTag = 1000;
constexpr int kReelTag = 1001;
// The travel between rest and full cast is 800 - 100 = 700, the number the reel times in tick and
// catchFish divide by. Change these lengths and those formulas together.
constexpr float kRopeRest = 100;    // rope length at rest
constexpr float kCastLength = 800;  // rope length at the end of a cast

engine::Size Win() { return engine::Director::getInstance()->winSize(); }

// Turns a roll of 0 to 99 into a table row. Each entry is the exclusive end of a band, so the
// difference from the entry before it is the chance in percent: rolls 50 to 54 give row 4, which
// is 5 percent. The ends must rise and finish at 100.
int RowOf(int r) {
    static const int kBandEnds[_fishDataCounts] = {10, 30, 40, 50, 55, 70, 80, 95, 100};
    for (int row = 0; row < _fishDataCounts; ++row)
        if (r < kBandEnds[row]) return row;
    // Reached only by a roll of 100 or more, which then gets the last row.
    return _fishDataCounts - 1;
}

// The square of a node's height centred on a point.
engine::Rect Square(const engine::Vec2& centre, float side) {
    return engine::Rect(centre.x - side / 2, centre.y - side / 2, side, side);
}
}  // namespace

MiniFishingScene* MiniFishingScene::create() { return engine::createNode<MiniFishingScene>(); }

engine::Scene* MiniFishingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MiniFishingScene* layer = create();
    // If the layer could not be made, the scene is still returned, but empty.
    if (scene && layer) scene->addChild(layer);
    return scene;
}

MiniFishingScene::MiniFishingScene() {
    _gameIndex = MINI_GAME_FISHING;
    _step = 0;
    // -1 means no rope sound has been started; restartRopeSound stops an old one only from 0 up.
    _ropeSoundId = -1;
    // Loading belongs here, ahead of init, because createUI already asks for sprites by their
    // frame name.
    preLoadResource();
}

MiniFishingScene::~MiniFishingScene() {
    unloadResource();
    // This ends every effect and the music, including a looping rope sound if the scene goes away
    // while the hook is being reeled in.
    MiniGTools::stopAllSound();
}

void MiniFishingScene::preLoadResource() {
    // The sheet must be in the frame cache first, since addAnimation collects its frames from
    // there. The 99 is a limit: numbers 01 to 98 are tried, up to the first one missing.
    engine::FrameCache::getInstance()->addFromPlist(kSheet);
    MiniGTools::addAnimation("fish_ani_zengyi_", kBonusAnimation, 99);
    MiniGTools::addAnimation("fish_ani_jianyi_", kPenaltyAnimation, 99);
}

bool MiniFishingScene::init() {
    if (!MiniBaseLayer::init()) return false;
    createUI();
    return true;
}

void MiniFishingScene::createUI() {
    const engine::Size win = Win();
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->load(kLayoutFile);
    KV_ASSERT(root != nullptr, kLayoutFile);
    if (root) addChild(root, 0);

    layoutTopBar(root, root);
    float seaHeight = 0;
    if (engine::Node* sea = MiniFind<engine::Node>(root, "Image_Sea")) {
        // The width check avoids a division by zero for a picture without a size.
        if (sea->getContentSize().width > 0) sea->setScaleX(win.width / sea->getContentSize().width);
        seaHeight = sea->getContentSize().height;
    }
    if (engine::Node* sky = MiniFind<engine::Node>(root, "Image_Sky")) {
        const engine::Size size = sky->getContentSize();
        // The sky is stretched over what the sea leaves free, plus 40 units of overlap so that no
        // gap shows between them. With a height of 1136 and a sea of 700 it becomes 476 high.
        if (size.width > 0 && size.height > 0)
            sky->setScale(win.width / size.width, (win.height - seaHeight + 40) / size.height);
        sky->setPositionY(win.height);
    }

    engine::Vec2 boatAt(win.width / 2, 670);
    _boat = engine::Sprite::createWithFrameName("fishing_ani_chuang.png");
    KV_ASSERT(_boat != nullptr, "fishing_ani_chuang.png");
    if (_boat && root) {
        // With the anchor in the lower left corner, the offsets added to boatAt further down are
        // measured from that corner of the boat.
        _boat->setAnchorPoint(engine::Vec2::ZERO);
        _boat->setPosition(boatAt);
        root->addChild(_boat, 2);
    }

    _labelTime = MiniFind<engine::ui::TextAtlas>(root, "Label_Time");
    _labelCoin = MiniFind<engine::ui::TextAtlas>(root, "Label_Coin");
    setNumber(MiniFind<engine::ui::TextAtlas>(root, "Label_Target"), miniGameDatas[_gameIndex].targetScore);

    engine::TouchListener* listener = engine::TouchListener::create();
    listener->onBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    engine::Director::getInstance()->events()->addWithSceneGraphPriority(listener, this);

    engine::ParticleSystem* bubbles = engine::ParticleSystem::createWithFile(kBubbles);
    KV_ASSERT(bubbles != nullptr, kBubbles);
    if (bubbles && root) {
        // A batch draws with a single texture, so it is made from the one the particle system
        // uses.
        engine::ParticleBatch* batch = engine::ParticleBatch::create(bubbles->texture(), 500);
        root->addChild(batch, 10);
        bubbles->setPosition(win.width * 0.5f, 0);
        batch->addChild(bubbles);
    }

    _rope = engine::NineSlice::create(kRopeFile, engine::Rect(1, 0, 6, 2));
    KV_ASSERT(_rope != nullptr, kRopeFile);
    if (_rope) {
        _rope->setContentSize(engine::Size(kRopeRest, 2));
        _rope->setAnchorPoint(engine::Vec2(0, 0.5f));
        if (engine::Texture* texture = _rope->innerSprite()->texture()) texture->setAlias();
        addChild(_rope, 10);
        // For a width of 640 the boat stands at (320, 670), the rope starts at (325, 835) and a
        // caught fish lands at (508, 758). The rope hangs on the layer itself, so these are layer
        // coordinates, as hookTip needs them.
        _ropeOrigin = boatAt + engine::Vec2(5, 165);
        _boatLanding = boatAt + engine::Vec2(188, 88);
        _rope->setPosition(_ropeOrigin);
        _rope->setColor(engine::Color3B(0, 0, 0));
        // Rotation runs clockwise, so 90 points straight down. The first swing covers 45 degrees
        // in 2.5 s, the later ones 90 degrees between 135 (lower left) and 45 (lower right) in the
        // same time.
        _rope->setRotation(90);
        _rope->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::RotateTo::create(2.5f, 135), engine::RotateTo::create(2.5f, 45)})));

        _hook = engine::Sprite::createWithFrameName("fishing_ani_hook.png");
        KV_ASSERT(_hook != nullptr, "fishing_ani_hook.png");
        if (_hook) {
            const engine::Size rope = _rope->getContentSize();
            _hook->setAnchorPoint(engine::Vec2(0.5f, 1));
            // This cancels the rope's 90 degrees, so the hook hangs upright when the rope does. As
            // a child of the rope it swings along, and moving it along its parent's x axis moves
            // it along the rope.
            _hook->setRotation(-90);
            _hook->setPosition(rope.width, rope.height * 0.5f);
            _rope->addChild(_hook);
        }
    }

    schedule([this](float dt) { tick(dt); }, kFrameTick, 0);
    // Comes last because startGame refreshes the labels found above.
    startGame();
}

void MiniFishingScene::startGame() {
    _time = 120;
    _score = 0;
    _step = 0;
    _countdownStep = 0;
    _waveCount = 0;
    refresh();
    runCountdown([this] { showCountdownStep(); }, [this] { advanceCountdown(); });
    // Both timers are dropped before they are scheduled, so a repeated call starts their intervals
    // afresh.
    unschedule(kWave);
    unschedule(kClockTick);
    schedule([this](float dt) { createWaveFish(dt); }, kWave, 2.0f);
    schedule([this](float dt) { cunDownTick(dt); }, kClockTick, 1.0f);
}

void MiniFishingScene::showCountdownStep() {
    showCountdownPicture(_countdownStep, MUSIC_FISH_BG);
}

void MiniFishingScene::advanceCountdown() {
    _countdownStep += 1;
    // The fourth call raises the counter to 4 and makes the rope ready; until then onTouchBegan
    // casts nothing. A game that has already ended is not reopened.
    if (_countdownStep > 3 && _step != MINI_STEP_OVER) _step = 1;
}

void MiniFishingScene::cunDownTick(float) {
    // The clamp matters when a penalty has already brought the clock to 0: the next tick then
    // still finds 0 and ends the game.
    _time = std::max(_time - 1, 0);
    refresh();
    if (_time == 0) {
        // Without stopping the clock here, the panel would be shown again each second.
        unschedule(kWave);
        unschedule(kClockTick);
        showGameOverPanel();
    }
}

void MiniFishingScene::createWaveFish(float) {
    const engine::Size win = Win();
    int count = 1;
    // Waves 0, 1 and 2 bring one fish, wave 3 and every third wave after it two or three with
    // equal chance.
    if (_waveCount > 0 && _waveCount % 3 == 0) count = (engine::random31() % 2 == 0) ? 2 : 3;

    bool first = true;
    for (int n = 0; n < count; ++n) {
        const _FishData& row = fishLevelDatas[RowOf(engine::random31() % 100)];
        Fish* fish = Fish::create(row.frameName, row.id);
        if (!fish) {
            KV_ASSERT(false, ("fishing: fish frame " + row.frameName + " cannot be used, the fish is left out").c_str());
            // The skipped fish leaves first as it is, so the next one in the wave still starts
            // without a delay.
            continue;
        }
        addChild(fish, 5);
        const engine::Size size = fish->getContentSize();

        const char* animationName = row.kind == FISH_KIND_SUB_TIME   ? kPenaltyAnimation
                                    : row.kind == FISH_KIND_ADD_TIME ? kBonusAnimation
                                                                     : nullptr;
        engine::FrameAnimation* animation =
            animationName ? engine::AnimationCache::getInstance()->get(animationName) : nullptr;
        // Only the two time kinds have a badge. It is a child of the fish and swims with it until
        // catchFish strips the children.
        if (animation && animation->frameCount() > 0) {
            if (engine::Sprite* badge = engine::Sprite::createWithFrame(animation->frame(0))) {
                badge->setPosition(row.kind == FISH_KIND_SUB_TIME
                                       ? engine::Vec2(0.7f * size.width, 0.44f * size.height)
                                       : engine::Vec2(0.5f * size.width, 0.5f * size.height));
                fish->addChild(badge);
                badge->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
            }
        }

        // A frame too tall for the sea would leave no span, and a band covering the span no
        // free height: the span is kept at 1 and the redraw at 20 draws.
        const float h = size.height;
        // Keeps the whole fish between heights 100 and 630. For a height of 80 the span is 450, so
        // the centre falls between 140 and 589.
        const int span = std::max(static_cast<int>(680 - h - 50 - 100), 1);
        float y = 0;
        for (int draw = 0; draw < 20; ++draw) {
            y = static_cast<float>(engine::random31() % span) + h / 2 + 100;
            // The draw is accepted when the fish does not overlap the previous one in height.
            // After a fish at 200 with half height 40, one of height 80 needs a centre at 280 or
            // above, since 120 lies below its lowest place.
            if (std::fabs(y - _lastFishY) >= _lastFishHalfHeight + h / 2) break;
        }
        _lastFishY = y;
        _lastFishHalfHeight = h / 2;

        const float w = size.width;
        float dx = 0;
        if (engine::random31() % 10 < 5) {
            fish->setDirection(FISH_TO_LEFT);
            // Both directions start and end half a width outside the screen, so the path is the
            // screen width plus one fish width.
            fish->setPosition(win.width + w / 2, y);
            dx = -(win.width + w);
        } else {
            fish->setDirection(FISH_TO_RIGHT);
            fish->setScaleX(-1);
            fish->setPosition(-w / 2, y);
            dx = win.width + w;
        }
        // Later fish of a wave wait 0.10 to 0.39 s, so they do not enter in one line.
        const float delay = first ? 0.0f : static_cast<float>(engine::random31() % 30) / 100.0f + 0.1f;
        first = false;
        // The final call only marks the fish; tick takes it out of the list on its clean-up pass.
        fish->runAction(engine::Sequence::create({engine::Delay::create(delay),
                                                  engine::MoveBy::create(row.swimTime, engine::Vec2(dx, 0)),
                                                  engine::Call::create([this, fish] { onFishFinishAction(fish); })}));
        addPauseNode(fish);
    }
    _waveCount += 1;
}

// The hook's children are the only record of a catch, so there is no separate pointer to keep in
// step.
Fish* MiniFishingScene::hookedFish() const {
    if (!_hook) return nullptr;
    for (engine::Node* child : _hook->children())
        if (auto* fish = dynamic_cast<Fish*>(child)) return fish;
    return nullptr;
}

std::vector<Fish*> MiniFishingScene::fishes() const {
    std::vector<Fish*> out;
    // A fish that has finished its swim is still included until the next tick removes it.
    for (const engine::RefPtr<engine::Node>& node : _pauseNodes)
        if (auto* fish = dynamic_cast<Fish*>(node.get())) out.push_back(fish);
    return out;
}

// Measures along the rope to half a hook height past its end, then turns that length by the rope's
// angle. Sine is negated because rotation is clockwise while y points up: at 90 degrees and length
// 130 the result is 130 below the origin.
engine::Vec2 MiniFishingScene::hookTip() const {
    if (!_rope || !_hook) return _ropeOrigin;
    const float length = _rope->getContentSize().width + _hook->getContentSize().height / 2;
    const float a = _rope->getRotation() * 3.14159265358979f / 180.0f;
    return _ropeOrigin + engine::Vec2(std::cos(a) * length, -std::sin(a) * length);
}

void MiniFishingScene::tick(float) {
    if (_rope && _hook) {
        // The hook's action drives the rope, not the reverse. This must come first, because
        // hookTip and both reel times read the rope's width.
        _rope->setContentSize(engine::Size(_hook->getPositionX(), _rope->getContentSize().height));
    }
    if (_step == 2 && _rope && _hook) {
        const engine::Size win = Win();
        const float ropeHeight = _rope->getContentSize().height;
        const engine::Vec2 tip = hookTip();
        if (_hook->getActionByTag(kCastTag) && (tip.x <= 0 || tip.x >= win.width)) {
            _hook->stopActionByTag(kCastTag);
            // The full 700 units take 5 s, so a rope of 450 comes back in 2.5 s.
            const float duration = (_rope->getContentSize().width - kRopeRest) / 700 * 5;
            engine::Action* reel = _hook->runAction(
                engine::Sequence::create({engine::MoveTo::create(duration, engine::Vec2(kRopeRest, ropeHeight / 2)),
                                          engine::Call::create([this] { onHookBackFromEdge(); })}));
            reel->setTag(kReelTag);
            restartRopeSound(false);
        }
        // One fish at a time. An empty hook can still catch on its way back, also after turning at
        // the edge.
        if (!hookedFish()) {
            const engine::Rect hookSquare = Square(tip, _hook->getContentSize().height);
            for (auto it = _pauseNodes.rbegin(); it != _pauseNodes.rend(); ++it) {
                auto* fish = dynamic_cast<Fish*>(it->get());
                if (!fish) continue;
                // Both squares use the height only, so a long fish is not caught by its nose or
                // tail. A hook of 60 and a fish of 80 meet when their centres are within 70 units
                // on both axes.
                if (Square(fish->getPosition(), fish->getContentSize().height).intersectsRect(hookSquare)) {
                    catchFish(fish);
                    // The loop has to stop here, because catchFish takes the fish out of the list
                    // being walked.
                    break;
                }
            }
        }
    }
    // Finished fish are gathered first and removed afterwards, since removal changes _pauseNodes.
    std::vector<Fish*> finished;
    for (auto it = _pauseNodes.rbegin(); it != _pauseNodes.rend(); ++it) {
        auto* fish = dynamic_cast<Fish*>(it->get());
        if (fish && fish->getIsFinishMove()) finished.push_back(fish);
    }
    for (Fish* fish : finished) removePoolFish(fish);
}

void MiniFishingScene::catchFish(Fish* fish) {
    // Holds the fish while it moves from the layer to the hook and out of the list.
    const engine::RefPtr<Fish> keep(fish);
    const _FishData& row = fish->data();
    const float ropeHeight = _rope->getContentSize().height;
    fish->removeFromParent();
    fish->setPosition(0, _hook->getContentSize().height * 0.5f);
    fish->setAnchorPoint(row.hookAnchor);
    // Undoes the mirroring of a fish that swam to the right.
    fish->setScaleX(1);
    fish->setRotation(row.hookRotation);
    fish->removeAllChildren();
    _hook->addChild(fish);
    removePauseNode(fish);

    // Ends the cast or the edge reel, whose closing call would otherwise free the rope before this
    // fish is in.
    _hook->stopAllActions();
    // Same rate as the edge reel, multiplied by the row's weight: a rope of 450 takes 2.5 s at
    // weight 1 and 5 s at weight 2.
    const float duration = row.reelWeight * 5 * (_rope->getContentSize().width - kRopeRest) / 700;
    engine::Action* reel = _hook->runAction(
        engine::Sequence::create({engine::MoveTo::create(duration, engine::Vec2(kRopeRest, ropeHeight / 2)),
                                  engine::Call::create([this] { onHookBack(); })}));
    reel->setTag(kReelTag);
    restartRopeSound(true);
}

void MiniFishingScene::restartRopeSound(bool logged) {
    // The old loop is stopped before its handle is overwritten; afterwards it could no longer be
    // reached. This happens when a fish is caught during an edge reel.
    if (_ropeSoundId >= 0) {
        if (logged) engine::log("_soundid stop step20 =%d", _ropeSoundId);
        MiniGTools::stopEffect(_ropeSoundId);
    }
    _ropeSoundId = MiniGTools::playEffect(EFFECT_ROPE, true);
    if (logged) engine::log("_soundid  2 =%d", _ropeSoundId);
}

void MiniFishingScene::stopRopeSound() {
    MiniGTools::stopEffect(_ropeSoundId);
    _ropeSoundId = -1;
}

bool MiniFishingScene::onTouchBegan(engine::Touch*, engine::Event*) {
    if (_step != 1 || !_rope || !_hook) return true;
    // Holds the angle, so the hook travels in a straight line. endHookReturn lets the rope swing
    // again.
    _rope->pause();
    _step = 2;
    const float ropeHeight = _rope->getContentSize().height;
    engine::Action* cast = _hook->runAction(engine::Sequence::create(
        {engine::MoveTo::create(3.0f, engine::Vec2(kCastLength, ropeHeight / 2)),
         engine::MoveTo::create(3.0f, engine::Vec2(kRopeRest, ropeHeight / 2)),
         engine::Call::create([this] { onHookBackEmpty(); })}));
    // The tag is on the whole sequence, so it covers the way out and the way back.
    cast->setTag(kCastTag);
    return true;
}

void MiniFishingScene::endHookReturn() {
    if (_rope) _rope->resume();
    // The clock may run out while the hook is away; the finished state must then stay, or touches
    // would cast again.
    if (_step != MINI_STEP_OVER) _step = 1;
}

// No sound to stop here: the rope sound starts only at an edge or a catch, and both replace the
// cast that ends in this call.
void MiniFishingScene::onHookBackEmpty() { endHookReturn(); }

void MiniFishingScene::onHookBackFromEdge() {
    endHookReturn();
    stopRopeSound();
}

void MiniFishingScene::onHookBack() {
    if (Fish* hooked = hookedFish()) {
        // Keeps the fish alive between leaving the hook and joining the layer.
        const engine::RefPtr<Fish> fish(hooked);
        // The position is taken through world space before the parent changes, so the fish carries
        // on from where it hung.
        const engine::Vec2 world = _hook->convertToWorldSpace(fish->getPosition());
        fish->removeFromParent();
        fish->setPosition(convertToNodeSpace(world));
        addChild(fish.get(), 5);
        const _FishData& row = fish->data();
        const engine::Vec2 at = fish->getPosition();

        if (row.kind == FISH_KIND_COIN) {
            MiniGTools::playEffect(EFFECT_COIN2, false);
            const engine::Vec2 target =
                _labelCoin ? convertToNodeSpace(MiniGTools::toWorldPoint(_labelCoin)) : engine::Vec2::ZERO;
            // One sprite per coin. All arrive after 0.2 + 0.3 + 0.3 + 0.5 = 1.3 s, and each
            // reports itself through onAddCoinCallback.
            for (int i = 0; i < row.value; ++i) {
                engine::Sprite* coin = engine::Sprite::create(kStar);
                KV_ASSERT(coin != nullptr, kStar);
                if (!coin) continue;
                coin->setPosition(at);
                coin->setVisible(false);
                addChild(coin, 10);
                const int dx = engine::random31() % 100 - 50;
                const int dy = engine::random31() % 60 - 30;
                const int h = engine::random31() % 60 - 30;
                coin->runAction(engine::Sequence::create(
                    {engine::Delay::create(0.2f), engine::Show::create(),
                     engine::JumpBy::create(0.3f, engine::Vec2(dx, dy - 100), h + 100, 1), engine::Delay::create(0.3f),
                     engine::Spawn::create({engine::MoveTo::create(0.5f, target), engine::ScaleTo::create(0.5f, 0.2f)}),
                     engine::CallN::create([this](engine::Node* n) { onAddCoinCallback(n); }),
                     engine::RemoveSelf::create()}));
            }
        } else if (row.kind == FISH_KIND_SUB_TIME) {
            if (engine::Sprite* flash = engine::Sprite::createWithFrameName("fish_attack_effect.png")) {
                const engine::Size win = Win();
                const engine::Size size = flash->getContentSize();
                flash->setPosition(win.width / 2, win.height / 2);
                if (size.width > 0 && size.height > 0) flash->setScale(win.width / size.width, win.height / size.height);
                addChild(flash, 10);
                flash->runAction(engine::Sequence::create(
                    {engine::Repeat::create(
                         engine::Sequence::create({engine::FadeOut::create(0.1f), engine::FadeIn::create(0.1f)}), 3),
                     engine::RemoveSelf::create()}));
            }
            MiniGTools::playEffect(EFFECT_DAMAGE, false);
            flyClock(at, row.value == 5 ? "fish_sub_5s.png" : "fish_sub_10s.png", row.value, false);
        } else {
            flyClock(at, row.value == 5 ? "fish_add_5s.png" : "fish_add_10s.png", row.value, true);
        }

        Fish* landing = fish.get();
        // The fish is no longer in _pauseNodes, so removeFish only has to detach it once it has
        // shrunk to nothing.
        fish->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::JumpTo::create(1.0f, _boatLanding, 200, 1), engine::ScaleTo::create(1.0f, 0)}),
             engine::Call::create([this, landing] { removeFish(landing); })}));
    }
    endHookReturn();
    stopRopeSound();
}

// The seconds travel with the clock picture and are applied when it reaches the time label, 1.3 s
// after the start. If the picture cannot be made, the time does not change.
void MiniFishingScene::flyClock(const engine::Vec2& at, const char* frame, int seconds, bool bonus) {
    engine::Sprite* clock = engine::Sprite::create(kClock);
    KV_ASSERT(clock != nullptr, kClock);
    if (!clock) return;
    clock->setPosition(at);
    clock->setVisible(false);
    addChild(clock, 10);
    if (engine::Sprite* label = engine::Sprite::createWithFrameName(frame)) {
        const engine::Size size = clock->getContentSize();
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setPosition(size.width * 1.1f, size.height * 0.5f);
        label->setScale(0.6f);
        clock->addChild(label);
    }
    const int dy = engine::random31() % 60 - 30;
    const int h = engine::random31() % 60 - 30;
    const engine::Vec2 target =
        _labelTime ? convertToNodeSpace(MiniGTools::toWorldPoint(_labelTime)) : engine::Vec2::ZERO;
    clock->runAction(engine::Sequence::create(
        {engine::Delay::create(0.2f), engine::Show::create(),
         engine::JumpBy::create(0.3f, engine::Vec2(0, dy - 100), h + 100, 1), engine::Delay::create(0.3f),
         engine::Spawn::create({engine::MoveTo::create(0.5f, target), engine::ScaleTo::create(0.5f, 0.2f)}),
         engine::CallN::create([this, seconds, bonus](engine::Node* n) {
             if (bonus) {
                 onAddTimeCallback(n, seconds);
             } else {
                 onSubTimeCallback(n, seconds);
             }
         }),
         engine::RemoveSelf::create()}));
}

void MiniFishingScene::onAddCoinCallback(engine::Node*) {
    addArrivedCoin();
}

void MiniFishingScene::onAddTimeCallback(engine::Node*, int seconds) {
    // A clock still in flight when the game ends must not alter the final time.
    if (_step == MINI_STEP_OVER) return;
    // Time never rises above the starting 120: 115 plus 10 gives 120.
    _time = std::min(_time + seconds, 120);
    refresh();
    MiniGTools::playEffect(EFFECT_INCREASE_TIME, false);
}

void MiniFishingScene::onSubTimeCallback(engine::Node*, int seconds) {
    if (_step == MINI_STEP_OVER) return;
    // Stops at 0 without ending the game here; the next cunDownTick does that.
    _time = std::max(_time - seconds, 0);
    refresh();
    MiniGTools::playEffect(EFFECT_DECREASE_TIME, false);
}

void MiniFishingScene::onFishFinishAction(Fish* fish) {
    fish->setIsFinishMove(true);
    fish->setVisible(false);
}

void MiniFishingScene::removePoolFish(Fish* fish) {
    if (!fish) return;
    // Detaching and unlisting may drop the last references, so one is held until both are done.
    const engine::RefPtr<Fish> keep(fish);
    if (fish->getParent()) fish->removeFromParent();
    removePauseNode(fish);
}

void MiniFishingScene::removeFish(Fish* fish) {
    if (fish && fish->getParent()) fish->removeFromParent();
}

void MiniFishingScene::refresh() {
    if (_labelTime) _labelTime->setString(MiniGTools::intToTime(_time));
    setNumber(_labelCoin, _score);
}

void MiniFishingScene::restartGame() {
    MiniBaseLayer::restartGame();
    // A restart builds a whole new scene, so no field has to be reset by hand.
    if (engine::Scene* scene = createScene()) engine::Director::getInstance()->replaceScene(scene);
}

void MiniFishingScene::pauseMiniGame() {
    MiniBaseLayer::pauseMiniGame();
    // This scene lists only fish with addPauseNode, so the rope and the hook have to be paused
    // separately.
    if (_rope) _rope->pause();
    if (_hook) _hook->pause();
}

void MiniFishingScene::resumeMiniGame() {
    MiniBaseLayer::resumeMiniGame();
    // Actions on the hook mean a cast or a reel is under way. The rope then stays paused until
    // endHookReturn resumes it.
    if (_hook && _hook->numberOfRunningActions() > 0) {
        _hook->resume();  // the rope stays still while the hook is out
        return;
    }
    // Ready: the hook too, or the next cast would wait on a paused node.
    if (_rope) _rope->resume();
    if (_hook) _hook->resume();
}
