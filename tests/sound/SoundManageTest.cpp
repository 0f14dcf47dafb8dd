/*
 * Runs the sound manager on a recording audio backend, so the checks read the calls and states
 * that reached the engine. The fixture writes a small resource tree and an audio table into the
 * harness's writable directory. Each test then calls Restart(), which drops the manager, the save
 * store and the preferences so that the switch comes back from the preferences file. Effects are
 * identified by their place among the recorded playEffect calls, so clearing the records starts
 * the numbering again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KVData/KVAudioTbl.h"
#include "KVData/KVSaveManage.h"
#include "KVSound/KVSoundManage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Preferences.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;
using engine::RecordingAudio;

namespace {

// Two music rows, a one-shot and two looping effects ("Loop" 0 loops), and a row of
// another play type.
const char* const kAudioTable = R"([
  {"ID": 14, "Name": "music_home", "File": "music_home", "PlayType": 0, "Loop": 0},
  {"ID": 15, "Name": "music_play_room", "File": "music_play_room", "PlayType": 0, "Loop": 0},
  {"ID": 1, "Name": "click", "File": "click", "PlayType": 1, "Loop": 1},
  {"ID": 32, "Name": "water_loop", "File": "water_loop", "PlayType": 1, "Loop": 0},
  {"ID": 34, "Name": "dryer_loop", "File": "dryer_loop", "PlayType": 1, "Loop": 0},
  {"ID": 40, "Name": "odd", "File": "odd", "PlayType": 5, "Loop": 1}
])";

// The numbers are IDs in the table above. Row 40 exists but has a PlayType that is neither 0 nor
// 1, while 99 has no row, so the two reach different refusals in playSound().
const EAudioId kWater = static_cast<EAudioId>(32);
const EAudioId kDryer = static_cast<EAudioId>(34);
const EAudioId kOdd = static_cast<EAudioId>(40);
const EAudioId kNoRow = static_cast<EAudioId>(99);

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// stored, which the exact comparison with a handwritten preferences file needs.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The manager, the store and the table are process-wide, so both SetUp() and TearDown() drop them;
// otherwise one test's switch or remembered music would leak into the next.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string root = harness_.writableDir() + "res/";
        fs::create_directories(root + "data");
        fs::create_directories(root + "sound/android");
        // The temporary stream closes at the end of the statement, so the table is fully on disk
        // before Load() reads it.
        std::ofstream(root + "data/audio.json") << kAudioTable;
        for (const char* name : {"music_home", "music_play_room", "click", "water_loop", "dryer_loop", "odd"}) {
            std::ofstream(root + "sound/android/" + name + ".ogg") << "ogg";
        }
        // The root has to be set before the table loads, because "data/audio.json" is relative to
        // it.
        engine::FileUtils::getInstance()->setResourceRoot(root);
        KVAudioTbl::SharedAudioTbl()->Clear();
        ASSERT_TRUE(KVAudioTbl::SharedAudioTbl()->Load("data/audio.json"));
        // The fixture keeps its own reference to the backend so that tests can read the records
        // while the engine plays through it.
        audio_ = std::make_shared<RecordingAudio>();
        engine::AudioEngine::setBackend(audio_);
        KVSoundManage::deleteInstance();
        KVSaveManage::deleteInstance();
    }

    void TearDown() override {
        // Teardown drops the manager before the table and the audio engine it works with, and the
        // engine ends last.
        KVSoundManage::deleteInstance();
        KVSaveManage::deleteInstance();
        KVAudioTbl::SharedAudioTbl()->Clear();
        engine::AudioEngine::end();
    }

    // A new process as far as the switch is concerned: the store is read again from its file.
    KVSoundManage* Restart() {
        KVSoundManage::deleteInstance();
        KVSaveManage::deleteInstance();
        // Dropping the store alone is not enough: preferences still held in memory could answer in
        // place of the file.
        engine::Preferences::destroyInstance();
        KVSoundManage::createInstance();
        return KVSoundManage::sharedInstance();
    }

    std::string PrefsFile() { return harness_.writableDir() + "preferences.json"; }

    // Returns copies in call order. A result held across later calls does not grow, so the tests
    // call this again for each new count.
    std::vector<engine::AudioRecord> Played(const char* op) {
        std::vector<engine::AudioRecord> out;
        for (const auto& r : audio_->records()) {
            if (r.op == op) out.push_back(r);
        }
        return out;
    }

    // The handle of the n-th effect played.
    int Effect(std::size_t n) {
        // Counts from the last clearRecords(), and gives -1 when fewer than n + 1 effects were
        // played.
        auto played = Played("playEffect");
        return n < played.size() ? played[n].handle : -1;
    }

    engine::testing::Harness harness_;
    std::shared_ptr<RecordingAudio> audio_;
};

}  // namespace

// Off is tried before on because a fresh store already answers on. Only the off round shows a
// stored value winning over that default.
TEST_F(SoundTest, TheSwitchPersistsAcrossARestart) {
    // First launch: on, and the key is stored at once.
    KVSoundManage* sound = Restart();
    EXPECT_TRUE(sound->isSoundOn());
    // The search text has no space after the colon, so it also depends on the compact form in
    // which the preferences are written.
    EXPECT_NE(ReadFile(PrefsFile()).find("\"IS_SOUND_ON\":true"), std::string::npos) << ReadFile(PrefsFile());

    sound->setSoundOn(false);
    sound = Restart();
    EXPECT_FALSE(sound->isSoundOn());

    sound->setSoundOn(true);
    EXPECT_TRUE(Restart()->isSoundOn());
}

TEST_F(SoundTest, AStoredOffIsNotWrittenAgainAtConstruction) {
    // The uneven spacing is the probe: a rewrite in the compact form would change the text even if
    // the value stayed false.
    const std::string stored = "{ \"IS_SOUND_ON\" :  false }";
    std::ofstream(PrefsFile()) << stored;
    KVSoundManage* sound = Restart();
    EXPECT_FALSE(sound->isSoundOn());
    EXPECT_EQ(ReadFile(PrefsFile()), stored);
}

// Records are never cleared here, so the playMusic count runs on: 1 for home, 2 for the play room,
// 3 for its replay after the switch, 4 for home remembered while off.
TEST_F(SoundTest, MusicPlaysLoopingOnceAndFollowsTheSwitch) {
    KVSoundManage* sound = Restart();
    sound->playMusic(kAudioMusicHome);
    sound->playMusic(kAudioMusicHome);
    ASSERT_EQ(Played("playMusic").size(), 1u) << "the same music does not restart";
    EXPECT_EQ(Played("playMusic")[0].path, "sound/android/music_home.ogg");
    EXPECT_TRUE(Played("playMusic")[0].loop);

    sound->playMusic(kAudioMusicPlayRoom);
    EXPECT_EQ(Played("playMusic").size(), 2u);
    EXPECT_EQ(audio_->musicPath(), "sound/android/music_play_room.ogg");

    // Stopped, the manager still takes it as playing; off and on again replays it.
    sound->stopMusic();
    EXPECT_EQ(audio_->musicState(), RecordingAudio::State::Stopped);
    sound->playMusic(kAudioMusicPlayRoom);
    EXPECT_EQ(Played("playMusic").size(), 2u);
    sound->setSoundOn(false);
    sound->setSoundOn(true);
    EXPECT_EQ(Played("playMusic").size(), 3u);
    EXPECT_EQ(audio_->musicState(), RecordingAudio::State::Playing);

    // While off the music is only remembered.
    sound->setSoundOn(false);
    EXPECT_EQ(audio_->musicState(), RecordingAudio::State::Stopped);
    sound->playMusic(kAudioMusicHome);
    EXPECT_EQ(Played("playMusic").size(), 3u);
    sound->setSoundOn(true);
    EXPECT_EQ(audio_->musicPath(), "sound/android/music_home.ogg");
    EXPECT_EQ(audio_->musicState(), RecordingAudio::State::Playing);

    // An effect row asked for as music plays nothing, then or later.
    sound->playMusic(kAudioClick);
    sound->setSoundOn(false);
    sound->setSoundOn(true);
    // The fourth play was home, at the switch above. Staying at 4 after another off and on shows
    // that the refused request also displaced home as the music to bring back.
    EXPECT_EQ(Played("playMusic").size(), 4u);
    EXPECT_EQ(Played("playEffect").size(), 0u);
}

TEST_F(SoundTest, EffectsPlayAsTheirRowSays) {
    KVSoundManage* sound = Restart();
    struct Case {
        EAudioId id;
        bool plays;
        bool loop;
    } cases[] = {
        {kWater, true, true},  // "Loop" 0
        {kAudioClick, true, false},
        {kAudioMusicHome, false, false},
        {kOdd, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        // Clearing per case makes played[0] belong to this case and lets a refused row be checked
        // as a count of 0.
        audio_->clearRecords();
        sound->playSound(c.id, false);
        auto played = Played("playEffect");
        ASSERT_EQ(played.size(), c.plays ? 1u : 0u);
        if (!c.plays) continue;
        EXPECT_EQ(played[0].loop, c.loop);
        EXPECT_EQ(played[0].pitch, 1.0f);
        EXPECT_EQ(played[0].pan, 0.0f);
        EXPECT_EQ(played[0].gain, 1.0f);
    }
    // A row of the wrong play type is passed over without an assertion in the log, unlike the
    // missing row below, which leaves a message.
    EXPECT_EQ(harness_.logs().count("Assert failed"), 0u);

    audio_->clearRecords();
    sound->playSound(kNoRow, false);
    EXPECT_TRUE(harness_.logs().contains("Classes/KVSound/KVSoundManage function:playSound line:"));
    sound->setSoundOn(false);
    sound->playSound(kAudioClick, true);
    // Covers two calls at once, the id without a row and the click asked for while off, since the
    // records were last cleared before both.
    EXPECT_TRUE(Played("playEffect").empty());
}

// The second argument of playSound() asks for the handle to be remembered. Effect(0) to Effect(2)
// are the three water loops in order and Effect(3) is the dryer.
TEST_F(SoundTest, ARememberedLoopCanAlwaysBeStopped) {
    KVSoundManage* sound = Restart();

    sound->playSound(kWater, true);
    sound->stopSound();
    EXPECT_EQ(audio_->effectState(Effect(0)), RecordingAudio::State::None);

    // Switching sound off stops it: stopSound() would do nothing until sound is on again.
    sound->playSound(kWater, true);
    sound->setSoundOn(false);
    EXPECT_EQ(audio_->effectState(Effect(1)), RecordingAudio::State::None);
    sound->setSoundOn(true);

    // A remembered loop whose handle is about to be replaced is stopped first.
    sound->playSound(kWater, true);
    sound->playSound(kDryer, true);
    EXPECT_EQ(audio_->effectState(Effect(2)), RecordingAudio::State::None);
    EXPECT_EQ(audio_->effectState(Effect(3)), RecordingAudio::State::Playing);
    sound->stopSound();
    EXPECT_EQ(audio_->effectState(Effect(3)), RecordingAudio::State::None);
    // Counts over the whole backend, so a loop left running under a lost handle would show here.
    EXPECT_EQ(audio_->liveEffects(), 0u);
}

TEST_F(SoundTest, OtherEffectsAreLeftAloneByTheSwitch) {
    KVSoundManage* sound = Restart();
    // Two one-shots with remember: only the second can be stopped.
    sound->playSound(kAudioClick, true);
    sound->playSound(kAudioClick, true);
    sound->stopSound();
    // Replacing a remembered one-shot leaves it playing, whereas a remembered loop is stopped when
    // its handle is replaced.
    EXPECT_EQ(audio_->effectState(Effect(0)), RecordingAudio::State::Playing);
    EXPECT_EQ(audio_->effectState(Effect(1)), RecordingAudio::State::None);

    // Off leaves a loop that was not remembered and a remembered one-shot playing;
    // stopSound() does nothing while off and keeps the handle for later.
    sound->playSound(kWater, false);
    sound->playSound(kAudioClick, true);
    // Effect(2) loops but is not remembered, and Effect(3) is remembered but does not loop. The
    // switch stops an effect only when both hold, so both play on.
    sound->setSoundOn(false);
    sound->stopSound();
    EXPECT_EQ(audio_->effectState(Effect(2)), RecordingAudio::State::Playing);
    EXPECT_EQ(audio_->effectState(Effect(3)), RecordingAudio::State::Playing);
    sound->setSoundOn(true);
    sound->stopSound();
    EXPECT_EQ(audio_->effectState(Effect(3)), RecordingAudio::State::None);
    sound->stopSound(kWater);  // ids are not handles: nothing
    EXPECT_EQ(audio_->effectState(Effect(2)), RecordingAudio::State::Playing);
}

// The two volumes differ so that a mix-up between music and effects would show, and both are exact
// in binary, which allows plain equality.
TEST_F(SoundTest, VolumesGoToTheAudioEngine) {
    KVSoundManage* sound = Restart();
    sound->setBackgroundMusicVolume(0.25f);
    sound->setEffectsVolume(0.5f);
    EXPECT_EQ(sound->getBackgroundMusicVolume(), 0.25f);
    EXPECT_EQ(sound->getEffectsVolume(), 0.5f);
    EXPECT_EQ(engine::AudioEngine::musicVolume(), 0.25f);
    EXPECT_EQ(engine::AudioEngine::effectsVolume(), 0.5f);
}
