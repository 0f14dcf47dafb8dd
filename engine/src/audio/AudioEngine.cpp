/*
 * Forwards audio calls to one installed backend. Calls reach it by way of live(), which creates a
 * RecordingAudio when none is set and gives null after end(); the forwarders then do nothing or
 * return false or zero. The backend, the frame source and the ended flag share one EngineState,
 * and setBackend is what brings the engine back after end().
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

struct EngineState {
    std::shared_ptr<AudioBackend> backend;
    std::function<uint64_t()> frameSource;
    bool ended = false;
};

EngineState& state() {
    // A function-local static is built on first use, so audio calls from other static initialisers
    // find it ready.
    static EngineState s;
    return s;
}

// The backend to forward to, or null once ended.
AudioBackend* live() {
    EngineState& s = state();
    if (s.ended) return nullptr;
    if (!s.backend) s.backend = std::make_shared<RecordingAudio>();
    return s.backend.get();
}

bool volumeFrom(float v, const char* what, float& out) {
    // NaN fails both comparisons inside clamp and would pass straight through, so it is turned
    // away first and out stays unset. Otherwise 1.5 becomes 1 and -0.2 becomes 0.
    if (std::isnan(v)) {
        logError("audio: %s volume NaN ignored", what);
        return false;
    }
    out = std::clamp(v, 0.0f, 1.0f);
    return true;
}

}  // namespace

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    EngineState& s = state();
    // Null is accepted: the next live() then puts a new RecordingAudio in its place.
    s.backend = std::move(backend);
    s.ended = false;
}

std::shared_ptr<AudioBackend> AudioEngine::backend() {
    // Called for its side effect of creating the default backend. After end() it creates nothing,
    // and the backend that was ended is still returned.
    live();
    return state().backend;
}

void AudioEngine::setFrameSource(std::function<uint64_t()> source) { state().frameSource = std::move(source); }

uint64_t AudioEngine::frame() {
    const auto& source = state().frameSource;
    // This does not go through live(), so the frame number stays available after end().
    return source ? source() : 0;
}

bool AudioEngine::playMusic(const std::string& path, bool loop) {
    AudioBackend* b = live();
    return b && b->playMusic(path, loop);
}

void AudioEngine::stopMusic(bool release) {
    if (AudioBackend* b = live()) b->stopMusic(release);
}

void AudioEngine::pauseMusic() {
    if (AudioBackend* b = live()) b->pauseMusic();
}

void AudioEngine::resumeMusic() {
    if (AudioBackend* b = live()) b->resumeMusic();
}

bool AudioEngine::isMusicPlaying() {
    AudioBackend* b = live();
    return b && b->isMusicPlaying();
}

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    AudioBackend* b = live();
    return b ? b->playEffect(path, loop, pitch, pan, gain) : 0;
}

void AudioEngine::stopEffect(int handle) {
    if (AudioBackend* b = live()) b->stopEffect(handle);
}

void AudioEngine::pauseEffect(int handle) {
    if (AudioBackend* b = live()) b->pauseEffect(handle);
}

void AudioEngine::resumeEffect(int handle) {
    if (AudioBackend* b = live()) b->resumeEffect(handle);
}

void AudioEngine::stopAllEffects() {
    if (AudioBackend* b = live()) b->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    if (AudioBackend* b = live()) b->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (AudioBackend* b = live()) b->resumeAllEffects();
}

void AudioEngine::preloadMusic(const std::string& path) {
    if (AudioBackend* b = live()) b->preloadMusic(path);
}

void AudioEngine::preloadEffect(const std::string& path) {
    if (AudioBackend* b = live()) b->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& path) {
    if (AudioBackend* b = live()) b->unloadEffect(path);
}

float AudioEngine::musicVolume() {
    AudioBackend* b = live();
    return b ? b->musicVolume() : 0.0f;
}

void AudioEngine::setMusicVolume(float v) {
    AudioBackend* b = live();
    float clamped;
    // clamped has a value only when volumeFrom returns true, so it must not be read outside this
    // test.
    if (b && volumeFrom(v, "music", clamped)) b->setMusicVolume(clamped);
}

float AudioEngine::effectsVolume() {
    AudioBackend* b = live();
    return b ? b->effectsVolume() : 0.0f;
}

void AudioEngine::setEffectsVolume(float v) {
    AudioBackend* b = live();
    float clamped;
    if (b && volumeFrom(v, "effects", clamped)) b->setEffectsVolume(clamped);
}

void AudioEngine::end() {
    if (AudioBackend* b = live()) b->end();
    // Set after the backend's own end(), since live() gives null from here on; a second end() is
    // therefore not forwarded.
    state().ended = true;
}

bool AudioEngine::ended() { return state().ended; }

}  // namespace engine
