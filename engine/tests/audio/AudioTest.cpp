/*
 * Runs the static AudioEngine calls against a RecordingAudio backend and checks what each call
 * returns, what the backend holds afterwards and which record it wrote. A call goes from the
 * engine to the backend, which appends a record with the operation, path, handle and an ok flag.
 * The tests then read the newest record, the whole text or the state of a handle. Backend, frame
 * source and resource root are process-wide, so the fixture sets all three before each test and
 * takes the backend away afterwards.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/LogCapture.h"

using namespace engine;
using State = RecordingAudio::State;

namespace {

// A resource root holding two sound files, and a fresh recording backend.
class Audio : public ::testing::Test {
protected:
    // The order matters for the tests: both files exist before the first play call, because a path
    // that is not found makes the call fail. A new backend per test also starts handle numbers at
    // 1 and clears the ended state that an earlier test may have left.
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/engine-audio-XXXXXX";
        root_ = ::mkdtemp(tmpl);
        std::filesystem::create_directories(root_ + "/sound");
        // The temporary stream closes at the end of the statement, so the byte is on disk before
        // the engine looks for the file.
        std::ofstream(root_ + "/sound/a.ogg") << "a";
        std::ofstream(root_ + "/sound/b.ogg") << "b";
        FileUtils::getInstance()->setResourceRoot(root_);
        rec_ = std::make_shared<RecordingAudio>();
        AudioEngine::setBackend(rec_);
        // The frame source is static as well. EveryCallIsRecordedWithItsFrame installs a lambda
        // that refers to one of its locals, and it must not stay in use for later tests.
        AudioEngine::setFrameSource(nullptr);
    }
    void TearDown() override {
        AudioEngine::setBackend(nullptr);
        std::filesystem::remove_all(root_);
    }

    // Valid only after at least one recorded call, since back() on an empty container is
    // undefined.
    const AudioRecord& last() const { return rec_->records().back(); }

    std::string root_;
    // Shared with the engine. The test's own reference keeps the records readable after the engine
    // has ended or been given another backend.
    std::shared_ptr<RecordingAudio> rec_;
};

}  // namespace

// Strictly rising handles prove both halves of the name: starting from 0, a value greater than the
// previous one can be neither 0 nor a repeat. The set checks uniqueness a second time,
// independently of the order.
TEST_F(Audio, EffectHandlesAreNeverZeroAndNeverRepeat) {
    std::set<int> seen;
    int previous = 0;
    for (int i = 0; i < 10000; ++i) {
        // Mixes files and looping so that handles do not depend on either: i = 0 loops b.ogg, i =
        // 1 plays a.ogg once, i = 3 loops a.ogg.
        int h = AudioEngine::playEffect(i % 2 ? "sound/a.ogg" : "sound/b.ogg", i % 3 == 0);
        ASSERT_GT(h, previous) << "at effect " << i;
        ASSERT_TRUE(seen.insert(h).second);
        previous = h;
        // Stopping some effects at once and all of them now and then gives the backend free
        // places. A backend that handed a freed handle out again would fail the checks above.
        if (i % 4 == 0) AudioEngine::stopEffect(h);
        if (i % 1000 == 0) AudioEngine::stopAllEffects();
    }
    EXPECT_EQ(seen.size(), 10000u);
    EXPECT_EQ(seen.count(0), 0u);
}

// Uses the same file and loop flag for both effects, so that nothing but the handle tells the
// stopped one from the live one.
TEST_F(Audio, StaleHandleStopsNothing) {
    int first = AudioEngine::playEffect("sound/a.ogg", true);
    AudioEngine::stopEffect(first);
    int second = AudioEngine::playEffect("sound/a.ogg", true);
    ASSERT_NE(first, second);

    // The three functions share one signature, which lets them sit in one list of pointers and go
    // through the same bad handles.
    for (auto op : {&AudioEngine::stopEffect, &AudioEngine::pauseEffect, &AudioEngine::resumeEffect}) {
        op(first);
        EXPECT_FALSE(last().ok);
        // 0 is what playEffect returns on failure, so callers may well pass it on. A negative
        // number and one not yet given out must be refused in the same way.
        op(0);
        op(-5);
        op(second + 100);
        EXPECT_FALSE(last().ok);
    }
    // Had a bad handle matched the live effect, it would now be paused or gone.
    EXPECT_EQ(rec_->effectState(second), State::Playing);
    EXPECT_EQ(rec_->liveEffects(), 1u);
}

TEST_F(Audio, MissingFileIsLoggedWithItsPathAndFails) {
    // Good music is started first, so that the checks at the end can show that a failed playMusic
    // leaves it alone.
    ASSERT_TRUE(AudioEngine::playMusic("sound/a.ogg", true));
    struct Case {
        // Doubles as the trace text and as the operation name expected in the record.
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"playMusic", [] { EXPECT_FALSE(AudioEngine::playMusic("sound/none.ogg", true)); }},
        {"playEffect", [] { EXPECT_EQ(AudioEngine::playEffect("sound/none.ogg"), 0); }},
        {"preloadMusic", [] { AudioEngine::preloadMusic("sound/none.ogg"); }},
        {"preloadEffect", [] { AudioEngine::preloadEffect("sound/none.ogg"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the message of one case cannot satisfy the check of the
        // next; the four messages are identical.
        engine::testing::LogCapture logs;
        c.call();
        EXPECT_TRUE(logs.contains("audio: file not found: sound/none.ogg"));
        EXPECT_EQ(last().op, c.what);
        // The record keeps the path as the caller gave it, without the resource root in front.
        EXPECT_EQ(last().path, "sound/none.ogg");
        EXPECT_FALSE(last().ok);
    }
    EXPECT_EQ(rec_->musicPath(), "sound/a.ogg") << "a failed playMusic keeps the music";
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    EXPECT_EQ(rec_->liveEffects(), 0u);
}

TEST_F(Audio, MusicPlaysUntilStoppedPausedOrEnded) {
    // The rows form one running sequence: each starts from the state the row before it left, so an
    // inserted row changes the meaning of those after it. The ok field is the recorded result of
    // the call, playing is the state after it. The second pause fails because the music is already
    // paused.
    struct Step {
        const char* op;
        bool playing;
        bool ok;
    } steps[] = {
        {"resume", false, false},  // nothing to resume
        {"play-once", true, true}, // one-shot music plays until stopped
        {"pause", false, true},
        {"pause", false, false},
        {"resume", true, true},
        {"play-other", true, true},
        {"stop", false, true},
        {"resume", false, false},  // a stopped music stays stopped
        {"stop", false, false},
        {"play-once", true, true},
        {"end", false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.op);
        std::string op = s.op;
        if (op == "play-once") AudioEngine::playMusic("sound/a.ogg", false);
        if (op == "play-other") AudioEngine::playMusic("sound/b.ogg", true);
        if (op == "pause") AudioEngine::pauseMusic();
        if (op == "resume") AudioEngine::resumeMusic();
        if (op == "stop") AudioEngine::stopMusic();
        if (op == "end") AudioEngine::end();
        // Also read after "end": the fixture still owns the backend, so its last record can be
        // reached.
        EXPECT_EQ(last().ok, s.ok);
        EXPECT_EQ(AudioEngine::isMusicPlaying(), s.playing);
    }
}

TEST_F(Audio, EffectsPauseAndResumeOneOrAll) {
    int a = AudioEngine::playEffect("sound/a.ogg", true);
    int b = AudioEngine::playEffect("sound/b.ogg", false, 1.5f, -0.5f, 0.5f);
    AudioEngine::pauseEffect(a);
    EXPECT_EQ(rec_->effectState(a), State::Paused);
    EXPECT_EQ(rec_->effectState(b), State::Playing);
    // One effect is already paused at this point; pausing all must take the other along without
    // being stopped by the first.
    AudioEngine::pauseAllEffects();
    EXPECT_EQ(rec_->effectState(b), State::Paused);
    AudioEngine::resumeEffect(b);
    EXPECT_EQ(rec_->effectState(b), State::Playing);
    // The reverse mix: b was resumed by its own handle and a is still paused, so this has to bring
    // back a.
    AudioEngine::resumeAllEffects();
    EXPECT_EQ(rec_->effectState(a), State::Playing);
    AudioEngine::stopAllEffects();
    // None is the state of a handle that is no longer live, as opposed to Paused, which can be
    // resumed.
    EXPECT_EQ(rec_->effectState(a), State::None);
    EXPECT_EQ(rec_->effectState(b), State::None);
}

TEST_F(Audio, VolumesAreClampedAndScaleEveryEffect) {
    EXPECT_EQ(AudioEngine::musicVolume(), 1.0f);
    EXPECT_EQ(AudioEngine::effectsVolume(), 1.0f);
    // The NaN row has to follow the 0.7 row: NaN is ignored and the old value stays, which is the
    // 0.7 it expects. The other out-of-range inputs are clamped to 0..1, so -1 gives 0 while 2 and
    // infinity give 1.
    struct Case {
        float set;
        float expect;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
                 {0.7f, 0.7f}, {std::nanf(""), 0.7f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        AudioEngine::setMusicVolume(c.set);
        AudioEngine::setEffectsVolume(c.set);
        EXPECT_EQ(AudioEngine::musicVolume(), c.expect);
        EXPECT_EQ(AudioEngine::effectsVolume(), c.expect);
    }

    AudioEngine::setEffectsVolume(0.5f);
    int playing = AudioEngine::playEffect("sound/a.ogg", true, 1, 0, 0.5f);
    // The volume heard is the effects volume times the effect's gain: 0.5 * 0.5 = 0.25. After the
    // change to 1.0 the same effect must be at 1.0 * 0.5 = 0.5. These products are exact in
    // binary, so comparing with EXPECT_EQ holds.
    EXPECT_EQ(rec_->effectVolume(playing), 0.25f);
    AudioEngine::setEffectsVolume(1.0f);
    int later = AudioEngine::playEffect("sound/b.ogg", true, 1, 0, 0.8f);
    EXPECT_EQ(rec_->effectVolume(playing), 0.5f) << "applies to effects already playing";
    EXPECT_EQ(rec_->effectVolume(later), 0.8f);

    // A game pause: save both, silence, restore exactly.
    AudioEngine::setMusicVolume(0.6f);
    AudioEngine::setEffectsVolume(0.3f);
    float savedMusic = AudioEngine::musicVolume();
    float savedEffects = AudioEngine::effectsVolume();
    AudioEngine::setMusicVolume(0);
    AudioEngine::setEffectsVolume(0);
    // The effect keeps its gain of 0.8 while the product is 0, so restoring the effects volume is
    // enough to bring it back.
    EXPECT_EQ(rec_->effectVolume(later), 0.0f);
    AudioEngine::setMusicVolume(savedMusic);
    AudioEngine::setEffectsVolume(savedEffects);
    EXPECT_EQ(AudioEngine::musicVolume(), 0.6f);
    EXPECT_EQ(AudioEngine::effectsVolume(), 0.3f);
    // A volume change is a backend call like the others and leaves its own record, here the one
    // from the restore.
    EXPECT_EQ(last().op, "effectsVolume");
    EXPECT_EQ(last().volume, 0.3f);
}

TEST_F(Audio, EveryCallIsRecordedWithItsFrame) {
    uint64_t frame = 7;
    // Captured by reference, so assigning to frame moves the clock for the calls that follow.
    AudioEngine::setFrameSource([&frame] { return frame; });
    int h = AudioEngine::playEffect("sound/a.ogg", true, 1.5f, -0.25f, 0.5f);
    frame = 8;
    AudioEngine::stopEffect(h);
    // The second stop finds no such effect. It is still recorded, but with ok=0 and an empty path,
    // because the path came from the live effect.
    AudioEngine::stopEffect(h);
    AudioEngine::playMusic("sound/b.ogg", true);
    // The full text fixes field order and defaults too: a field the call does not use shows
    // loop=0, pitch=1, pan=0 and gain=1. The first line carries frame 7, the other three frame 8.
    EXPECT_EQ(rec_->text(),
              "7 playEffect path=sound/a.ogg handle=1 loop=1 pitch=1.5 pan=-0.25 gain=0.5 volume=1 ok=1\n"
              "8 stopEffect path=sound/a.ogg handle=1 loop=0 pitch=1 pan=0 gain=1 volume=1 ok=1\n"
              "8 stopEffect path= handle=1 loop=0 pitch=1 pan=0 gain=1 volume=1 ok=0\n"
              "8 playMusic path=sound/b.ogg handle=0 loop=1 pitch=1 pan=0 gain=1 volume=1 ok=1\n");
}

TEST_F(Audio, AfterEndCallsGiveNothingUntilANewBackend) {
    int h = AudioEngine::playEffect("sound/a.ogg", true);
    AudioEngine::playMusic("sound/b.ogg", true);
    AudioEngine::end();
    // Ending twice has to be harmless.
    AudioEngine::end();
    EXPECT_TRUE(AudioEngine::ended());
    EXPECT_EQ(rec_->effectState(h), State::None);
    EXPECT_EQ(rec_->musicState(), State::Stopped);
    // Taken after both end() calls, so that only records added by the calls below could change the
    // count.
    std::size_t recorded = rec_->records().size();
    EXPECT_EQ(AudioEngine::playEffect("sound/a.ogg"), 0);
    EXPECT_FALSE(AudioEngine::playMusic("sound/a.ogg", true));
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    // The getters answer 0 once ended, although the volume was 1 before.
    EXPECT_EQ(AudioEngine::musicVolume(), 0.0f);
    EXPECT_EQ(AudioEngine::effectsVolume(), 0.0f);
    AudioEngine::setMusicVolume(0.5f);
    EXPECT_EQ(rec_->records().size(), recorded) << "nothing reaches the ended backend";
    EXPECT_EQ(AudioEngine::backend(), rec_) << "its records stay readable";

    auto fresh = std::make_shared<RecordingAudio>();
    AudioEngine::setBackend(fresh);
    EXPECT_FALSE(AudioEngine::ended());
    // A new backend lifts the ended state and counts handles from 1 again. Handles kept from the
    // old backend can therefore equal new ones and must be dropped.
    EXPECT_EQ(AudioEngine::playEffect("sound/a.ogg"), 1);
}
