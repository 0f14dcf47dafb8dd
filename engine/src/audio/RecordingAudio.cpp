/*
 * Models an audio device without playing sound: backend calls are logged as AudioRecords and
 * applied to a small set of music and effect states. A typical method appends its record first,
 * then checks the call against the present state, stores the outcome as ok and changes the state
 * only on success. effectState, effectVolume and text read without adding to the log, while
 * isMusicPlaying and the volume getters do add a record.
 */
#include "engine/audio/RecordingAudio.h"

#include <climits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

bool RecordingAudio::fileExists(const std::string& path) const {
    if (!FileUtils::getInstance()->fullPath(path).empty()) return true;
    logError("audio: file not found: %s", path.c_str());
    return false;
}

AudioRecord& RecordingAudio::record(const char* op, const std::string& path) {
    AudioRecord r;
    r.frame = AudioEngine::frame();
    r.op = op;
    r.path = path;
    records_.push_back(std::move(r));
    // Callers fill in the remaining fields through this reference and must finish before the next
    // record() call, which may move the entry.
    return records_.back();
}

std::string RecordingAudio::text() const {
    std::string out;
    for (const auto& r : records_) {
        out += format("%llu %s path=%s handle=%d loop=%d pitch=%g pan=%g gain=%g volume=%g ok=%d\n",
                      static_cast<unsigned long long>(r.frame), r.op.c_str(), r.path.c_str(), r.handle,
                      r.loop ? 1 : 0, r.pitch, r.pan, r.gain, r.volume, r.ok ? 1 : 0);
    }
    return out;
}

RecordingAudio::State RecordingAudio::effectState(int handle) const {
    auto it = effects_.find(handle);
    if (it == effects_.end()) return State::None;
    return it->second.paused ? State::Paused : State::Playing;
}

float RecordingAudio::effectVolume(int handle) const {
    auto it = effects_.find(handle);
    // The shared volume is multiplied in at query time, so changing it affects effects already
    // started: gain 0.5 at volume 0.8 gives 0.4.
    return it == effects_.end() ? 0.0f : it->second.gain * effectsVolume_;
}

bool RecordingAudio::playMusic(const std::string& path, bool loop) {
    AudioRecord& r = record("playMusic", path);
    r.loop = loop;
    r.volume = musicVolume_;
    r.ok = fileExists(path);
    // A missing file leaves the earlier music, its path and its state untouched.
    if (r.ok) {
        musicPath_ = path;
        musicLoop_ = loop;
        musicState_ = State::Playing;
    }
    return r.ok;
}

void RecordingAudio::stopMusic(bool release) {
    AudioRecord& r = record(release ? "stopMusic(release)" : "stopMusic", musicPath_);
    r.ok = musicState_ == State::Playing || musicState_ == State::Paused;
    if (r.ok) musicState_ = State::Stopped;
    // This runs even when nothing was playing; the record made above keeps its own copy of the
    // path.
    if (release) musicPath_.clear();
}

void RecordingAudio::pauseMusic() {
    AudioRecord& r = record("pauseMusic", musicPath_);
    r.loop = musicLoop_;
    r.ok = musicState_ == State::Playing;
    if (r.ok) musicState_ = State::Paused;
}

void RecordingAudio::resumeMusic() {
    AudioRecord& r = record("resumeMusic", musicPath_);
    r.loop = musicLoop_;
    // Only paused music can be resumed; stopped music needs playMusic.
    r.ok = musicState_ == State::Paused;
    if (r.ok) musicState_ = State::Playing;
}

bool RecordingAudio::isMusicPlaying() {
    AudioRecord& r = record("isMusicPlaying", musicPath_);
    r.loop = musicLoop_;
    r.ok = musicState_ == State::Playing;
    return r.ok;
}

int RecordingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    AudioRecord& r = record("playEffect", path);
    r.loop = loop;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    r.volume = effectsVolume_;
    r.ok = fileExists(path);
    // Adding 1 to INT_MAX would be signed overflow, so no handle is given out past it.
    if (r.ok && lastHandle_ == INT_MAX) {
        logError("audio: effect handles used up; %s not played", path.c_str());
        r.ok = false;
    }
    if (!r.ok) return 0;
    // Handles only grow, so a stale one never reaches a later sound.
    r.handle = ++lastHandle_;
    // The entry stays until stopEffect, stopAllEffects or end removes it, looping or not, as
    // nothing here measures playing time.
    effects_[r.handle] = Effect{path, loop, gain, false};
    return r.handle;
}

// apply is a plain function pointer, so the lambdas passed in cannot capture; its result says
// whether the call took effect.
void RecordingAudio::effectOp(const char* op, int handle, bool (*apply)(Effect&)) {
    auto it = effects_.find(handle);
    AudioRecord& r = record(op, it == effects_.end() ? std::string() : it->second.path);
    r.handle = handle;
    // The && keeps apply from running on the end iterator: an unknown handle is logged with an
    // empty path and ok false.
    r.ok = it != effects_.end() && apply(it->second);
}

void RecordingAudio::stopEffect(int handle) {
    effectOp("stopEffect", handle, [](Effect&) { return true; });
    // apply sees only the Effect and cannot take it out of the map, so removal follows here,
    // guided by the record just written.
    if (records_.back().ok) effects_.erase(handle);
}

void RecordingAudio::pauseEffect(int handle) {
    effectOp("pauseEffect", handle, [](Effect& e) {
        if (e.paused) return false;
        e.paused = true;
        return true;
    });
}

void RecordingAudio::resumeEffect(int handle) {
    effectOp("resumeEffect", handle, [](Effect& e) {
        if (!e.paused) return false;
        e.paused = false;
        return true;
    });
}

void RecordingAudio::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void RecordingAudio::pauseAllEffects() {
    record("pauseAllEffects");
    for (auto& e : effects_) e.second.paused = true;
}

void RecordingAudio::resumeAllEffects() {
    record("resumeAllEffects");
    // Effects paused one by one with pauseEffect are resumed as well.
    for (auto& e : effects_) e.second.paused = false;
}

void RecordingAudio::preloadMusic(const std::string& path) { record("preloadMusic", path).ok = fileExists(path); }

void RecordingAudio::preloadEffect(const std::string& path) { record("preloadEffect", path).ok = fileExists(path); }

// Effects already started from this path keep their state.
void RecordingAudio::unloadEffect(const std::string& path) { record("unloadEffect", path); }

float RecordingAudio::musicVolume() {
    record("musicVolume").volume = musicVolume_;
    return musicVolume_;
}

void RecordingAudio::setMusicVolume(float v) {
    musicVolume_ = v;
    record("setMusicVolume", musicPath_).volume = v;
}

float RecordingAudio::effectsVolume() {
    record("effectsVolume").volume = effectsVolume_;
    return effectsVolume_;
}

void RecordingAudio::setEffectsVolume(float v) {
    effectsVolume_ = v;
    record("setEffectsVolume").volume = v;
}

void RecordingAudio::end() {
    record("end");
    // The log, the volumes and lastHandle_ are kept, so text() still works and old handles are not
    // given out again.
    effects_.clear();
    if (musicState_ == State::Playing || musicState_ == State::Paused) musicState_ = State::Stopped;
    musicPath_.clear();
}

}  // namespace engine
