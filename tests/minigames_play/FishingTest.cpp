/*
 * Plays the fishing game frame by frame and checks its clock, waves, casting, catching and reeling
 * against worked-out times and places. A game goes from step 0 in the countdown to 1 when ready, 2
 * while the hook is out and back to 1, until MINI_STEP_OVER ends it. The hook moves along the
 * turned rope, so its x is a distance from the pivot, from 100 at rest to 800 at full length. Most
 * tests empty the sea and put still fish in the hook's path; wave tests script the random draws
 * instead. Time is counted in frames, sixty to the second.
 */
#include <cmath>

#include "Minigames/Fish.h"
#include "Minigames/MiniFishingScene.h"
#include "PlayTestSupport.h"
#include "engine/actions/Action.h"
#include "engine/render/NineSlice.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace {

using engine::RecordingAudio;
constexpr float kPi = 3.14159265358979f;

class FishingTest : public GameTest {
protected:
    // Leaves the game in its countdown, with the clock and the waves running. Tests that need to
    // cast must wait for step 1 first.
    MiniFishingScene* Start() {
        game_ = Play<MiniFishingScene>();
        return game_;
    }
    // Ready to cast on an empty sea: the waves are stopped and their fish gone.
    MiniFishingScene* StartEmptySea() {
        Start();
        // The waves are stopped before the wait, because the first one comes about 2 s after the
        // start and the game is ready only at 2.4 s.
        game_->unschedule("createWaveFish");
        EXPECT_GE(StepUntil([this] { return game_->step() == 1; }), 0);
        for (Fish* f : game_->fishes()) game_->removePoolFish(f);
        return game_;
    }
    // A still fish of the row, in the pool as a wave leaves it.
    Fish* Spawn(int row, const engine::Vec2& at) {
        // The fish gets no move action, so it stays where it is put and the meeting with the hook
        // depends on the hook alone. Being added as a pause node is what puts it among the fish
        // the hook can catch and a pause can freeze.
        Fish* fish = Fish::create(fishLevelDatas[row].frameName, fishLevelDatas[row].id);
        EXPECT_NE(fish, nullptr);
        fish->setPosition(at);
        game_->addChild(fish, 5);
        game_->addPauseNode(fish);
        return fish;
    }
    // The unit vector along the rope in world space. Rotation is in degrees and turns clockwise
    // while y points up, hence the minus: 0 gives (1, 0) and 90 gives (0, -1), straight down.
    engine::Vec2 Direction() {
        const float a = game_->rope()->getRotation() * kPi / 180;
        return engine::Vec2(std::cos(a), -std::sin(a));
    }
    // Casts once the swing passes the angle.
    void CastAt(float angle, float tolerance) {
        // The swing turns by about 0.6 degrees a frame, so a tolerance of 0.35 is just over half a
        // frame's turn and a pass over the angle cannot slip between two frames. A much smaller
        // tolerance needs a frame that falls close to the angle.
        ASSERT_GE(StepUntil([&] { return std::fabs(game_->rope()->getRotation() - angle) < tolerance; }, 400), 0);
        Tap(engine::Vec2(500, 300));
        ASSERT_EQ(game_->step(), 2);
    }
    // The length runs from the pivot to the middle of the hook. Tests add half the hook's height
    // to it to get the tip, which is the point that meets fish and the window's edge.
    float RopeLength() { return game_->rope()->getContentSize().width; }
    int RopeSounds() { return Played("rope"); }
    // Tag 1000 marks the free cast, which covers the way out and the way back with nothing caught.
    // Tag 1001 marks a reel, which replaces the cast after a catch or at the window's edge.
    bool Cast() { return game_->hook()->getActionByTag(1000) != nullptr; }
    bool Reel() { return game_->hook()->getActionByTag(1001) != nullptr; }

    // Not owned: the scene holds the layer. After a TearDown inside a test the pointer is stale
    // until Start sets it again.
    MiniFishingScene* game_ = nullptr;
};

// The countdown does not hold back the clock. By the time the rope is ready at 2.4 s two ticks
// have gone, so the label reads 1:58, and the first wave has already brought its one fish.
TEST_F(FishingTest, ClockAndWavesRunThroughTheCountdown) {
    Start();
    EXPECT_EQ(Label(game_, "Label_Time"), "2:00");
    EXPECT_EQ(Label(game_, "Label_Target"), "35");
    h().advance(1.05f);
    EXPECT_EQ(game_->time(), 119);
    h().advance(1.0f);
    EXPECT_EQ(game_->waveCount(), 1);
    EXPECT_EQ(game_->fishes().size(), 1u);
    EXPECT_EQ(game_->step(), 0);
    h().advance(0.3f);
    // At 2.35 s the rope is not ready yet and at 2.45 s it is, which fixes the moment to within a
    // tenth of a second.
    EXPECT_EQ(game_->step(), 0);
    h().advance(0.1f);
    EXPECT_EQ(game_->step(), 1) << "ready 2.4 s after the start";
    EXPECT_EQ(Label(game_, "Label_Time"), "1:58");
    EXPECT_EQ(audio_->musicPath(), "Minigames/Sound/fishbg.ogg");
}

TEST_F(FishingTest, ATouchCastsOnlyWhenTheRopeIsReady) {
    Start();
    Tap(engine::Vec2(100, 100));
    EXPECT_FALSE(Cast()) << "countdown";
    ASSERT_GE(StepUntil([this] { return game_->step() == 1; }), 0);
    Tap(engine::Vec2(5, 5));  // anywhere
    EXPECT_TRUE(Cast());
    h().step(10);
    const float x = game_->hook()->getPositionX();
    Tap(engine::Vec2(300, 300));
    h().step();
    // The second tap must be ignored: a single running action and a growing x show that the first
    // cast was neither doubled nor started again.
    EXPECT_EQ(game_->hook()->numberOfRunningActions(), 1u) << "hook out";
    EXPECT_GT(game_->hook()->getPositionX(), x);
    ASSERT_GE(StepUntil([this] { return game_->step() != 2; }, 700), 0);
    // The clock starts at 120 and has already lost some seconds, so 120 ticks by hand are enough
    // to end the game from here.
    for (int i = 0; i < 120; ++i) game_->cunDownTick(0);
    ASSERT_NE(game_->gameOverPanel(), nullptr);
    Tap(engine::Vec2(300, 300));
    EXPECT_FALSE(Cast()) << "after the game over";
    EXPECT_EQ(game_->step(), MINI_STEP_OVER);
}

TEST_F(FishingTest, ACastStraightDownThatMeetsNothingRunsOutAndBack) {
    StartEmptySea();
    CastAt(90, 0.35f);
    const float angle = game_->rope()->getRotation();
    const int frames = StepUntil([this] { return game_->hook()->getPositionX() >= 799.99f; }, 400);
    // The hook covers the 700 points from 100 to 800 in 3 s and needs the same time to return. Two
    // frames of slack allow for the whole-frame count.
    EXPECT_NEAR(frames / 60.0f, 3.0f, 2.0f / 60);
    const int back = StepUntil([this] { return game_->step() == 1; }, 400);
    EXPECT_NEAR(back / 60.0f, 3.0f, 2.0f / 60);
    EXPECT_FLOAT_EQ(game_->hook()->getPositionX(), 100);
    // The rope sound belongs to reeling. A cast that comes back empty by itself does not play it.
    EXPECT_EQ(RopeSounds(), 0);
    EXPECT_FLOAT_EQ(game_->rope()->getRotation(), angle) << "the swing held still while the hook was out";
    h().step(3);
    EXPECT_NE(game_->rope()->getRotation(), angle);
    EXPECT_NEAR(game_->rope()->getRotation(), angle, 3 * 0.6f + 0.05f) << "and goes on from there";
}

TEST_F(FishingTest, ACastAtFortyFiveStopsAtTheEdgeAndReelsIn) {
    StartEmptySea();
    CastAt(45, 0.1f);
    ASSERT_GE(StepUntil([this] { return Reel(); }, 200), 0);
    EXPECT_FALSE(Cast());
    // On a 640-wide window the tip, 315 points right of the pivot, leaves at about 446 points.
    const float length = RopeLength() + game_->hook()->getContentSize().height / 2;
    // The edge is 315 points away sideways, and 315 / cos 45 is about 445.5. The hook moves almost
    // 3.9 points a frame, so the frame that notices the edge may find the tip up to about 449.4
    // points out.
    EXPECT_GE(length, 445.4f);
    EXPECT_LE(length, 450.0f);
    EXPECT_EQ(RopeSounds(), 1);
    // The record is copied out by value, as more records are added while the hook comes in and its
    // handle is needed after that.
    const engine::AudioRecord sound = [&] {
        for (const auto& r : audio_->records())
            if (r.op == "playEffect" && r.path == "Minigames/Sound/rope.ogg") return r;
        return engine::AudioRecord{};
    }();
    EXPECT_TRUE(sound.loop);
    // 140 points of rope a second: a 450 rope in 2.5 s.
    const float expected = (RopeLength() - 100) / 140;
    const int frames = StepUntil([this] { return game_->step() == 1; }, 400);
    EXPECT_NEAR(frames / 60.0f, expected, 2.0f / 60);
    EXPECT_NEAR((450.0f - 100) / 140, 2.5f, 1e-6f);
    EXPECT_EQ(audio_->effectState(sound.handle), RecordingAudio::State::None) << "no longer playing";
    // Stopping the loop must be the last thing the audio engine was asked to do, and it must name
    // the handle that was started. A ropeSoundId of -1 then means that no rope sound is held.
    EXPECT_EQ(audio_->records().back().op, "stopEffect");
    EXPECT_EQ(audio_->records().back().handle, sound.handle);
    EXPECT_EQ(game_->ropeSoundId(), -1);
}

TEST_F(FishingTest, ReelTimeGrowsWithTheWeight) {
    struct Case {
        int row;
        float secondsAt800;
    };
    const Case cases[] = {{FISH_ID_09, 10.0f}, {FISH_ID_02, 5.0f}};
    for (const Case& c : cases) {
        // Each case gets a fresh game by running the fixture's own TearDown and SetUp again, which
        // also leaves things as the framework expects for its final TearDown.
        TearDown();
        SetUp();
        StartEmptySea();
        CastAt(90, 0.35f);
        // The fish is put in place only when the cast is within 6 points of its end, so the catch
        // happens close to full length and the reel time is near its largest value.
        ASSERT_GE(StepUntil([this] { return game_->hook()->getPositionX() > 794; }, 400), 0);
        // Where the tip will be when the cast is at its end.
        const float at = 800 + game_->hook()->getContentSize().height / 2;
        Fish* fish = Spawn(c.row, game_->ropeOrigin() + Direction() * at);
        ASSERT_GE(StepUntil([this] { return game_->hookedFish() != nullptr; }, 5), 0);
        EXPECT_EQ(game_->hookedFish(), fish);
        const float length = RopeLength();
        EXPECT_GE(length, 794);
        // A weight of 1 takes 5 s for the full 700 points and other weights multiply that. The row
        // with 10 s at 800 has weight 2, so a catch at 794 takes 2 * 5 * 694 / 700, about 9.9 s.
        // The real length is used because the catch may come a frame early.
        const float expected = fishLevelDatas[c.row].reelWeight * 5 * (length - 100) / 700;
        EXPECT_NEAR(expected, c.secondsAt800 * (length - 100) / 700, 1e-4f);
        const int frames = StepUntil([this] { return game_->step() == 1; }, 900);
        EXPECT_NEAR(frames / 60.0f, expected, 2.0f / 60) << "row " << c.row;
        EXPECT_TRUE(h().logs().contains("_soundid  2 ="));
    }
}

TEST_F(FishingTest, CatchesOnTheWayOutBackAndInAnEdgeReel) {
    enum Phase { OUT, BACK, EDGE };
    for (Phase phase : {OUT, BACK, EDGE}) {
        TearDown();
        SetUp();
        StartEmptySea();
        CastAt(phase == EDGE ? 45.0f : 90.0f, phase == EDGE ? 0.1f : 0.35f);
        // How far beyond the tip the fish is put. Positive lies in front of a hook going out; a
        // hook coming back needs a negative value, or it would move away from the fish.
        float ahead = 60;
        if (phase == OUT) {
            h().step(30);
        } else if (phase == BACK) {
            ASSERT_GE(StepUntil([this] { return game_->hook()->getPositionX() >= 799.99f; }, 400), 0);
            // Waiting until the hook is back under 700 leaves no doubt about its direction, and
            // the tip is then clear of the far end.
            ASSERT_GE(StepUntil([this] { return game_->hook()->getPositionX() < 700; }, 400), 0);
            // The way back is still part of the cast action, so this phase shows a catch turning a
            // returning cast into a reel.
            ASSERT_TRUE(Cast());
            ahead = -60;
        } else {
            ASSERT_GE(StepUntil([this] { return Reel(); }, 300), 0);
            ahead = -60;
        }
        const float tip = RopeLength() + game_->hook()->getContentSize().height / 2;
        // A time fish: its animation goes when it is hooked.
        Fish* fish = Spawn(FISH_ID_04, game_->ropeOrigin() + Direction() * (tip + ahead));
        // The added child and the mirrored scale give the catch something to undo. Once hooked,
        // the fish must have no children, face the normal way, hang turned by 90 degrees and be
        // gone from the list of free fish.
        fish->addChild(engine::Sprite::create());
        fish->setScaleX(-1);
        EXPECT_EQ(game_->hookedFish(), nullptr);
        ASSERT_GE(StepUntil([this] { return game_->hookedFish() != nullptr; }, 30), 0) << "phase " << phase;
        EXPECT_EQ(game_->hookedFish(), fish);
        EXPECT_TRUE(Reel());
        EXPECT_FALSE(Cast());
        EXPECT_TRUE(fish->children().empty());
        EXPECT_FLOAT_EQ(fish->getScaleX(), 1);
        EXPECT_FLOAT_EQ(fish->getRotation(), 90);
        EXPECT_FLOAT_EQ(fish->getAnchorPoint().y, 0.2f);
        EXPECT_TRUE(game_->fishes().empty());
    }
}

// Both fish stand on the same point, so order alone decides: the one added last is caught. While a
// fish is on the hook, others are passed over, even one lying right at the tip.
TEST_F(FishingTest, TheNewerOfTwoFishIsCaughtAndNeverASecond) {
    StartEmptySea();
    CastAt(90, 0.35f);
    h().step(20);
    const float tip = RopeLength() + game_->hook()->getContentSize().height / 2;
    const engine::Vec2 at = game_->ropeOrigin() + Direction() * (tip + 60);
    Fish* older = Spawn(FISH_ID_02, at);
    Fish* newer = Spawn(FISH_ID_01, at);
    ASSERT_GE(StepUntil([this] { return game_->hookedFish() != nullptr; }, 30), 0);
    EXPECT_EQ(game_->hookedFish(), newer);
    // The older one is passed, and one put at the tip is not caught either.
    const float now = RopeLength() + game_->hook()->getContentSize().height / 2;
    Fish* third = Spawn(FISH_ID_03, game_->ropeOrigin() + Direction() * now);
    h().step(10);
    EXPECT_EQ(game_->hookedFish(), newer);
    // The fish not caught stay in the list in the order they were added, and the hooked one has
    // left it.
    EXPECT_EQ(game_->fishes(), (std::vector<Fish*>{older, third}));
    // Landed: coins fly 1.3 s after the hook is back, the fish lands on the boat and goes.
    ASSERT_GE(StepUntil([this] { return game_->step() == 1; }, 600), 0);
    EXPECT_EQ(game_->hookedFish(), nullptr);
    EXPECT_EQ(Played("coin2"), 1);
    h().advance(1.25f);
    // Landing frees the rope at once, but the coins count only on arrival. At 1.25 s the score is
    // still 0 and at 1.35 s it holds the fish's value.
    EXPECT_EQ(game_->score(), 0);
    h().advance(0.1f);
    EXPECT_EQ(game_->score(), fishLevelDatas[FISH_ID_01].value);
}

TEST_F(FishingTest, WaveSizesAndStartDelays) {
    for (int countDraw : {0, 1}) {
        TearDown();
        SetUp();
        Start();
        // Scheduled waves are turned off so that the calls below are the only ones that use the
        // scripted draws and raise the wave count.
        game_->unschedule("createWaveFish");
        for (Fish* f : game_->fishes()) game_->removePoolFish(f);
        // Three waves of one (row, height, side), then the fourth: its count, then the first fish
        // and the others with a start delay (29: 0.39 s, 0: 0.1 s).
        auto random = Script({15, 0, 0, 15, 300, 0, 15, 0, 0, countDraw, 15, 300, 0, 15, 0, 9, 29, 15, 300, 0, 0});
        for (int i = 0; i < 3; ++i) {
            game_->createWaveFish(0);
            EXPECT_EQ(game_->fishes().size(), static_cast<size_t>(i + 1));
        }
        game_->createWaveFish(0);
        // The fourth wave draws its own size, where 0 gives two fish and 1 gives three. The first
        // fish takes three draws and each later one a fourth for its delay: 9 + 1 + 3 + 4 = 17,
        // and 4 more for a third fish makes 21.
        const size_t size = countDraw == 0 ? 2 : 3;
        ASSERT_EQ(game_->fishes().size(), 3 + size);
        EXPECT_EQ(random->used(), countDraw == 0 ? 17u : 21u);
        // Index 4 is the second fish of the fourth wave, after three single fish and the first of
        // this wave. Its side draw of 9 sends it to the right, so it starts just outside the left
        // edge and is mirrored.
        Fish* second = game_->fishes()[4];
        EXPECT_EQ(second->getDirection(), FISH_TO_RIGHT);
        EXPECT_FLOAT_EQ(second->getScaleX(), -1);
        EXPECT_FLOAT_EQ(second->getPositionX(), -second->getContentSize().width / 2);
        // Its delay draw of 29 means 0.1 + 29 / 100 = 0.39 s. It must still be waiting at 0.35 s
        // and be moving by 0.42 s.
        h().advance(0.35f);
        EXPECT_FLOAT_EQ(second->getPositionX(), -second->getContentSize().width / 2);
        h().advance(0.07f);
        EXPECT_GT(second->getPositionX(), -second->getContentSize().width / 2);
    }
}

TEST_F(FishingTest, AFishNeverStartsInTheBandOfTheLast) {
    StartEmptySea();
    // Row 1 twice: the second's first height is the first's (drawn again), the next is kept.
    auto random = Script({15, 0, 0, 15, 0, 5, 300, 0});
    game_->createWaveFish(0);
    game_->createWaveFish(0);
    ASSERT_EQ(game_->fishes().size(), 2u);
    const float h = game_->fishes()[0]->getContentSize().height;
    // A height draw counts from 100 points above the bottom to the lower edge of the fish, so half
    // the fish's height is added to reach its middle.
    EXPECT_FLOAT_EQ(game_->fishes()[0]->getPositionY(), h / 2 + 100);
    EXPECT_FLOAT_EQ(game_->fishes()[1]->getPositionY(), 300 + h / 2 + 100);
    // The first fish uses three draws. The second uses its row, the heights 0 and 5, which both
    // fall in the first one's band, then 300, which is kept, and its side.
    EXPECT_EQ(random->used(), 8u);
}

TEST_F(FishingTest, AFrameTooTallForTheSeaStillGivesAHeightAfterTwentyDraws) {
    StartEmptySea();
    // A 600-point fish: no span under the boat, and every height inside the last one's band.
    std::vector<uint8_t> pixels(10 * 600 * 4, 255);
    engine::Texture* texture = engine::Texture::fromRGBA(10, 600, pixels.data(), true);
    // Replacing the cached frame of row 0 makes the next fish of that row 600 points tall without
    // changing the level data.
    engine::FrameCache::getInstance()->addFrame(fishLevelDatas[0].frameName,
                                               engine::SpriteFrame::create(texture, engine::Rect(0, 0, 10, 600)));
    auto random = Random([](int) { return 0; });  // row 0, height 0, side 0 ...
    game_->createWaveFish(0);
    EXPECT_EQ(random->draws(), 3);
    // The draw of 0 still gives a usable place: 0 + 600 / 2 + 100 = 400.
    EXPECT_FLOAT_EQ(game_->fishes()[0]->getPositionY(), 400);
    game_->createWaveFish(0);
    // The second fish takes one draw for its row, twenty for heights that all collide with the
    // last fish, and one for its side. The limit keeps the search from running forever; after it
    // the last height is accepted.
    EXPECT_EQ(random->draws(), 3 + 1 + 20 + 1);
    EXPECT_FLOAT_EQ(game_->fishes()[1]->getPositionY(), 400);
}

TEST_F(FishingTest, TheClockMovesWithinZeroAndOneHundredTwenty) {
    struct Case {
        int ticks;
        bool bonus;
        int seconds;
        int after;
    };
    // After 2 ticks 118 + 5 would be 123 and is held at 120, while 20 ticks and a bonus of 10 give
    // 110. After 117 ticks 3 seconds are left, and taking 5 or 10 away stops at 0.
    const Case cases[] = {{2, true, 5, 120}, {0, true, 5, 120}, {20, true, 10, 110},
                          {2, false, 5, 113}, {117, false, 5, 0}, {117, false, 10, 0}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Start();
        game_->stopAllActions();
        // With the scheduled tick and the running actions stopped, the clock moves only by the
        // calls made here.
        game_->unschedule("cunDownTick");
        for (int i = 0; i < c.ticks; ++i) game_->cunDownTick(0);
        if (c.bonus) {
            game_->onAddTimeCallback(nullptr, c.seconds);
        } else {
            game_->onSubTimeCallback(nullptr, c.seconds);
        }
        EXPECT_EQ(game_->time(), c.after) << c.ticks << (c.bonus ? " + " : " - ") << c.seconds;
        EXPECT_EQ(Label(game_, "Label_Time"), MiniGTools::intToTime(c.after));
        EXPECT_EQ(game_->gameOverPanel(), nullptr) << "only the clock's tick ends the game";
        // Losing time may bring the clock to 0 without ending the game. The next tick ends it, and
        // the label must not go below 0:00.
        if (c.after == 0) {
            game_->cunDownTick(0);
            EXPECT_NE(game_->gameOverPanel(), nullptr);
            EXPECT_EQ(Label(game_, "Label_Time"), "0:00");
        }
    }
}

TEST_F(FishingTest, AFishCaughtBeforeTheEndLandsNothingAndTheGameStaysOver) {
    StartEmptySea();
    CastAt(90, 0.35f);
    h().step(20);
    const float tip = RopeLength() + game_->hook()->getContentSize().height / 2;
    Spawn(FISH_ID_01, game_->ropeOrigin() + Direction() * (tip + 60));
    ASSERT_GE(StepUntil([this] { return game_->hookedFish() != nullptr; }, 30), 0);
    game_->unschedule("cunDownTick");
    // At least two ticks passed before the rope was ready, so 118 more are enough to use up the
    // 120 seconds.
    for (int i = 0; i < 118; ++i) game_->cunDownTick(0);
    ASSERT_NE(game_->gameOverPanel(), nullptr);
    // The reel goes on after the game is over and the fish still leaves the hook. The 2 s waited
    // afterwards exceed the 1.3 s that coins take, so a landing that still paid would show in the
    // score.
    ASSERT_GE(StepUntil([this] { return game_->hookedFish() == nullptr; }, 600), 0);
    h().advance(2.0f);
    EXPECT_EQ(game_->score(), 0);
    EXPECT_EQ(game_->step(), MINI_STEP_OVER);
    Tap(engine::Vec2(300, 300));
    EXPECT_FALSE(Cast());
}

TEST_F(FishingTest, ResumeInTheReadyPhaseLetsTheNextCastMove) {
    StartEmptySea();
    game_->showPausePanel();
    h().step(5);
    game_->resumeGame();
    // One step passes between the resume and the tap, so the cast begins in a game that is fully
    // running again.
    h().step();
    Tap(engine::Vec2(300, 300));
    h().step(10);
    // Ten frames at 700 points in 3 s carry the hook from 100 to about 139. A hook left paused
    // would still be at 100.
    EXPECT_GT(game_->hook()->getPositionX(), 120) << "the hook was resumed with the rope";
}

TEST_F(FishingTest, PauseFreezesFishRopeAndHookWhileCoinsFinish) {
    StartEmptySea();
    CastAt(90, 0.35f);
    h().step(20);
    const float tip = RopeLength() + game_->hook()->getContentSize().height / 2;
    Spawn(FISH_ID_08, game_->ropeOrigin() + Direction() * (tip + 60));
    ASSERT_GE(StepUntil([this] { return game_->hookedFish() != nullptr; }, 30), 0);
    ASSERT_GE(StepUntil([this] { return game_->step() == 1; }, 600), 0);
    h().advance(0.6f);  // the coins fly
    // The present angle is asked for, so the cast starts at once, while the coins of the first
    // fish are still in the air.
    CastAt(game_->rope()->getRotation(), 1.0f);
    h().step(10);
    Fish* swimmer = Spawn(FISH_ID_02, engine::Vec2(600, 150));
    swimmer->runAction(engine::MoveBy::create(5.0f, engine::Vec2(-300, 0)));
    h().step(2);
    game_->showPausePanel();
    const float hookX = game_->hook()->getPositionX();
    const float fishX = swimmer->getPositionX();
    const float angle = game_->rope()->getRotation();
    // The coins had flown for roughly 0.8 s of their 1.3 s when the pause began, so this second is
    // long enough for them to land during it.
    h().advance(1.0f);
    EXPECT_FLOAT_EQ(game_->hook()->getPositionX(), hookX);
    EXPECT_FLOAT_EQ(swimmer->getPositionX(), fishX);
    EXPECT_FLOAT_EQ(game_->rope()->getRotation(), angle);
    EXPECT_EQ(game_->score(), fishLevelDatas[FISH_ID_08].value) << "coins in flight land";
    game_->resumeGame();
    h().step(3);
    EXPECT_GT(game_->hook()->getPositionX(), hookX);
    EXPECT_LT(swimmer->getPositionX(), fishX);
    // The swing stopped when the hook was cast. Resuming must set the hook and the fish going
    // again without waking the swing.
    EXPECT_FLOAT_EQ(game_->rope()->getRotation(), angle) << "the rope stays still while the hook is out";
}

TEST_F(FishingTest, ARemovedFishStopsTheRopeSound) {
    StartEmptySea();
    CastAt(45, 0.1f);
    ASSERT_GE(StepUntil([this] { return Reel(); }, 200), 0);
    const int handle = game_->ropeSoundId();
    ASSERT_GT(handle, 0);
    ASSERT_EQ(audio_->effectState(handle), RecordingAudio::State::Playing);
    // This fish is outside the window and not on the hook. Finishing it still stops the rope
    // sound, although the hook is on its way in and the step stays at 2.
    Fish* fish = Spawn(FISH_ID_02, engine::Vec2(-100, 100));
    game_->onFishFinishAction(fish);
    EXPECT_FALSE(fish->isVisible());
    // The finished fish is hidden at once and leaves the list on the next step.
    h().step();
    EXPECT_TRUE(game_->fishes().empty());
    EXPECT_EQ(audio_->effectState(handle), RecordingAudio::State::None) << "no longer playing";
    EXPECT_EQ(game_->step(), 2) << "before the hook is back";
}

TEST_F(FishingTest, AFishThatCannotBeMadeIsLeftOut) {
    StartEmptySea();
    game_->createWaveFish(0);
    const float lastY = game_->fishes().back()->getPositionY();
    // Taking the sheet out of the cache makes the fish's frame impossible to find. The wave must
    // then add nothing, write a log line and keep the height of the last fish that was made.
    engine::FrameCache::getInstance()->removeFromPlist("Minigames/Fishing/Fishing.plist");
    game_->createWaveFish(0);
    EXPECT_EQ(game_->fishes().size(), 1u);
    EXPECT_TRUE(h().logs().contains("cannot be used, the fish is left out"));
    engine::FrameCache::getInstance()->addFromPlist("Minigames/Fishing/Fishing.plist");
    // The next fish is still kept out of the band of the last one made.
    auto random = Script({15, static_cast<int32_t>(lastY - 132), 0, 300, 0});
    game_->createWaveFish(0);
    ASSERT_EQ(game_->fishes().size(), 2u);
    // The first height draw puts the new fish about level with the last one. Three draws would
    // mean it was accepted, so more than three shows that the failed fish did not wipe out the
    // remembered band.
    EXPECT_GT(random->used(), 3u);
}

// Scripted fish of the seven-coin row; a player casts when the hook will meet one and, at the
// target, quits from the pause panel with result 1.
TEST_F(FishingTest, CatchingCoinFishReachesTheTargetAndQuitsWithResultOne) {
    // A base scene lies under the game, so that the quit at the end has something to return to and
    // can be checked against it.
    base_ = engine::Scene::create();
    h().runScene(base_.get());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MiniGameFactory::createGameLayer(MINI_GAME_FISHING));
    director()->pushScene(scene);
    h().step();
    game_ = top<MiniFishingScene>();
    ASSERT_NE(game_, nullptr);
    // The last two digits of a draw stay between 95 and 99 while the hundreds grow with k: 7 gives
    // 797.
    Random([](int k) { return 100 * k + 95 + (k % 5); });

    const float win = 640;
    int frames = 0;
    // The limit of 116 s is shorter than the 120 s on the clock, so a failed run ends here before
    // the game does.
    while (game_->score() < 35 && frames++ < 116 * 60) {
        if (game_->step() == 1) {
            const engine::Vec2 dir = Direction();
            const float hookH = game_->hook()->getContentSize().height;
            bool meets = false;
            for (Fish* f : game_->fishes()) {
                if (f->getIsFinishMove()) continue;
                // Signed speed in points a second. A fish crosses the window's width plus its own,
                // since it starts and ends just out of sight.
                const float v = (f->getDirection() == FISH_TO_RIGHT ? 1 : -1) * (win + f->getContentSize().width) /
                                fishLevelDatas[f->getFishID()].swimTime;
                // The middles must come this close on both axes for the hook and the fish to
                // overlap. The 4 points taken off demand a clear overlap, which absorbs small
                // errors of the forecast.
                const float reach = (hookH + f->getContentSize().height) / 2 - 4;
                // Looks ahead frame by frame for the 3 s a cast takes to reach full length, and
                // compares where the tip and the fish will be at the same moment.
                for (int k = 1; k <= 180 && !meets; ++k) {
                    const float t = k / 60.0f;
                    const engine::Vec2 tip = game_->ropeOrigin() + dir * (100 + 700 * t / 3 + hookH / 2);
                    // Past either side of the window the hook would be reeled in, so later
                    // meetings on this line do not count.
                    if (tip.x <= 0 || tip.x >= win) break;
                    const engine::Vec2 p = f->getPosition() + engine::Vec2(v * t, 0);
                    meets = std::fabs(tip.x - p.x) <= reach && std::fabs(tip.y - p.y) <= reach;
                }
            }
            if (meets) h().tap(engine::Vec2(300, 300));
        }
        h().step();
    }
    ASSERT_GE(game_->score(), 35);
    engine::Node* pause = game_->findDescendantByName("Button_Pause");
    Tap(WorldCentre(pause));
    ASSERT_NE(game_->pausePanel(), nullptr);
    // Quitting from the pause panel reports a win because the target of 35 has been reached; the
    // game need not run to its end.
    Press(game_->pausePanel(), "Button_Quit");
    EXPECT_EQ(hooks_.results, std::vector<int>{MINI_RESULT_WIN});
    EXPECT_EQ(running(), base_.get());
}

}  // namespace
