#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// One call as the backend saw it.
struct AudioRecord {
    uint64_t frame = 0;
    std::string op;
    std::string path;
    int handle = 0;
    bool loop = false;
    float pitch = 1;
    float pan = 0;
    float gain = 1;
    float volume = 1;
    bool ok = true;
};

// The backend that plays nothing: it keeps the state a player would have and
// records every call. Files are checked through FileUtils; a missing one is logged
// with its path and the call fails (ok = false). Sounds never end by themselves.
class RecordingAudio : public AudioBackend {
public:
    enum class State { None, Playing, Paused, Stopped };

    const std::vector<AudioRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // One line per record: "<frame> <op> path=... handle=... loop=... pitch=... pan=...
    // gain=... volume=... ok=...".
    std::string text() const;

    State musicState() const { return musicState_; }
    const std::string& musicPath() const { return musicPath_; }
    State effectState(int handle) const;
    // The effect's gain times the effects volume; 0 for an unknown handle.
    float effectVolume(int handle) const;
    std::size_t liveEffects() const { return effects_.size(); }

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int handle) override;
    void pauseEffect(int handle) override;
    void resumeEffect(int handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadMusic(const std::string& path) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    float musicVolume() override;
    void setMusicVolume(float v) override;
    float effectsVolume() override;
    void setEffectsVolume(float v) override;
    void end() override;

private:
    struct Effect {
        std::string path;
        bool loop = false;
        float gain = 1;
        bool paused = false;
    };

    bool fileExists(const std::string& path) const;
    AudioRecord& record(const char* op, const std::string& path = std::string());
    void effectOp(const char* op, int handle, bool (*apply)(Effect&));

    std::vector<AudioRecord> records_;
    std::map<int, Effect> effects_;
    int lastHandle_ = 0;
    State musicState_ = State::None;
    std::string musicPath_;
    bool musicLoop_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
