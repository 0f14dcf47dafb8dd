/*
 * Exercises the static helpers and the shared instance of MiniGTools against the real engine
 * caches, a recording audio backend and a set of hooks. The tests turn on whether hooks are
 * installed: without them questions answer false and sound calls do nothing, with them each
 * wrapper reaches its hook. Sound ids index musicDatas, whose rows supply the path and the music
 * or effect kind used by play and preload. The last tests push a scene over a base scene and check
 * the order of leaving it: clean up at once, report the result, then pop on a later step.
 */
#include "MiniTestSupport.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/ui/Panel.h"

namespace {

using engine::RecordingAudio;

class ToolsTest : public MiniTest {};

// Seconds are padded to two digits and minutes are not, so 65 gives "1:05". The minutes wrap at
// sixty: 3600 seconds gives "0:00", with no hour shown.
TEST_F(ToolsTest, IntToTime) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "0:00"}, Case{9, "0:09"}, Case{10, "0:10"}, Case{65, "1:05"}, Case{120, "2:00"},
                          Case{599, "9:59"}, Case{600, "10:00"}, Case{3600, "0:00"}}) {
        EXPECT_EQ(MiniGTools::intToTime(c.seconds), c.text) << c.seconds;
    }
}

// The ids are used directly as indexes into musicDatas, so the order of the rows must follow the
// ids. A row put in the wrong place shows up here as a wrong path or a wrong kind.
TEST_F(ToolsTest, SoundTableNamesShippedOggFilesAndTheirTwins) {
    EXPECT_EQ(musicDatas[EFFECT_CAT_MEOW].mp3Path, "Minigames/Sound/catmiaomiao.mp3");
    EXPECT_EQ(musicDatas[EFFECT_CAT_MEOW].oggPath, "Minigames/Sound/catmiaomiao.ogg");
    EXPECT_EQ(musicDatas[EFFECT_COUNTDOWN].oggPath, "Minigames/Sound/321.ogg");
    EXPECT_EQ(musicDatas[MUSIC_GAME_OVER].oggPath, "Minigames/Sound/gameover.ogg");
    for (int id = 0; id < kMiniSoundCount; ++id) {
        const _MusicEffect& row = musicDatas[id];
        EXPECT_TRUE(engine::FileUtils::getInstance()->exists(row.oggPath)) << row.oggPath;
        // Both extensions are four characters long with the dot, so cutting four from each path
        // must leave the same stem, such as "Minigames/Sound/321".
        EXPECT_EQ(row.mp3Path.substr(0, row.mp3Path.size() - 4), row.oggPath.substr(0, row.oggPath.size() - 4));
        // The rope sound is flagged as music although its id lies among the effects. The other
        // music rows begin at MUSIC_CAT_BG and run to the end of the table, so a new effect has to
        // go in before that id.
        const bool music = id == EFFECT_ROPE || id >= MUSIC_CAT_BG;
        EXPECT_EQ(row.isMusic, music ? 1 : 0) << id;
    }
}

// Frames under a prefix in the frame cache, of a tiny texture.
void AddFrames(const std::string& prefix, int from, int to) {
    // One small texture serves all the frames of a call, since the tests look at frame names and
    // counts and not at pictures.
    engine::Texture* texture = engine::Texture::fromRGBA(4, 4, nullptr, true);
    for (int i = from; i <= to; ++i) {
        char name[64];
        // The number is padded to two digits and both ends of the range are included: 1 to 5 gives
        // "test_ani_01.png" up to "test_ani_05.png".
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), i);
        engine::FrameCache::getInstance()->addFrame(name, engine::SpriteFrame::create(texture, engine::Rect(0, 0, 4, 4)));
    }
}

TEST_F(ToolsTest, AddAnimationReadsConsecutiveFramesBelowTheCount) {
    AddFrames("test_ani_", 1, 5);
    AddFrames("test_ani_", 7, 7);  // after the gap: never read
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    // The count is an exclusive upper bound on numbers that start at 1. A count of 1 therefore
    // asks for no frame, and the call returns false and caches nothing, just as it does when the
    // first frame is missing.
    EXPECT_FALSE(MiniGTools::addAnimation("test_ani_", "one", 1));
    EXPECT_EQ(cache->get("one"), nullptr);
    EXPECT_FALSE(MiniGTools::addAnimation("no_such_", "none", 99));
    EXPECT_EQ(cache->get("none"), nullptr);

    struct Case {
        int count;
        std::size_t frames;
    };
    // Count 2 reads frame 01 alone, 5 reads 01 to 04 and 6 reads 01 to 05. With 99 the reading
    // stops at the missing 06, so the result still has five frames.
    for (const Case& c : {Case{2, 1}, Case{5, 4}, Case{6, 5}, Case{99, 5}}) {
        // Each count gets its own cache name, so an animation from an earlier case cannot stand in
        // for the one being checked.
        const std::string name = "ani" + std::to_string(c.count);
        ASSERT_TRUE(MiniGTools::addAnimation("test_ani_", name, c.count)) << c.count;
        engine::FrameAnimation* ani = cache->get(name);
        ASSERT_NE(ani, nullptr);
        EXPECT_EQ(ani->frameCount(), c.frames) << c.count;
        EXPECT_FLOAT_EQ(ani->delayPerUnit(), 0.1f);
        EXPECT_EQ(ani->loops(), 1);
    }
    EXPECT_EQ(cache->get("ani99")->frame(0), engine::FrameCache::getInstance()->frame("test_ani_01.png"));
}

// Hooks are not installed here, so each call meets an empty one and must return quietly instead of
// calling it. An empty sound hook counts as sound off, which is why playEffect gives 0.
TEST_F(ToolsTest, WithEveryHookEmptyQuestionsAreFalseAndNothingSounds) {
    MiniGTools* t = MiniGTools::getInstance();
    EXPECT_FALSE(t->isSoundEnabled());
    EXPECT_FALSE(t->isNativeAdLoaded());
    EXPECT_FALSE(t->isRejectPopAndNative());
    EXPECT_FALSE(t->isShowRandomPopAvailable());
    EXPECT_EQ(MiniGTools::playEffect(EFFECT_BUTTON, false), 0);
    MiniGTools::playBgMusic(MUSIC_CAT_BG, true);
    // The reference pointer keeps the node alive for the whole test, as showNativeAd is handed a
    // bare pointer.
    engine::RefPtr<engine::Node> node(engine::Node::create());
    t->showNativeAd(node.get());
    t->showLoadingNativeAd();
    t->hideNativeAd();
    t->showNormalPopAd();
    t->showPop1();
    t->showPop2();
    t->showPop2AndConfirm();
    t->showBannerAd();
    t->hideBannerAd();
    EXPECT_TRUE(audio_->records().empty()) << audio_->text();
    // The log line is written when an effect really plays, so its absence shows that playEffect
    // returned before reaching the audio engine.
    EXPECT_FALSE(h().logs().contains("GTools::playEffect"));
}

// The fake hooks append a name to one list when called. Comparing the whole list catches a wrapper
// wired to a neighbour's hook, a hook called twice and a changed order.
TEST_F(ToolsTest, HookWrappersCallTheirOwnHook) {
    hooks_.install();
    MiniGTools* t = MiniGTools::getInstance();
    hooks_.nativeLoaded = hooks_.reject = hooks_.popDue = true;
    EXPECT_TRUE(t->isNativeAdLoaded());
    EXPECT_TRUE(t->isRejectPopAndNative());
    EXPECT_TRUE(t->isShowRandomPopAvailable());
    t->showLoadingNativeAd();
    t->hideNativeAd();
    t->showNormalPopAd();
    t->showPop1();
    t->showPop2();
    t->showPop2AndConfirm();
    t->showBannerAd();
    t->hideBannerAd();
    // "pop2" stands twice in a row because showPop2AndConfirm first calls the same hook as
    // showPop2 and then the confirm hook.
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"loadingNative", "hideNative", "pop", "pop1", "pop2", "pop2",
                                                      "confirm", "banner", "hideBanner"}));
}

// The two hooks of showPop2AndConfirm are tested for emptiness separately: a missing pop2 hook
// must not keep the confirm hook from being called.
TEST_F(ToolsTest, Pop2AndConfirmWithOnlyTheConfirmHook) {
    int confirmed = 0;
    MiniGTools::getInstance()->_pop2ConfirmHook = [&] { ++confirmed; };
    MiniGTools::getInstance()->showPop2AndConfirm();
    EXPECT_EQ(confirmed, 1);
}

TEST_F(ToolsTest, ShowNativeAdGivesTheNodesWorldRectangle) {
    hooks_.install();
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    engine::Node* child = engine::Node::create();
    child->setContentSize(engine::Size(40, 20));
    child->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    child->setPosition(30, 10);
    parent->addChild(child);
    // The child's middle is at (30, 10), so its corner is at (10, 0) in the parent. Doubled and
    // moved by (100, 50) that becomes (120, 50). The parent's scale moves the origin but leaves
    // the width and height alone.
    const engine::Rect world = MiniGTools::toWorldRect(child);
    EXPECT_EQ(world, engine::Rect(120, 50, 40, 20));  // origin (10, 0) in the parent; size unscaled
    // The point is the child's position, not its corner: 100 + 2 * 30 = 160 and 50 + 2 * 10 = 70.
    EXPECT_EQ(MiniGTools::toWorldPoint(child), engine::Vec2(160, 70));
    MiniGTools::getInstance()->showNativeAd(child);
    ASSERT_EQ(hooks_.nativeRects.size(), 1u);
    EXPECT_EQ(hooks_.nativeRects[0], world);
}

TEST_F(ToolsTest, EffectsAndMusicPlayTheOggRowOnlyWithSoundOn) {
    hooks_.install();
    const int handle = MiniGTools::playEffect(EFFECT_BUTTON, false);
    // Handles of playing effects start at 1, which leaves 0 free to mean that nothing was played.
    EXPECT_GE(handle, 1);
    EXPECT_TRUE(h().logs().contains("GTools::playEffect SoundId=" + std::to_string(handle) + "  , key=12"));
    const int rope = MiniGTools::playEffect(EFFECT_ROPE, true);
    EXPECT_EQ(audio_->effectState(rope), RecordingAudio::State::Playing);
    MiniGTools::stopEffect(rope);
    EXPECT_NE(audio_->effectState(rope), RecordingAudio::State::Playing);

    MiniGTools::playBgMusic(MUSIC_FISH_BG, true);
    EXPECT_EQ(audio_->musicPath(), "Minigames/Sound/fishbg.ogg");
    EXPECT_EQ(audio_->musicState(), RecordingAudio::State::Playing);

    hooks_.soundOn = false;
    // The records are emptied after the sound is turned off, so what is found below can come only
    // from calls made while it is off.
    audio_->clearRecords();
    EXPECT_EQ(MiniGTools::playEffect(EFFECT_BUTTON, false), 0);
    MiniGTools::playBgMusic(MUSIC_CAT_BG, true);
    EXPECT_TRUE(audio_->records().empty());
    EXPECT_EQ(audio_->musicPath(), "Minigames/Sound/fishbg.ogg");
    // Turning the sound off blocks new requests but does not stop what is playing: the fish music
    // stays on and is not replaced by the cat music.
    EXPECT_EQ(audio_->musicState(), RecordingAudio::State::Playing);
}

TEST_F(ToolsTest, PlayBgMusicWithoutASoundHookLeavesTheMusicPlaying) {
    // The music is started through the engine itself, past the sound check in MiniGTools. The
    // later playBgMusic must then neither replace nor stop it.
    engine::AudioEngine::playMusic("sound/android/music_home.ogg", true);
    MiniGTools::playBgMusic(MUSIC_MOUSE_BG, true);
    EXPECT_EQ(audio_->musicState(), RecordingAudio::State::Playing);
    EXPECT_EQ(audio_->musicPath(), "sound/android/music_home.ogg");
}

// The row's isMusic flag picks the preload call, so the rope sound is preloaded as music even
// though playEffect is what plays it. Both lists keep the order of the table, and together they
// must cover its 22 rows.
TEST_F(ToolsTest, PreloadAllEffectPreloadsEachRowByItsKind) {
    MiniGTools::preloadAllEffect();
    std::vector<std::string> music, effects;
    for (const engine::AudioRecord& r : audio_->records()) {
        if (r.op == "preloadMusic") music.push_back(r.path);
        if (r.op == "preloadEffect") effects.push_back(r.path);
    }
    EXPECT_EQ(music.size() + effects.size(), 22u);
    EXPECT_EQ(music, (std::vector<std::string>{"Minigames/Sound/rope.ogg", "Minigames/Sound/catbg.ogg",
                                               "Minigames/Sound/fishbg.ogg", "Minigames/Sound/mousebg.ogg",
                                               "Minigames/Sound/gamewin.ogg", "Minigames/Sound/gameover.ogg"}));
    EXPECT_EQ(effects.front(), "Minigames/Sound/catmiaomiao.ogg");
}

TEST_F(ToolsTest, DelayEnableWidgetReenablesAfterHalfASecond) {
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    h().runScene(scene.get());
    engine::ui::Panel* button = engine::ui::Panel::create();
    scene->addChild(button);
    MiniGTools::delayEnableWidget(button);
    EXPECT_FALSE(button->isEnabled());
    // The two checks lie on either side of the half second, at 0.45 and 0.55, which leaves room
    // for the rounding of whole frames.
    h().advance(0.45f);
    EXPECT_FALSE(button->isEnabled());
    h().advance(0.1f);
    EXPECT_TRUE(button->isEnabled());
}

class LeaveModuleTest : public ToolsTest {
protected:
    // The module's scene over a base scene, with the games' sheets loaded and sounds playing.
    void Prepare() {
        base_ = engine::Scene::create();
        h().runScene(base_.get());
        director()->pushScene(engine::Scene::create());
        // A pushed scene takes its place on the next step, so the depth is checked after one.
        h().step();
        ASSERT_EQ(director()->sceneDepth(), 2u);
        engine::FrameCache* frames = engine::FrameCache::getInstance();
        ASSERT_TRUE(frames->addFromPlist("Minigames/Fishing/Fishing.plist"));
        ASSERT_TRUE(frames->addFromPlist("Minigames/HitMouse/hitmouse.plist"));
        effect_ = engine::AudioEngine::playEffect("Minigames/Sound/rope.ogg", true);
        engine::AudioEngine::playMusic("Minigames/Sound/catbg.ogg", true);
    }
    // Expects the state right after returnGameMainScene, before another step. Sounds and sheets
    // must already be gone and the later clearing scheduled, while the pop is seen only after the
    // step made here. Stepping before calling this would mix the two stages.
    void ExpectLeft() {
        EXPECT_EQ(audio_->liveEffects(), 0u);
        EXPECT_EQ(audio_->musicState(), RecordingAudio::State::Stopped);
        EXPECT_FALSE(engine::FrameCache::getInstance()->isLoaded("Minigames/Fishing/Fishing.plist"));
        EXPECT_FALSE(engine::FrameCache::getInstance()->isLoaded("Minigames/HitMouse/hitmouse.plist"));
        EXPECT_TRUE(director()->scheduler()->isScheduled(MiniGTools::getInstance(), "schedule_clear"));
        h().step();
        EXPECT_EQ(director()->sceneDepth(), 1u);
        EXPECT_EQ(running(), base_.get());
    }
    int effect_ = 0;
};

// With no result callback set, leaving must still do the rest of its work, including a single call
// of the banner hook.
TEST_F(LeaveModuleTest, WithoutACallbackItStillStopsHidesUnloadsAndPops) {
    int hidden = 0;
    MiniGTools::getInstance()->_hideBannerAdHook = [&] { ++hidden; };
    Prepare();
    MiniGTools::getInstance()->returnGameMainScene(MINI_RESULT_NOT_PLAYED);
    EXPECT_EQ(hidden, 1);
    ExpectLeft();
}

TEST_F(LeaveModuleTest, TheCallbackRunsOnceBeforeThePop) {
    Prepare();
    std::vector<int> results;
    std::size_t depthAtCall = 0;
    MiniGTools::getInstance()->SetResultCallback([&](int code) {
        results.push_back(code);
        // The depth is read inside the callback, since afterwards it could not be told whether the
        // pop came before or after it.
        depthAtCall = director()->sceneDepth();
    });
    MiniGTools::getInstance()->returnGameMainScene(MINI_RESULT_WIN);
    ExpectLeft();
    EXPECT_EQ(depthAtCall, 2u);  // the module still covered the makeover game
    // A second return does not report again: the callback is dropped once used, so the list still
    // holds just the win and no quit.
    MiniGTools::getInstance()->returnGameMainScene(MINI_RESULT_QUIT);
    h().step();
    EXPECT_EQ(results, std::vector<int>{MINI_RESULT_WIN});
}

}  // namespace
