/*
 * Tests the layer that mini-games share, through a small test game: pausing and resuming, the
 * pause and game-over panels with their ads, the win rule, and the pop-in of panel parts.
 * StartGame pushes the game's scene over a base scene, so leaving the game brings the base back,
 * and tests that loop pop the scene before the next round if it is still there. The hooks stand
 * between the game and its host and record ad calls and results, while the game's journal records
 * the calls the layer makes on it. Scores are chosen at or just below a target.
 */
#include "MiniTestSupport.h"
#include "Minigames/MiniLoadingLayer.h"
#include "engine/actions/Action.h"
#include "engine/ui/Text.h"

namespace {

using engine::RecordingAudio;

class BaseLayerTest : public MiniTest {
protected:
    // The module over a base scene, and a game of the index running in it.
    TestGame* StartGame(int index, int score = 0) {
        hooks_.install();
        // The base scene has to run first: the game's scene is pushed on top of it, and a won game
        // must land on exactly this scene again.
        base_ = engine::Scene::create();
        h().runScene(base_.get());
        engine::Scene* scene = engine::Scene::create();
        game_ = TestGame::create(index);
        // Score and pause button position are set before the scene is pushed, so the game has them
        // from its first frame.
        game_->setScore(score);
        game_->setPauseButtonPos(engine::Vec2(580, 920));
        scene->addChild(game_.get());
        director()->pushScene(scene);
        h().step();
        return game_.get();
    }
    engine::Node* Find(engine::Node* root, const std::string& name) {
        // A null root gives null, so lookups can be chained and checked once at the end, as the ad
        // test does with the board and its two halves.
        return root ? root->findDescendantByName(name) : nullptr;
    }
    void Back() {
        h().back();
        h().step();
    }
    void TearDown() override {
        // The fixture's own reference goes first, so the game is not kept alive by it while the
        // base fixture tears down.
        game_ = nullptr;
        MiniTest::TearDown();
    }
    engine::RefPtr<TestGame> game_;
};

TEST_F(BaseLayerTest, StartsPlayingWithFullVolumesAndKeysOn) {
    TestGame* game = StartGame(MINI_GAME_FIND_CAT);
    EXPECT_EQ(game->state(), MINI_STATE_PLAYING);
    EXPECT_EQ(game->score(), 0);
    EXPECT_FALSE(game->isPausedGame());
    EXPECT_TRUE(game->isKeyboardEnabled());
    EXPECT_EQ(miniGameDatas[MINI_GAME_HIT_MOUSE].targetScore, 40);
    EXPECT_EQ(miniGameDatas[MINI_GAME_FIND_CAT].targetScore, 20);
    EXPECT_EQ(miniGameDatas[MINI_GAME_FISHING].targetScore, 35);
    EXPECT_EQ(miniGameDatas[MINI_GAME_FISHING].gameImage, "Minigames/Fishing/mini_game_fishingt.png");
}

TEST_F(BaseLayerTest, BackKeyByState) {
    // A score of 10 is below the target of 40, so the quit at the end counts as lost.
    TestGame* game = StartGame(MINI_GAME_HIT_MOUSE, 10);
    Back();
    EXPECT_EQ(game->state(), MINI_STATE_PAUSED);
    ASSERT_NE(game->pausePanel(), nullptr);
    // The panel hangs on the running scene and not on the layer that gets paused.
    EXPECT_EQ(game->pausePanel()->getParent(), running());
    EXPECT_TRUE(game->isPaused());

    Back();  // the layer is paused, its key listener is not
    EXPECT_EQ(game->state(), MINI_STATE_PLAYING);
    EXPECT_EQ(game->pausePanel(), nullptr);
    EXPECT_FALSE(game->isPaused());
    // One entry each: opening and closing the panel by key reaches the game's own pause and resume
    // just once.
    EXPECT_EQ(game->journal, (std::vector<std::string>{"pause", "resume"}));

    game->showGameOverPanel();
    EXPECT_EQ(game->step(), MINI_STEP_OVER);
    game->showPausePanel();  // the pause button after the end changes nothing
    EXPECT_EQ(game->state(), MINI_STATE_OVER);
    EXPECT_EQ(game->pausePanel(), nullptr);

    Back();  // over: quits; below the target back to the loading screen
    EXPECT_FALSE(game->isKeyboardEnabled());
    h().step();
    EXPECT_NE(top<MiniLoadingLayer>(), nullptr);
    // A lost quit reports nothing to the host; it only goes back to the loading screen.
    EXPECT_TRUE(hooks_.results.empty());
}

TEST_F(BaseLayerTest, PauseTwiceThenResumeRestoresBothVolumes) {
    TestGame* game = StartGame(MINI_GAME_FISHING);
    // Two different values, neither 0 nor 1, so that swapped volumes or a reset to full would be
    // noticed.
    engine::AudioEngine::setMusicVolume(0.7f);
    engine::AudioEngine::setEffectsVolume(0.4f);
    game->pauseMiniGame();
    EXPECT_FLOAT_EQ(engine::AudioEngine::musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::effectsVolume(), 0.0f);
    // At this point both volumes read 0. If the second pause saved them again, the resume would
    // restore 0 in place of 0.7 and 0.4.
    game->pauseMiniGame();
    game->resumeMiniGame();
    EXPECT_FLOAT_EQ(engine::AudioEngine::musicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::effectsVolume(), 0.4f);
    EXPECT_EQ(hooks_.count("hideNative"), 1);

    // The pause panel over a paused game does not pause again either.
    game->showPausePanel();
    game->showPausePanel();
    Back();
    EXPECT_FLOAT_EQ(engine::AudioEngine::musicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::effectsVolume(), 0.4f);
}

TEST_F(BaseLayerTest, QuitOrRestartWhilePausedRestoresVolumes) {
    for (bool restart : {true, false}) {
        // 35 is exactly the target for this game, so the quit round leaves as a win.
        TestGame* game = StartGame(MINI_GAME_FISHING, 35);
        engine::AudioEngine::setMusicVolume(0.6f);
        engine::AudioEngine::setEffectsVolume(0.5f);
        game->showPausePanel();
        if (restart) {
            game->restartGame();
        } else {
            game->quitGame();
        }
        // Read before the next frame: the volumes must be back by the time the call returns, as
        // the scene is about to change.
        EXPECT_FLOAT_EQ(engine::AudioEngine::musicVolume(), 0.6f) << restart;
        EXPECT_FLOAT_EQ(engine::AudioEngine::effectsVolume(), 0.5f) << restart;
        EXPECT_GE(hooks_.count("hideNative"), 1);
        h().step(2);
    }
}

TEST_F(BaseLayerTest, PauseNodesStopWhileOtherChildrenRun) {
    TestGame* game = StartGame(MINI_GAME_FIND_CAT);
    // Makes a new action on each call, since each node needs one of its own. It moves its node 60
    // points a second.
    auto mover = [] { return engine::RepeatForever::create(engine::MoveBy::create(1.0f, engine::Vec2(60, 0))); };
    game->actor()->runAction(mover());
    game->other()->runAction(mover());
    // The probe has no parent, so this reference keeps it alive until the layer's action sets its
    // tag.
    engine::RefPtr<engine::Node> layerProbe(engine::Node::create());
    game->runAction(engine::Sequence::create({engine::Delay::create(0.5f), engine::Call::create([&] {
                                                  layerProbe->setTag(7);
                                              })}));
    h().advance(0.25f);
    game->showPausePanel();
    const engine::Vec2 actorAt = game->actor()->getPosition();
    const engine::Vec2 otherAt = game->other()->getPosition();
    h().advance(0.5f);
    EXPECT_EQ(game->actor()->getPosition(), actorAt);
    // The node not registered for pausing covers about 30 points in the 0.5 s; 20 leaves room for
    // frame rounding.
    EXPECT_GT(game->other()->getPosition().x, otherAt.x + 20);
    EXPECT_EQ(layerProbe->getTag(), -1);  // the layer's own actions wait too

    game->resumeGame();
    h().advance(0.5f);
    EXPECT_GT(game->actor()->getPosition().x, actorAt.x + 20);
    // The layer's action had 0.25 s behind it at the pause. With 0.5 s more it passes its 0.5 s
    // delay, which shows that it went on and was not dropped.
    EXPECT_EQ(layerProbe->getTag(), 7);

    // Once taken off the list the actor must keep moving through a pause, about 18 points in 0.3
    // s.
    game->removePauseNode(game->actor());
    game->pauseMiniGame();
    const engine::Vec2 freed = game->actor()->getPosition();
    h().advance(0.3f);
    EXPECT_GT(game->actor()->getPosition().x, freed.x);
}

// The advertisement choices of both panels.
struct AdCase {
    // Which panel is opened: the game-over panel if true, the pause panel if not.
    bool gameOver;
    // What the host answers: a pop ad is due, a native ad is rejected beside a pop ad, a native ad
    // is loaded.
    bool popDue, reject, nativeLoaded;
    // The expected choice. On the pause panel pop equals popDue, and native needs a loaded ad that
    // is not both due for a pop and rejected. On the game-over panel pop is always true, so a
    // rejection alone rules the native ad out.
    bool pop, native;
    // Whether the pop ad is confirmed to the host: on the pause panel whenever it was due, on the
    // game-over panel not even then.
    bool confirm;
};

TEST_F(BaseLayerTest, AdChoicesOfBothPanels) {
    const AdCase cases[] = {
        // pause panel: a pop ad only when one is due; the native one unless rejected with it
        {false, true, true, true, true, false, true},
        {false, true, false, true, true, true, true},
        {false, true, false, false, true, false, true},
        {false, false, true, true, false, true, false},
        {false, false, false, false, false, false, false},
        // game-over panel: always a pop ad, never confirmed
        {true, false, true, true, true, false, false},
        {true, false, false, true, true, true, false},
        {true, true, false, false, true, false, false},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "over=" << c.gameOver << " due=" << c.popDue << " reject=" << c.reject
                                        << " loaded=" << c.nativeLoaded);
        TestGame* game = StartGame(MINI_GAME_HIT_MOUSE);
        // Set and cleared after the game has started, so calls made during the start do not count
        // towards the panel.
        hooks_.popDue = c.popDue;
        hooks_.reject = c.reject;
        hooks_.nativeLoaded = c.nativeLoaded;
        hooks_.calls.clear();
        hooks_.nativeRects.clear();
        if (c.gameOver) {
            game->showGameOverPanel();
        } else {
            game->showPausePanel();
        }
        engine::ui::Widget* panel = c.gameOver ? game->gameOverPanel() : game->pausePanel();
        ASSERT_NE(panel, nullptr);
        engine::Node* board = Find(panel, "Panel_Board");
        engine::Node* topHalf = Find(board, "Panel_Board_Top");
        engine::Node* bottomHalf = Find(board, "Panel_Board_Bottom");
        ASSERT_TRUE(board && topHalf && bottomHalf);
        // This first call comes as the panel opens; the second, pop2, follows only after the delay
        // checked below.
        EXPECT_EQ(hooks_.count("pop1"), c.pop ? 1 : 0);
        EXPECT_TRUE(h().logs().contains("===========   bIsShowPop=" + std::to_string(c.pop) +
                                        " ,  bIsShowNative=" + std::to_string(c.native) + "   ,  =================="));
        if (c.native) {
            // The halves move apart to leave the board's height free for the ad: with a board 400
            // high and a lower half of 200 they stand at 400 and -200.
            EXPECT_FLOAT_EQ(topHalf->getPositionY(), board->getContentSize().height);
            EXPECT_FLOAT_EQ(bottomHalf->getPositionY(), -bottomHalf->getContentSize().height);
        } else {
            EXPECT_FLOAT_EQ(topHalf->getPositionY(), 200.0f);  // where the file puts them
            EXPECT_FLOAT_EQ(bottomHalf->getPositionY(), 0.0f);
        }
        if (!c.gameOver && c.popDue && c.reject) {
            EXPECT_EQ(hooks_.nativeAsked, 0) << "asked only when not rejected";
        }

        // Nothing at 0.45 s and everything at 0.55 s brackets a delay of half a second.
        h().advance(0.45f);
        EXPECT_EQ(hooks_.count("native") + hooks_.count("pop2"), 0);
        h().advance(0.1f);
        EXPECT_EQ(hooks_.count("native"), c.native ? 1 : 0);
        if (c.native) {
            ASSERT_EQ(hooks_.nativeRects.size(), 1u);
            // The host is given the whole board as the ad's place, in world coordinates.
            EXPECT_EQ(hooks_.nativeRects[0], MiniGTools::toWorldRect(board));
        }
        EXPECT_EQ(hooks_.count("pop2"), c.pop ? 1 : 0);
        EXPECT_EQ(hooks_.count("confirm"), c.confirm ? 1 : 0);
        // A counter of its own, which clearing the calls does not touch; left alone, it would
        // spoil the zero check of a later case.
        hooks_.nativeAsked = 0;
        director()->popScene();
        h().step();
    }
}

TEST_F(BaseLayerTest, GameOverAtTheTargetAndOneBelow) {
    struct Case {
        int score;
        bool won;
    };
    // Reaching the target is enough: 40 of 40 wins and 39 loses.
    for (const Case& c : {Case{40, true}, Case{39, false}}) {
        SCOPED_TRACE(c.score);
        TestGame* game = StartGame(MINI_GAME_HIT_MOUSE, c.score);
        audio_->clearRecords();
        game->showGameOverPanel();
        EXPECT_EQ(game->state(), MINI_STATE_OVER);
        EXPECT_EQ(game->journal, std::vector<std::string>{"refresh"});
        EXPECT_FALSE(game->isPaused());
        engine::ui::Widget* panel = game->gameOverPanel();
        ASSERT_NE(panel, nullptr);
        engine::Node* board = Find(panel, "Panel_Board");
        EXPECT_EQ(Find(board, "Img_Success_Title")->isVisible(), c.won);
        EXPECT_EQ(Find(board, "Img_Fail_Title")->isVisible(), !c.won);
        auto* t1 = dynamic_cast<engine::ui::TextAtlas*>(Find(board, "Label_Ticket_1"));
        auto* t2 = dynamic_cast<engine::ui::TextAtlas*>(Find(board, "Label_Ticket_2"));
        auto* t3 = dynamic_cast<engine::ui::TextAtlas*>(Find(board, "Label_Ticket_3"));
        ASSERT_TRUE(t1 && t2 && t3);
        // Both score labels are filled in either case, and the result only decides which of them
        // is visible. The third shows the target.
        EXPECT_EQ(t1->getString(), std::to_string(c.score));
        EXPECT_EQ(t2->getString(), std::to_string(c.score));
        EXPECT_EQ(t3->getString(), "40");
        EXPECT_EQ(t1->isVisible(), c.won);
        EXPECT_EQ(t2->isVisible(), !c.won);
        engine::Node* retry = Find(board, "Button_Retry");
        engine::Node* quit = Find(board, "Button_Quit");
        EXPECT_EQ(retry->isVisible(), !c.won);
        // After a win there is no retry button, so quit moves to the middle of the board; after a
        // loss it keeps its place at 310.
        if (c.won) {
            EXPECT_FLOAT_EQ(quit->getPositionX(), board->getContentSize().width / 2);
        } else {
            EXPECT_FLOAT_EQ(quit->getPositionX(), 310.0f);
        }
        int wins = 0, losses = 0;
        for (const engine::AudioRecord& r : audio_->records()) {
            // Path and loop flag both have to match, so a looping jingle or the sound of the other
            // result makes the counts wrong.
            wins += r.op == "playEffect" && r.path == "Minigames/Sound/gamewin.ogg" && !r.loop;
            losses += r.op == "playEffect" && r.path == "Minigames/Sound/gameover.ogg" && !r.loop;
        }
        EXPECT_EQ(wins, c.won ? 1 : 0);
        EXPECT_EQ(losses, c.won ? 0 : 1);
        // A second game over replaces the panel.
        engine::ui::Widget* first = panel;
        game->showGameOverPanel();
        EXPECT_NE(game->gameOverPanel(), first);
        // Counts by name among the scene's children: a panel that was replaced but not removed
        // would make two.
        int panels = 0;
        for (engine::Node* n : running()->children()) panels += n->getName() == "Mini_Game_GameOver";
        EXPECT_EQ(panels, 1);
        director()->popScene();
        h().step();
    }
}

TEST_F(BaseLayerTest, QuitFromThePausePanelByTheWinRule) {
    struct Case {
        int score;
        bool won;
    };
    for (const Case& c : {Case{20, true}, Case{19, false}}) {
        SCOPED_TRACE(c.score);
        hooks_.results.clear();
        TestGame* game = StartGame(MINI_GAME_FIND_CAT, c.score);
        game->showPausePanel();
        h().advance(1.2f);  // every button has popped in
        engine::Node* quit = Find(game->pausePanel(), "Button_Quit");
        ASSERT_NE(quit, nullptr);
        audio_->clearRecords();
        h().tap(WorldCentre(quit));
        h().step();
        // With the keys off, a back key during the change of scene cannot quit a second time.
        EXPECT_FALSE(game->isKeyboardEnabled());
        bool clicked = false;
        for (const engine::AudioRecord& r : audio_->records()) clicked |= r.path == "Minigames/Sound/button.ogg";
        EXPECT_TRUE(clicked);
        if (c.won) {
            EXPECT_EQ(hooks_.results, std::vector<int>{MINI_RESULT_WIN});
            EXPECT_EQ(running(), base_.get());
            // The won game's scene is already gone, so popping here as in the lost case would
            // remove the base scene.
            continue;
        }
        EXPECT_TRUE(hooks_.results.empty());
        EXPECT_NE(top<MiniLoadingLayer>(), nullptr);
        // The loading screen starts a new game by itself; 240 frames is the limit for that wait.
        // Still no result may have been reported.
        ASSERT_GE(StepUntil([&] { return top<MiniGame>() != nullptr; }, 240), 0);
        EXPECT_TRUE(hooks_.results.empty());
        director()->popScene();
        h().step();
    }
}

TEST_F(BaseLayerTest, PausePanelButtonsAndTheCloseButtonAtThePauseButton) {
    TestGame* game = StartGame(MINI_GAME_FISHING);
    game->showPausePanel();
    // Held by a reference so that the panel can still be asked for its parent after the close
    // button has removed it.
    engine::RefPtr<engine::ui::Widget> panel(game->pausePanel());
    engine::Node* close = Find(panel.get(), "Button_Close");
    // The close button covers the place given for the pause button, so one spot on the screen both
    // pauses and resumes.
    EXPECT_EQ(WorldCentre(close), engine::Vec2(580, 920));
    h().advance(1.2f);
    h().tap(WorldCentre(close));
    h().step();
    EXPECT_EQ(game->state(), MINI_STATE_PLAYING);
    EXPECT_EQ(panel->getParent(), nullptr);

    game->showPausePanel();
    h().advance(1.2f);
    h().tap(WorldCentre(Find(game->pausePanel(), "Button_Restart")));
    h().step();
    EXPECT_EQ(game->journal.back(), "restart");
}

// The pop-in: scale 0 until the delay, then 1.3, 0.9, 1.0 a step each.
TEST_F(BaseLayerTest, PopInDelaysOfBothPanels) {
    struct Case {
        bool gameOver;
        const char* name;
        float delay;
    };
    const Case cases[] = {{false, "Img_Title", 0.2f},      {false, "Button_Restart", 0.6f},
                          {false, "Button_Quit", 0.6f},    {false, "Button_Close", 0.8f},
                          {true, "Img_Fail_Title", 0.2f},  {true, "Img_Board_Bg", 0.2f},
                          {true, "Img_Bonus", 0.6f},       {true, "Label_Ticket_2", 0.7f},
                          {true, "Img_Target", 0.8f},      {true, "Label_Ticket_3", 0.9f},
                          {true, "Button_Retry", 1.0f},    {true, "Button_Quit", 1.0f}};
    for (bool gameOver : {false, true}) {
        // A score of 3 is far below the target, so the title, label and retry button of a lost
        // game are the ones that pop in.
        TestGame* game = StartGame(MINI_GAME_HIT_MOUSE, 3);
        if (gameOver) {
            game->showGameOverPanel();
        } else {
            game->showPausePanel();
        }
        engine::ui::Widget* panel = gameOver ? game->gameOverPanel() : game->pausePanel();
        std::vector<std::vector<float>> samples;
        std::vector<const Case*> mine;
        for (const Case& c : cases)
            if (c.gameOver == gameOver) mine.push_back(&c);
        // Scales sampled every frame for 1.5 s.
        std::vector<float> times;
        samples.resize(mine.size());
        for (int f = 0; f < 90; ++f) {
            h().step();
            // The sample is taken after the step, so the first one belongs to the end of frame one
            // and not to time 0.
            times.push_back((f + 1) * engine::testing::Harness::kDt);
            for (std::size_t i = 0; i < mine.size(); ++i) samples[i].push_back(Find(panel, mine[i]->name)->getScale());
        }
        for (std::size_t i = 0; i < mine.size(); ++i) {
            SCOPED_TRACE(mine[i]->name);
            const float d = mine[i]->delay;
            float peak = 0;
            for (std::size_t f = 0; f < times.size(); ++f) {
                // Three steps of 0.1 s end 0.3 s after the delay, and the small margins absorb
                // frame rounding. Button_Retry with its delay of 1.0 must be 0 before 0.99 s and 1
                // after 1.32 s, still inside the sampled 1.5 s.
                if (times[f] < d - 0.01f) {
                    EXPECT_FLOAT_EQ(samples[i][f], 0.0f) << times[f];
                }
                if (times[f] > d + 0.32f) {
                    EXPECT_FLOAT_EQ(samples[i][f], 1.0f) << times[f];
                }
                peak = std::max(peak, samples[i][f]);
            }
            // Proves that the part overshoots; growing straight to 1 would pass both checks above.
            EXPECT_NEAR(peak, 1.3f, 0.02f);
        }
        director()->popScene();
        h().step();
    }
}

TEST_F(BaseLayerTest, DelayShowNodeSpeeds) {
    TestGame* game = StartGame(MINI_GAME_HIT_MOUSE);
    struct Case {
        int speed;
        float step;
    };
    // The last case passes a speed that is none of the three, which must behave like the normal
    // one.
    for (const Case& c : {Case{MINI_FORM_SHOW_FAST, 0.05f}, Case{MINI_FORM_SHOW_NORMAL, 0.1f},
                          Case{MINI_FORM_SHOW_SLOW, 0.15f}, Case{7, 0.1f}}) {
        engine::Node* n = engine::Node::create();
        game->other()->addChild(n);
        // A long move is started first, to show that delayShowNode replaces what the node was
        // doing.
        n->runAction(engine::MoveBy::create(5.0f, engine::Vec2(100, 0)));
        game->delayShowNode(n, 0.1f, c.speed);
        EXPECT_EQ(n->numberOfRunningActions(), 1u) << "earlier actions stopped";
        EXPECT_EQ(n->getScale(), 0.0f);
        // The delay plus one step is the top of the bounce. For the slow speed that is 0.251 s;
        // the wait below ends at 0.571 s, just past the end of the third step at 0.55 s.
        h().advance(0.1f + c.step + 0.001f);
        EXPECT_NEAR(n->getScale(), 1.3f, 0.03f) << c.speed;
        h().advance(2 * c.step + 0.02f);
        EXPECT_FLOAT_EQ(n->getScale(), 1.0f) << c.speed;
    }
}

}  // namespace
