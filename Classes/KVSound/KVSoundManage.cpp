/*
 * Looks audio ids up in the audio table and passes their files to the audio engine while the sound
 * switch is on. Music is tracked by two ids: the one last asked for, which survives the switch
 * being off, and the one last started, which prevents a restart. Effects have a single remembered
 * handle, where 0 means none.
 */
#include "KVSound/KVSoundManage.h"

#include "KVAssert.h"
#include "KVData/KVSaveManage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

KVSoundManage* KVSoundManage::_currInstance = nullptr;

void KVSoundManage::createInstance() {
    if (_currInstance) return;
    _currInstance = new KVSoundManage();
}

KVSoundManage* KVSoundManage::sharedInstance() {
    if (!_currInstance) createInstance();
    return _currInstance;
}

void KVSoundManage::deleteInstance() {
    KVSoundManage* instance = _currInstance;
    // Cleared before the release, so a call to sharedInstance() from then on makes a new instance
    // instead of returning the old one.
    _currInstance = nullptr;
    if (instance) instance->release();
}

KVSoundManage::KVSoundManage() {
    sound_on_ = KVSaveManage::sharedInstance()->getBoolSave(kSaveIsSoundOn, true);
    // So that a first launch stores the key.
    if (sound_on_) KVSaveManage::sharedInstance()->setBoolSave(kSaveIsSoundOn, true);
}

void KVSoundManage::setSoundOn(bool on) {
    sound_on_ = on;
    if (on) {
        playMusic(music_id_);
    } else {
        if (engine::AudioEngine::isMusicPlaying()) stopMusic();
        // Forgetting the started id lets the music return. If id 3 was playing, switching on calls
        // playMusic(3), which passes the check against -1; against 3 it would stay silent.
        playing_music_id_ = static_cast<EAudioId>(-1);
        // A loop kept for stopSound() would play on with the switch off, and
        // stopSound() does nothing while it is off.
        StopRememberedLoop();
    }
    KVSaveManage::sharedInstance()->setBoolSave(kSaveIsSoundOn, sound_on_);
}

void KVSoundManage::playMusic(EAudioId id) {
    if (sound_on_) {
        KVAudio* row = KVAudioTbl::SharedAudioTbl()->audio(id);
        if (row && row->play_type() == kAudioPlayMusic && id != playing_music_id_) {
            engine::AudioEngine::playMusic(row->GetFullFilePath(), true);
            playing_music_id_ = id;
        }
    }
    music_id_ = id;
}

void KVSoundManage::stopMusic() { engine::AudioEngine::stopMusic(false); }

void KVSoundManage::playSound(EAudioId id, bool remember) {
    if (!sound_on_) return;
    KVAudio* row = KVAudioTbl::SharedAudioTbl()->audio(id);
    if (!row) {
        engine::assertFailed("", KV_SOURCE_PATH().c_str(), "playSound", __LINE__);
        return;
    }
    // Tested before the remembered loop is stopped, so an id that is not an effect leaves that
    // loop playing.
    if (row->play_type() != kAudioPlayEffect) return;
    // The handle of a remembered loop is about to be lost, and with it the only way to stop it.
    if (remember) StopRememberedLoop();
    int handle = engine::AudioEngine::playEffect(row->GetFullFilePath(), row->is_loop(), 1.0f, 0.0f, 1.0f);
    if (remember) {
        // Handles of zero or below are stored as 0, so a failed start leaves nothing to stop.
        effect_handle_ = handle > 0 ? static_cast<unsigned int>(handle) : 0u;
        effect_loops_ = effect_handle_ != 0 && row->is_loop();
    }
}

void KVSoundManage::stopSound() {
    if (!sound_on_ || effect_handle_ == 0) return;
    engine::AudioEngine::stopEffect(static_cast<int>(effect_handle_));
    effect_handle_ = 0;
    effect_loops_ = false;
}

// Works whatever the switch says, unlike stopSound(). A remembered effect that does not loop is
// left to run out, and its handle stays.
void KVSoundManage::StopRememberedLoop() {
    if (effect_handle_ == 0 || !effect_loops_) return;
    engine::AudioEngine::stopEffect(static_cast<int>(effect_handle_));
    effect_handle_ = 0;
    effect_loops_ = false;
}

void KVSoundManage::setBackgroundMusicVolume(float v) { engine::AudioEngine::setMusicVolume(v); }

float KVSoundManage::getBackgroundMusicVolume() { return engine::AudioEngine::musicVolume(); }

void KVSoundManage::setEffectsVolume(float v) { engine::AudioEngine::setEffectsVolume(v); }

float KVSoundManage::getEffectsVolume() { return engine::AudioEngine::effectsVolume(); }
