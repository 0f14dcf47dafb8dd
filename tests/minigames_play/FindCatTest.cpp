#include "Minigames/Box.h"
#include "Minigames/MiniFindCatScene.h"
#include "PlayTestSupport.h"
#include "engine/actions/Action.h"
#include "engine/anim/ArmatureData.h"
#include "engine/input/Events.h"

namespace {

class FindCatTest : public GameTest {
protected:
    MiniFindCatScene* Start() {
        game_ = Play<MiniFindCatScene>();
        return game_;
    }
    // Builds level n (not below the next one) at once, the countdown and the chains of the
    // levels passed over dropped, and starts it.
    void BuildLevel(int n) {
        game_->stopAllActions();
        game_->removeChildByTag(1000);
        while (game_->level() < n) {
            game_->createBoxWave();
            game_->stopAllActions();
        }
        game_->createBoxWave();
    }
    Box* CatBox() {
        for (int slot = 0; slot < game_->boxCount(); ++slot)
            if (Box* b = game_->getBoxByIndex(slot); b && b->getState() == BOX_WITH_CAT) return b;
        return nullptr;
    }
    Box* EmptyBox() {
        for (int slot = 0; slot < game_->boxCount(); ++slot)
            if (Box* b = game_->getBoxByIndex(slot); b && b->getState() == BOX_EMPTY) return b;
        return nullptr;
    }
    // Where the box is drawn (the box layer scales about the window centre).
    engine::Vec2 Drawn(Box* box) { return game_->boxLayer()->convertToWorldSpace(box->getPosition()); }
    void WaitForPick() { ASSERT_GE(StepUntil([this] { return game_->step() == 2; }, 900), 0); }
    bool Refused() {
        engine::Touch touch;
        return !game_->onTouchBegan(&touch, nullptr);
    }

    MiniFindCatScene* game_ = nullptr;
};

TEST_F(FindCatTest, LevelsAreRowsByPositionAndRowThirtyRepeats) {
    Start();
    struct Row {
        int level, boxes, swaps;
        float swapTime;
    };
    const Row rows[] = {{1, 2, 1, 0.75f}, {5, 2, 4, 0.75f}, {6, 3, 4, 0.5f},  {15, 3, 6, 0.5f},
                        {16, 4, 6, 0.3f}, {30, 4, 8, 0.3f}, {31, 4, 8, 0.3f}, {45, 4, 8, 0.3f}};
    for (const Row& row : rows) {
        BuildLevel(row.level);
        EXPECT_EQ(game_->boxCount(), row.boxes) << "level " << row.level;
        EXPECT_EQ(game_->swapTotal(), row.swaps) << "level " << row.level;
        EXPECT_FLOAT_EQ(game_->swapTime(), row.swapTime) << "level " << row.level;
        EXPECT_EQ(game_->level(), row.level + 1);
    }
    EXPECT_EQ(catLevelDatas[29].stars, 5);
    EXPECT_EQ(catLevelDatas[0].stars, 1);
}

TEST_F(FindCatTest, FirstSwapOfEveryLevelMovesTheCatsBox) {
    Start();
    for (int level = 1; level <= 31; ++level) {
        BuildLevel(level);
        game_->stopAllActions();
        Box* cat = CatBox();
        ASSERT_NE(cat, nullptr);
        const int before = cat->getTarget();
        EXPECT_EQ(before, game_->catIndex());
        game_->randomSwapeBox();
        EXPECT_NE(cat->getTarget(), before) << "level " << level;
        EXPECT_EQ(game_->swapCount(), 1);
    }
}

TEST_F(FindCatTest, FirstSwapDrawsOnlyTheSecondBoxAndRedrawsASameSlot) {
    Start();
    game_->stopAllActions();
    game_->removeChildByTag(1000);
    // cat in slot 1; the first swap draws b: 1 (same as the cat's slot, again), then 0.
    auto random = Script({1, 1, 0});
    game_->createBoxWave();
    game_->stopAllActions();
    Box* cat = game_->getBoxByIndex(1);
    Box* other = game_->getBoxByIndex(0);
    ASSERT_TRUE(cat && other);
    ASSERT_EQ(cat->getState(), BOX_WITH_CAT);
    game_->randomSwapeBox();
    EXPECT_EQ(random->used(), 3u);
    EXPECT_EQ(cat->getTarget(), 0);
    EXPECT_EQ(other->getTarget(), 1);
    // The two boxes change z with their slots at the start of the move.
    EXPECT_EQ(cat->getLocalZOrder(), MiniFindCatScene::_zOrers[0]);
}

TEST_F(FindCatTest, ABoxStillMovingIsPutOnItsSlotBeforeTheNextSwap) {
    Start();
    BuildLevel(1);  // two boxes: both move in every swap
    game_->stopAllActions();
    game_->randomSwapeBox();
    h().step(20);  // half way through a 0.75 s move
    std::vector<std::pair<Box*, int>> targets;
    for (int slot = 0; slot < 2; ++slot) targets.emplace_back(game_->getBoxByIndex(slot), slot);
    for (auto& [box, slot] : targets) ASSERT_NE(box->getPositionX(), MiniFindCatScene::_points[slot].x);
    game_->randomSwapeBox();
    // The two boxes of the new swap were put on the slots they were moving to before their new
    // moves started (a move reads its start on its first step); the others run on.
    int swapped = 0;
    for (auto& [box, slot] : targets) {
        ASSERT_NE(box, nullptr);
        if (box->getTarget() == slot) continue;
        ++swapped;
        EXPECT_FLOAT_EQ(box->getPositionX(), MiniFindCatScene::_points[slot].x);
        EXPECT_FLOAT_EQ(box->getPositionY(), MiniFindCatScene::_points[slot].y);
        EXPECT_EQ(box->numberOfRunningActions(), 1u);
    }
    EXPECT_EQ(swapped, 2);
    for (int slot = 0; slot < 2; ++slot) EXPECT_NE(game_->getBoxByIndex(slot), nullptr) << slot;
}

TEST_F(FindCatTest, TapsAreTakenOnlyWhileThePickIsOpen) {
    Start();
    EXPECT_TRUE(Refused()) << "countdown";
    ASSERT_GE(StepUntil([this] { return game_->level() == 2; }), 0);
    EXPECT_TRUE(Refused()) << "showing the boxes";
    h().advance(2.1f);
    EXPECT_EQ(game_->swapCount(), 1);
    EXPECT_TRUE(Refused()) << "swapping";
    WaitForPick();
    // Taken, but a tap on no box changes nothing and the pick stays open.
    EXPECT_FALSE(Refused());
    EXPECT_EQ(game_->step(), 2);
    Tap(engine::Vec2(320, 900));
    EXPECT_EQ(game_->step(), 2);
    for (int slot = 0; slot < 2; ++slot) EXPECT_FALSE(game_->getBoxByIndex(slot)->getSelected());
    Tap(Drawn(CatBox()));
    EXPECT_EQ(game_->step(), 1);
    EXPECT_TRUE(CatBox()->getSelected());
    EXPECT_TRUE(Refused()) << "after a pick";
}

TEST_F(FindCatTest, OverlappingBoxesGoByTheSlotTestOrder) {
    Start();
    game_->stopAllActions();
    game_->removeChildByTag(1000);
    Script({0, 1});  // cat in slot 0; the one swap takes slot 1: the list's first box stands on slot 1
    game_->createBoxWave();
    WaitForPick();
    Box* onSlot0 = game_->getBoxByIndex(0);
    Box* onSlot1 = game_->getBoxByIndex(1);
    ASSERT_EQ(onSlot0->getState(), BOX_EMPTY);
    onSlot1->setPosition(onSlot0->getPosition());
    Tap(Drawn(onSlot0));
    EXPECT_TRUE(onSlot0->getSelected());
    EXPECT_FALSE(onSlot1->getSelected());
}

TEST_F(FindCatTest, TouchesAreTestedWhereTheScaledBoxesAreDrawn) {
    // On a 640 x 960 window slot 0's box (150 points, at (128, 192)) is drawn 120 points wide
    // around (166.4, 249.6) when four boxes scale the box layer to 0.8.
    struct Case {
        engine::Vec2 at;
        int slot;  // -1: none
    };
    const Case cases[] = {
        {engine::Vec2(166.4f, 249.6f), 0},  // the drawn centre
        {engine::Vec2(220, 305), 0},        // drawn, outside the unscaled rectangle
        {engine::Vec2(60, 125), -1},        // inside the unscaled rectangle only
        {engine::Vec2(530, 118), -1},       // slot 1's unscaled corner, off its drawn box
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Start();
        BuildLevel(16);
        WaitForPick();
        h().advance(0.5f);  // the pulse is over
        ASSERT_FLOAT_EQ(game_->boxLayer()->getScale(), 0.8f);
        Tap(c.at);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(game_->getBoxByIndex(slot)->getSelected(), slot == c.slot)
                << "tap " << c.at.x << "," << c.at.y << " slot " << slot;
        }
        EXPECT_EQ(game_->step(), c.slot >= 0 ? 1 : 2);
    }
}

TEST_F(FindCatTest, DrawnCentreOfEverySlotPicksItsBox) {
    for (int slot = 0; slot < 4; ++slot) {
        TearDown();
        SetUp();
        Start();
        BuildLevel(16);
        WaitForPick();
        h().advance(0.5f);
        Box* box = game_->getBoxByIndex(slot);
        Tap(Drawn(box));
        EXPECT_TRUE(box->getSelected()) << "slot " << slot;
    }
}

TEST_F(FindCatTest, LevelOneTakesTwoPointSevenFiveSecondsToThePick) {
    struct Case {
        int level;
        float seconds;
    };
    const Case cases[] = {{1, 2.75f}, {6, 4.0f}, {16, 3.8f}, {30, 4.4f}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Start();
        BuildLevel(c.level);
        const int frames = StepUntil([this] { return game_->step() == 2; }, 600);
        EXPECT_NEAR(frames / 60.0f, c.seconds, 2.5f / 60) << "level " << c.level;
    }
}

TEST_F(FindCatTest, FromStartTheFirstLevelIsBuiltAfterTheCountdown) {
    Start();
    h().advance(2.3f);
    EXPECT_EQ(game_->level(), 1);
    EXPECT_NE(game_->getChildByTag(1000), nullptr);
    h().advance(0.15f);
    EXPECT_EQ(game_->level(), 2);
    EXPECT_EQ(game_->getChildByTag(1000), nullptr);
    EXPECT_EQ(Played("321"), 3);
    EXPECT_EQ(Played("go"), 1);
    EXPECT_EQ(audio_->musicPath(), "Minigames/Sound/catbg.ogg");
}

TEST_F(FindCatTest, AnEmptyPickInLevelOneEndsAtZeroWithTheLevelLabelAtTwo) {
    Start();
    ASSERT_GE(StepUntil([this] { return game_->level() == 2; }), 0);
    WaitForPick();
    Tap(Drawn(EmptyBox()));
    EXPECT_EQ(Played("junk"), 1);
    h().advance(1.9f);
    EXPECT_EQ(game_->gameOverPanel(), nullptr);
    h().advance(0.2f);
    ASSERT_NE(game_->gameOverPanel(), nullptr);
    EXPECT_EQ(game_->score(), 0);
    EXPECT_EQ(game_->step(), MINI_STEP_OVER);
    EXPECT_EQ(Label(game_, "Label_Round"), "2");
    EXPECT_EQ(Label(game_, "Label_Coin"), "0");
    EXPECT_EQ(Played("gameover"), 1);
}

// Plays every level by the cat: the score is the sum of the stars so far, 20 after level 10;
// a wrong pick then ends the game won, and its quit gives result 1 to the makeover game.
TEST_F(FindCatTest, PickingTheCatScoresTheStarsAndAWinQuitsWithResultOne) {
    base_ = engine::Scene::create();
    h().runScene(base_.get());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MiniGameFactory::createGameLayer(MINI_GAME_FIND_CAT));
    director()->pushScene(scene);
    h().step();
    game_ = top<MiniFindCatScene>();
    ASSERT_NE(game_, nullptr);

    const int sums[] = {1, 2, 3, 5, 7, 9, 12, 15, 18, 21};
    for (int level = 1; level <= 10; ++level) {
        WaitForPick();
        const int meows = Played("catmiaomiao");
        Tap(Drawn(CatBox()));
        EXPECT_EQ(Played("catmiaomiao"), meows + 1);
        h().advance(1.65f);
        EXPECT_EQ(game_->score(), sums[level - 1]) << "after level " << level;
        EXPECT_EQ(Label(game_, "Label_Coin"), std::to_string(sums[level - 1]));
        ASSERT_GE(StepUntil([&] { return game_->level() == level + 2; }), 0);
    }
    WaitForPick();
    Tap(Drawn(EmptyBox()));
    ASSERT_GE(StepUntil([this] { return game_->gameOverPanel() != nullptr; }), 0);
    EXPECT_TRUE(game_->isWon());
    EXPECT_EQ(Played("gamewin"), 1);
    Press(game_->gameOverPanel(), "Button_Quit");
    EXPECT_EQ(hooks_.results, std::vector<int>{MINI_RESULT_WIN});
    EXPECT_EQ(running(), base_.get());
}

TEST_F(FindCatTest, ABoxThatCannotBeMadeEndsTheGame) {
    Start();
    engine::ArmatureStore::getInstance()->removeFile("Minigames/FindCat/FindCatAni.json");
    h().advance(2.5f);
    EXPECT_NE(game_->gameOverPanel(), nullptr);
    EXPECT_EQ(game_->getBoxByIndex(0), nullptr);
    EXPECT_TRUE(game_->boxLayer()->children().empty());
    EXPECT_TRUE(h().logs().contains("a box of the level cannot be made"));
    // The game goes on to its panel's quit.
    Press(game_->gameOverPanel(), "Button_Quit");
    EXPECT_NE(top<MiniFindCatScene>(), game_);
}

TEST_F(FindCatTest, PauseStopsTheSwapsAndTheBoxesWhileStarsFinish) {
    Start();
    BuildLevel(1);
    WaitForPick();
    Tap(Drawn(CatBox()));
    h().advance(1.0f);  // the stars are in flight
    game_->showPausePanel();
    Box* box = game_->getBoxByIndex(0);
    box->runAction(engine::MoveBy::create(1.0f, engine::Vec2(50, 0)));
    const engine::Vec2 at = box->getPosition();
    const int level = game_->level();
    h().advance(2.0f);
    EXPECT_EQ(box->getPosition().x, at.x) << "a box of the level is frozen";
    EXPECT_EQ(game_->level(), level) << "the next level waits";
    EXPECT_EQ(game_->score(), 1) << "stars in flight land";
    game_->resumeGame();
    h().advance(0.5f);
    EXPECT_GT(box->getPosition().x, at.x);
    ASSERT_GE(StepUntil([&] { return game_->level() == level + 1; }, 120), 0);
}

}  // namespace
