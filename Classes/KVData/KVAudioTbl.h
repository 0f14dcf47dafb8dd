#pragma once
#include <map>
#include <string>
#include <utility>

#include "KVData/KStaticData.h"

// "PlayType": 0 music (looping, one at a time), 1 effect. Other values load and never play.
enum EAudioPlayType : int { kAudioPlayMusic = 0, kAudioPlayEffect = 1 };

// The audio table's "ID" for the sounds code plays. Item and target sounds come
// from their tables' "SoundID" lists.
enum EAudioId : int {
    kAudioClick = 1,
    kAudioStartBtn = 2,
    kAudioCameraShutter = 3,
    kAudioSubItemApplied = 4,
    kAudioRoomDone = 5,  // authored, never played
    kAudioSubItemSelect = 6,
    kAudioSelect = 7,
    kAudioMusicPhotoScene1 = 8,
    kAudioMusicPhotoScene2 = 9,
    kAudioMusicPhotoScene3 = 10,
    kAudioMusicPhotoScene4 = 11,
    kAudioMusicPhotoScene5 = 12,
    kAudioMusicPhotoScene6 = 13,
    kAudioMusicHome = 14,
    kAudioMusicPlayRoom = 15,
    kAudioItemLimit = 16,  // authored, never played
    kAudioGamePass = 17,
    kAudioGiftGet = 18,
    kAudioGiftEmpty = 19,
    kAudioGiftOpen = 20,
    kAudioRoleStartOver = 200,
    kAudioRoleWellDone = 201,
    kAudioRoleDressupStart = 202,
    kAudioRolePhotographFirst = 203,
    kAudioRolePhotographLast = 208,
    kAudioRoleHi = 207,
    kAudioRoleHaHa = 208,
    kAudioRoleMoodFirst = 213,
    kAudioRoleMoodLast = 216,
    kAudioRoleNotFulfil = 217,
};

class KVAudio : public engine::Ref {
public:
    static KVAudio* Create(int id);

    // "sound/android/" + File + ".ogg", for music and effects alike.
    std::string GetFullFilePath() const;
    const EAudioPlayType& play_type() const { return play_type_; }
    bool is_loop() const { return is_loop_; }
    void set_name(std::string v) { name_ = std::move(v); }
    void set_file(std::string v) { file_ = std::move(v); }
    void set_play_type(const EAudioPlayType& v) { play_type_ = v; }
    void set_is_loop(bool v) { is_loop_ = v; }

    ~KVAudio() override = default;

private:
    explicit KVAudio(int id) : id_(id) {}
    int id_;
    std::string name_;
    std::string file_;
    // A row without a readable "PlayType" plays as nothing.
    EAudioPlayType play_type_ = static_cast<EAudioPlayType>(-1);
    bool is_loop_ = false;
};

class KVAudioTbl : public KStaticData {
public:
    static KVAudioTbl* SharedAudioTbl();

    bool Load(const std::string& path);
    KVAudio* audio(int id) const { return KVFindRecord(audios_, id); }
    const std::map<int, KVAudio*>& audios() const { return audios_; }
    void Clear() { KVClearRecords(audios_); }

    KVAudioTbl() = default;
    ~KVAudioTbl() override { Clear(); }

private:
    std::map<int, KVAudio*> audios_;
};
