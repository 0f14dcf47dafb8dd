#pragma once
#include <functional>

#include "KVData/KVRoleInfo.h"
#include "KVData/KVStaticRoleTbl.h"
#include "engine/input/Events.h"

class Fsm;

// The room chosen on the room-select screen. The game machine numbers the rooms
// differently (spa 1, dress-up 2, makeover 3): see EGameStateId.
enum EUIRoomModeType : int {
    kRoomModeSpa = 0,
    kRoomModeMakeover = 1,
    kRoomModeDressup = 2,
};

// States of the game machine.
enum EGameStateId : int {
    kGameStateReset = 0,
    kGameStateSpa = 1,
    kGameStateDressup = 2,
    kGameStateMakeover = 3,
    kGameStateReward = 4,
    kGameStatePhotograph = 5,
};
constexpr int kGameStateCount = 6;

// Events of the game machine's reward state (and of the room states for Next).
enum ERewardEventId : int {
    kRewardEventReplay = 0,
    kRewardEventNext = 1,
};

// States of the item machine; state 4 exists and is never entered.
enum EItemStateId : int {
    kItemStateControl = 0,
    kItemStateOperation = 1,
    kItemStateTrigger = 2,
    kItemStateDragTarget = 3,
};
constexpr int kItemStateCount = 5;

// The play-time state, never saved: the game and item machines, the chosen room
// and heroine, the first-loading flag, shake detection and the heroine's voices.
class KVRuntimeInfo {
public:
    static KVRuntimeInfo* SharedRuntimeInfo();

    // Builds both machines through the scheduler; runs once per process.
    bool Initialize();

    Fsm* game_fsm() const { return game_fsm_; }
    Fsm* item_fsm() const { return item_fsm_; }
    void reset_game_fsm();
    void reset_item_fsm();

    const EUIRoomModeType& current_room_mode() const { return current_room_mode_; }
    void set_current_room_mode(const EUIRoomModeType& mode) { current_room_mode_ = mode; }
    // The game state of the chosen room: spa 1, makeover 3, dress-up 2.
    static int RoomGameState(EUIRoomModeType mode);

    KVRoleInfo* current_role() const { return current_role_; }
    // The slot of the user data's heroine list; an empty slot is logged and stores null.
    void set_current_role(EGameRoleType type);
    void set_current_role(KVRoleInfo* role) { current_role_ = role; }

    bool is_real_loading() const { return is_real_loading_; }
    void set_is_real_loading(bool v) { is_real_loading_ = v; }

    // Shake detection: the first sample after a start is the baseline; later
    // samples shake when their y differs from it by more than 0.9 g.
    void use_acc(const engine::Acceleration* sample);
    bool is_shake(const engine::Acceleration* sample) const;
    void stop_acc() { acc_baseline_timestamp = -1.0; }

    // The heroine's voice lines, played as effects that are not remembered.
    void PlayRoleMood();
    void PlayRoleFulfil() {}
    void PlayRoleNotFulfil();
    void PlayRoleStartOver();
    void PlayRoleWellDone();
    void PlayRoleDressupStart();
    void PlayRolePhotographStart();
    void PlayRoleHi();
    void PlayRoleHaHa();

    // Where the voices go. By default the sound manager; tests record them.
    using VoicePlayer = std::function<void(int audio_id)>;
    void set_voice_player(VoicePlayer player) { voice_player_ = std::move(player); }

    KVRuntimeInfo() = default;
    KVRuntimeInfo(const KVRuntimeInfo&) = delete;
    KVRuntimeInfo& operator=(const KVRuntimeInfo&) = delete;

    // Back to a fresh process (tests): machines forgotten, choices and counters cleared.
    void ResetForTests();

private:
    void PlayVoice(int id);
    static int RandomBetween(int first, int last);

    Fsm* game_fsm_ = nullptr;
    Fsm* item_fsm_ = nullptr;
    EUIRoomModeType current_room_mode_ = kRoomModeSpa;
    bool is_real_loading_ = true;
    int role_mood_count = 0;
    KVRoleInfo* current_role_ = nullptr;
    engine::Acceleration acc_baseline;
    double acc_baseline_timestamp = -1.0;
    VoicePlayer voice_player_;
};
