#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// What plays the sound. Volumes reach it already clamped to [0, 1].
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // False when the file cannot be played (the current music is then kept).
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() = 0;

    // A handle >= 1, never given twice; 0 when the file cannot be played.
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Unknown or finished handles are ignored.
    virtual void stopEffect(int handle) = 0;
    virtual void pauseEffect(int handle) = 0;
    virtual void resumeEffect(int handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;

    virtual void preloadMusic(const std::string& path) = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;

    virtual float musicVolume() = 0;
    virtual void setMusicVolume(float v) = 0;
    // Scales every effect, playing or later, times its own gain.
    virtual float effectsVolume() = 0;
    virtual void setEffectsVolume(float v) = 0;

    // Stops everything and lets the data go.
    virtual void end() = 0;
};

// The game's audio interface: forwards to the installed backend (a RecordingAudio
// made on first use when none was set). Main thread only. After end() every call
// does nothing and gives 0 / false, until a backend is installed again.
class AudioEngine {
public:
    static void setBackend(std::shared_ptr<AudioBackend> backend);
    static std::shared_ptr<AudioBackend> backend();

    // The frame number stamped on records (the director's frame count).
    static void setFrameSource(std::function<uint64_t()> source);
    static uint64_t frame();

    static bool playMusic(const std::string& path, bool loop);
    static void stopMusic(bool release = false);
    static void pauseMusic();
    static void resumeMusic();
    static bool isMusicPlaying();

    static int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                          float gain = 1.0f);
    static void stopEffect(int handle);
    static void pauseEffect(int handle);
    static void resumeEffect(int handle);
    static void stopAllEffects();
    static void pauseAllEffects();
    static void resumeAllEffects();

    static void preloadMusic(const std::string& path);
    static void preloadEffect(const std::string& path);
    static void unloadEffect(const std::string& path);

    // Clamped to [0, 1]; a NaN keeps the previous value (logged). Default 1.
    static float musicVolume();
    static void setMusicVolume(float v);
    static float effectsVolume();
    static void setEffectsVolume(float v);

    // May be repeated.
    static void end();
    static bool ended();
};

}  // namespace engine
