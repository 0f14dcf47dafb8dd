#include "Minigames/MiniHitMouseScene.h"
#include "Minigames/Mouse.h"
#include "PlayTestSupport.h"
#include "engine/actions/Action.h"
#include "engine/anim/ArmatureData.h"

namespace {

class HitMouseTest : public GameTest {
protected:
    MiniHitMouseScene* Start() {
        game_ = Play<MiniHitMouseScene>();
        return game_;
    }
    // The game without its countdown: no clock and no waves unless a test calls them.
    MiniHitMouseScene* StartStill() {
        Start();
        game_->stopAllActions();
        return game_;
    }
    int Misses() { return Played("hit1") + Played("hit2") + Played("hit3") + Played("hit4"); }
    // A point of the lane at a height that no widget takes.
    engine::Vec2 InLane(int lane) { return engine::Vec2(game_->laneCenter(lane), 300); }
    // Puts the mouse with its body in the struck band.
    void IntoBand(Mouse* mouse) { mouse->setPositionY(590); }

    MiniHitMouseScene* game_ = nullptr;
};

TEST_F(HitMouseTest, LaneEdgesDecideTheLaneAndHeightNeverCounts) {
    StartStill();
    // The sample board is 560 wide at the window's centre: edges 40, 180, 320, 460, 600.
    const float edges[] = {40, 180, 320, 460, 600};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(game_->laneEdge(i), edges[i]);
    struct Case {
        float x;
        int lane;  // -1: nothing changes
    };
    const Case cases[] = {{39.5f, -1}, {40, 0}, {179.9f, 0}, {180, 1}, {320, 2}, {459.9f, 2},
                          {460, 3},    {600, 3}, {600.5f, -1}};
    for (float y : {20.0f, 590.0f, 840.0f}) {
        for (const Case& c : cases) {
            TearDown();
            SetUp();
            StartStill();
            const float hammerX = game_->hammer()->getPositionX();
            Tap(engine::Vec2(c.x, y));
            EXPECT_EQ(game_->hitLane(), c.lane) << c.x << "," << y;
            EXPECT_FLOAT_EQ(game_->hammer()->getPositionX(), c.lane < 0 ? hammerX : game_->laneCenter(c.lane));
        }
    }
}

TEST_F(HitMouseTest, StrikeSoundsAndHitsByTheMiceRunning) {
    StartStill();
    Tap(InLane(0));
    EXPECT_EQ(Misses(), 0) << "no mouse running: only the hammer swings";
    EXPECT_EQ(game_->hammer()->player()->currentMovementIndex(), 0);

    Script({2, 3, 1, 1});  // waves of one normal mouse each: lanes 2, 3, 1, 1
    for (int i = 0; i < 4; ++i) game_->createMouseWave(0);
    std::vector<Mouse*> mice = game_->mice();
    ASSERT_EQ(mice.size(), 4u);
    for (Mouse* m : mice) IntoBand(m);
    h().step();

    // Lane 0: one miss sound for each running mouse missed.
    Tap(InLane(0));
    EXPECT_EQ(Played("hit1"), 4);
    EXPECT_EQ(Played("hitmouse"), 0);

    // Lane 1's band covers two mice: both are hit, the two others missed.
    for (Mouse* m : mice) IntoBand(m);
    Tap(InLane(1));
    EXPECT_EQ(Played("hitmouse"), 2);
    EXPECT_EQ(Played("hit2"), 2);
    EXPECT_EQ(mice[2]->getState(), MOUSE_DIE);
    EXPECT_EQ(mice[3]->getState(), MOUSE_DIE);
    EXPECT_EQ(mice[0]->getState(), MOUSE_RUN);

    // The hit mice are neither hit nor missed again.
    Tap(InLane(1));
    EXPECT_EQ(Played("hitmouse"), 2);
    EXPECT_EQ(Played("hit2"), 4);

    // Each hit mouse's coin lands 1.1 s after the strike; the mouse goes when its die ends.
    h().advance(1.2f);
    EXPECT_EQ(game_->score(), 2);
    EXPECT_EQ(game_->mice().size(), 2u);
    EXPECT_TRUE(h().logs().contains("finishAniName="));
}

TEST_F(HitMouseTest, TheFirstFourWavesHoldOneNormalMouse) {
    StartStill();
    // Waves 1-4 draw only a lane. Wave 5: count (odd: two), kind 99 (fast), lane 0; kind 60
    // (turning), lane 0 again (taken, drawn again) then 2, delay 50, the turn (offset, side).
    auto random = Script({0, 1, 2, 3, 1, 99, 0, 60, 0, 2, 50, 0, 1});
    for (int i = 0; i < 4; ++i) {
        game_->createMouseWave(0);
        ASSERT_EQ(game_->mice().size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(game_->mice().back()->getMouse(), MOUSE_NORMAL);
        EXPECT_FLOAT_EQ(game_->mice().back()->getPositionX(), game_->laneCenter(i));
    }
    EXPECT_EQ(random->used(), 4u);
    game_->createMouseWave(0);
    EXPECT_EQ(random->used(), 13u);
    ASSERT_EQ(game_->mice().size(), 6u);
    Mouse* fast = game_->mice()[4];
    Mouse* turn = game_->mice()[5];
    EXPECT_EQ(fast->getMouse(), MOUSE_FAST);
    EXPECT_EQ(turn->getMouse(), MOUSE_TURN);
    EXPECT_FLOAT_EQ(fast->getPositionX(), game_->laneCenter(0));
    EXPECT_FLOAT_EQ(turn->getPositionX(), game_->laneCenter(2));
    EXPECT_EQ(game_->waveCount(), 5);
    // The second mouse waits 0.7 s before it runs.
    h().advance(0.65f);
    EXPECT_FLOAT_EQ(turn->getPositionY(), -100);
    h().advance(0.1f);
    EXPECT_GT(turn->getPositionY(), -100);
}

TEST_F(HitMouseTest, TurningMiceOfTheOuterLanesTurnInwards) {
    struct Case {
        int lane;
        int sideDraw;
        int endLane;
    };
    const Case cases[] = {{0, 0, 1}, {0, 1, 1}, {3, 0, 2}, {3, 1, 2}, {1, 0, 0}, {1, 1, 2}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        StartStill();
        // Four normal waves, then one turning mouse: count even, kind 60, the lane, offset 0, side.
        Script({0, 1, 2, 3, 0, 60, c.lane, 0, c.sideDraw});
        for (int i = 0; i < 5; ++i) game_->createMouseWave(0);
        Mouse* turn = game_->mice().back();
        ASSERT_EQ(turn->getMouse(), MOUSE_TURN);
        // Up by half the field (410 of 970 points per 3 s), then a lane sideways.
        h().advance(1.8f);
        EXPECT_NEAR(turn->getPositionX(), game_->laneCenter(c.endLane), 0.01f)
            << "lane " << c.lane << " side draw " << c.sideDraw;
    }
}

TEST_F(HitMouseTest, APenaltyPastTheTimeShowsZeroAndEndsAtTheNextTick) {
    StartStill();
    for (int i = 0; i < 119; ++i) game_->tick(0);
    ASSERT_EQ(game_->time(), 1);
    game_->createMouseWave(0);
    Mouse* mouse = game_->mice().back();
    game_->onMouseFinishAction(mouse);  // escapes: 2 s
    EXPECT_EQ(Played("escape"), 1);
    EXPECT_TRUE(game_->mice().empty());
    h().advance(1.2f);
    EXPECT_EQ(game_->time(), 0);
    EXPECT_EQ(Label(game_, "Label_Time"), "0:00");
    EXPECT_EQ(Played("decreasetime"), 1);
    h().advance(2.0f);
    EXPECT_EQ(game_->gameOverPanel(), nullptr) << "a penalty never ends the game itself";
    game_->tick(0);
    EXPECT_NE(game_->gameOverPanel(), nullptr);
    EXPECT_EQ(Label(game_, "Label_Time"), "0:00");
}

TEST_F(HitMouseTest, CoinsLandingAfterTheGameOverLeaveTheJudgedScore) {
    StartStill();
    for (int i = 0; i < 119; ++i) game_->tick(0);
    Script({1});
    game_->createMouseWave(0);
    IntoBand(game_->mice().back());
    Tap(InLane(1));
    ASSERT_EQ(Played("hitmouse"), 1);
    game_->tick(0);  // over before the coin lands
    ASSERT_NE(game_->gameOverPanel(), nullptr);
    h().advance(1.5f);
    EXPECT_EQ(game_->score(), 0);
    EXPECT_EQ(Label(game_->gameOverPanel(), "Label_Ticket_2"), "0");
    EXPECT_EQ(Played("coin1"), 0);
}

TEST_F(HitMouseTest, TheClockShowsTwoMinutesUntilTheFirstTickAtThreePointFour) {
    Start();
    EXPECT_EQ(Label(game_, "Label_Time"), "2:00");
    EXPECT_EQ(Label(game_, "Label_Target"), "40");
    EXPECT_EQ(game_->step(), 0);
    h().advance(2.35f);
    EXPECT_EQ(game_->waveCount(), 0);
    EXPECT_EQ(game_->step(), 2);
    h().advance(0.1f);
    EXPECT_EQ(game_->waveCount(), 1) << "the first wave at 2.4 s";
    h().advance(0.9f);
    EXPECT_EQ(Label(game_, "Label_Time"), "2:00");
    h().advance(0.1f);
    EXPECT_EQ(Label(game_, "Label_Time"), "1:59");
    h().advance(4.0f);
    EXPECT_EQ(game_->waveCount(), 2);
    EXPECT_EQ(audio_->musicPath(), "Minigames/Sound/mousebg.ogg");
}

TEST_F(HitMouseTest, AMouseThatCannotBeMadeIsLeftOut) {
    StartStill();
    engine::ArmatureStore::getInstance()->removeFile("Minigames/HitMouse/HitMouseAni.json");
    // Wave 5, two mice: the lane draws never come, since no mouse is made.
    Script({0, 1, 2, 3, 1, 10, 20});
    for (int i = 0; i < 5; ++i) game_->createMouseWave(0);
    EXPECT_TRUE(game_->mice().empty());
    EXPECT_EQ(game_->waveCount(), 5);
    EXPECT_TRUE(h().logs().contains("a mouse cannot be made"));
    game_->tick(0);
    EXPECT_EQ(game_->time(), 119) << "the game goes on";
}

TEST_F(HitMouseTest, PauseFreezesTheMiceWhileCoinsAndClocksFinish) {
    StartStill();
    Script({0, 1, 2, 3, 1, 5, 1, 2, 3, 4, 5, 6});
    for (int i = 0; i < 2; ++i) game_->createMouseWave(0);
    Mouse* hit = game_->mice()[0];
    Mouse* runner = game_->mice()[1];
    IntoBand(hit);
    Tap(InLane(0));
    ASSERT_EQ(hit->getState(), MOUSE_DIE);
    game_->createMouseWave(0);
    game_->onMouseFinishAction(game_->mice().back());  // an escape clock in flight
    game_->showPausePanel();
    const float y = runner->getPositionY();
    h().advance(1.5f);
    EXPECT_FLOAT_EQ(runner->getPositionY(), y);
    EXPECT_EQ(game_->score(), 1) << "the coin in flight lands";
    EXPECT_EQ(game_->time(), 118) << "the clock in flight lands";
    game_->resumeGame();
    h().step(2);
    EXPECT_GT(runner->getPositionY(), y);
}

// The scripted waves bring fast mice (3 coins) in turning lanes; a player strikes every mouse in
// the band and, at the target, quits from the pause panel with result 1.
TEST_F(HitMouseTest, StrikingEveryMouseReachesTheTargetAndQuitsWithResultOne) {
    base_ = engine::Scene::create();
    h().runScene(base_.get());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MiniGameFactory::createGameLayer(MINI_GAME_HIT_MOUSE));
    director()->pushScene(scene);
    h().step();
    game_ = top<MiniHitMouseScene>();
    ASSERT_NE(game_, nullptr);
    Random([](int k) { return 100 * k + 80 + (k % 20); });  // mod 100 in 80..99, lanes cycle

    int frames = 0;
    while (game_->score() < 40 && frames++ < 120 * 60) {
        for (Mouse* m : game_->mice()) {
            if (m->getState() != MOUSE_RUN) continue;
            const int lane = static_cast<int>((m->getPositionX() - game_->laneEdge(0)) / (game_->laneEdge(1) - game_->laneEdge(0)));
            if (lane < 0 || lane > 3 || !m->collisionRect().intersectsRect(game_->hitRect(lane))) continue;
            h().tap(InLane(lane));
            break;
        }
        h().step();
    }
    ASSERT_GE(game_->score(), 40);
    EXPECT_EQ(game_->gameOverPanel(), nullptr);
    h().back();  // the back key opens the pause panel
    h().step();
    ASSERT_NE(game_->pausePanel(), nullptr);
    Press(game_->pausePanel(), "Button_Quit");
    EXPECT_EQ(hooks_.results, std::vector<int>{MINI_RESULT_WIN});
    EXPECT_EQ(running(), base_.get());
}

}  // namespace
