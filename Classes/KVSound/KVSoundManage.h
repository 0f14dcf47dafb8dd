#pragma once
#include "KVData/KVAudioTbl.h"
#include "engine/base/Ref.h"

// Starts and stops the game's music and effects, named by their audio-table rows,
// behind one sound switch that is kept in the preference store ("IS_SOUND_ON").
// Main thread only.
class KVSoundManage : public engine::Ref {
public:
    // Does nothing when the instance exists.
    static void createInstance();
    static KVSoundManage* sharedInstance();
    static void deleteInstance();

    bool isSoundOn() const { return sound_on_; }
    // On replays the music last asked for; off stops the music and the remembered
    // effect when it loops. Saved at once.
    void setSoundOn(bool on);
    // Remembered as the wanted music in any case; played (looping) when sound is on,
    // the row is music and it is not the music already playing.
    void playMusic(EAudioId id);
    // Silences the music but keeps which music plays: the same id again plays nothing.
    void stopMusic();
    // An effect row, looping when its "Loop" says so. With remember its handle is kept
    // for stopSound(); a remembered loop it replaces is stopped first.
    void playSound(EAudioId id, bool remember);
    // Stops the remembered effect while sound is on.
    void stopSound();
    // Audio ids are not effect handles and nothing maps one to the other: does nothing.
    void stopSound(EAudioId) {}

    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume();
    void setEffectsVolume(float v);
    float getEffectsVolume();

    ~KVSoundManage() override = default;

private:
    KVSoundManage();
    void StopRememberedLoop();

    bool sound_on_ = true;
    unsigned int effect_handle_ = 0;
    EAudioId music_id_ = static_cast<EAudioId>(-1);
    EAudioId playing_music_id_ = static_cast<EAudioId>(-1);
    // Whether the remembered effect loops: such an effect never ends by itself.
    bool effect_loops_ = false;

    static KVSoundManage* _currInstance;
};
