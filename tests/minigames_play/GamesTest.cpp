/*
 * Runs the same four checks against the hit-mouse, find-cat and fishing scenes. One test takes a
 * bare layer from the factory; the others start the scene through Play, which pushes it over a
 * base scene, then act on a panel or pop the scene. After a restart they fetch the top layer again
 * and compare it with the old pointer.
 */
#include "Minigames/MiniFindCatScene.h"
#include "Minigames/MiniFishingScene.h"
#include "Minigames/MiniHitMouseScene.h"
#include "PlayTestSupport.h"

#include <type_traits>

namespace {

// What the three games share: made by the factory with their index, a restart from either
// panel gives a fresh layer of the same game, and leaving a game stops its sounds.
template <class T>
class GamesTest : public GameTest {
protected:
    static int Index() {
        if constexpr (std::is_same_v<T, MiniHitMouseScene>) return MINI_GAME_HIT_MOUSE;
        if constexpr (std::is_same_v<T, MiniFindCatScene>) return MINI_GAME_FIND_CAT;
        // A type added to Games without its own branch above ends up here and is tested with the
        // fishing index.
        return MINI_GAME_FISHING;
    }
    // The phase a game starts in: find the cat shows its still boxes in phase 1.
    static int FirstStep() { return std::is_same_v<T, MiniFindCatScene> ? 1 : 0; }
};

using Games = ::testing::Types<MiniHitMouseScene, MiniFindCatScene, MiniFishingScene>;
TYPED_TEST_SUITE(GamesTest, Games);

TYPED_TEST(GamesTest, TheFactoryMakesTheGameOfItsIndex) {
    MiniBaseLayer* layer = MiniGameFactory::createGameLayer(this->Index());
    // A null layer also fails this cast, so the calls below are reached only with a valid pointer.
    ASSERT_NE(dynamic_cast<TypeParam*>(layer), nullptr);
    EXPECT_EQ(layer->gameIndex(), this->Index());
    EXPECT_EQ(layer->score(), 0);
    EXPECT_EQ(layer->state(), MINI_STATE_PLAYING);
    EXPECT_FALSE(this->h().logs().contains("Assert failed"));
}

TYPED_TEST(GamesTest, RestartFromThePausePanelGivesAFreshGame) {
    TypeParam* game = this->template Play<TypeParam>();
    ASSERT_NE(game, nullptr);
    // By now hit mouse has left step 0 (it is at 2 after 2.35 s), so the step check below can tell
    // a new game from the old one.
    this->h().advance(3.0f);
    game->showPausePanel();
    ASSERT_NE(game->pausePanel(), nullptr);
    EXPECT_FLOAT_EQ(engine::AudioEngine::musicVolume(), 0);
    // Press waits 1.5 s for the panel before it taps. A missing button ends only Press, not this
    // test, and the checks below still run.
    this->Press(game->pausePanel(), "Button_Restart");
    TypeParam* fresh = this->template top<TypeParam>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, game);
    EXPECT_EQ(fresh->state(), MINI_STATE_PLAYING);
    EXPECT_EQ(fresh->step(), this->FirstStep());
    EXPECT_FLOAT_EQ(engine::AudioEngine::musicVolume(), 1) << "the pause's volumes are back";
    EXPECT_FLOAT_EQ(engine::AudioEngine::effectsVolume(), 1);
}

TYPED_TEST(GamesTest, RetryFromTheGameOverPanelGivesAFreshGame) {
    TypeParam* game = this->template Play<TypeParam>();
    ASSERT_NE(game, nullptr);
    // Opened directly, so no game has to be played to its end.
    game->showGameOverPanel();
    this->Press(game->gameOverPanel(), "Button_Retry");
    TypeParam* fresh = this->template top<TypeParam>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, game);
    EXPECT_EQ(fresh->state(), MINI_STATE_PLAYING);
}

TYPED_TEST(GamesTest, LeavingTheGameStopsItsSounds) {
    TypeParam* game = this->template Play<TypeParam>();
    ASSERT_NE(game, nullptr);
    this->h().advance(0.5f);
    // Without music playing here, the silence checked after the pop would prove nothing.
    ASSERT_TRUE(this->audio_->isMusicPlaying());
    this->director()->popScene();
    // The pop needs frames to take effect; game is not used after it, since its scene may be gone.
    this->h().step(2);
    EXPECT_FALSE(this->audio_->isMusicPlaying());
    EXPECT_EQ(this->audio_->liveEffects(), 0u);
}

}  // namespace
