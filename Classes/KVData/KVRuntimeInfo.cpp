/*
 * Keeps the state of a running game: two state machines obtained from the scheduler, the chosen
 * room and heroine, the shake baseline and the voice lines. Initialize must run before the
 * machines are used; until then their pointers are null and the reset methods do nothing. The
 * voice methods choose an audio id and pass it to PlayVoice, which sends it to the installed
 * player or else to the sound manager.
 */
#include "KVData/KVRuntimeInfo.h"

#include <cmath>

#include "KVData/KVAudioTbl.h"
#include "KVAssert.h"
#include "KVData/KVUserInfo.h"
#include "engine/base/Random.h"

#include "FSM/Fsm.h"
#include "FSM/FsmScheduler.h"
#if __has_include("KVSound/KVSoundManage.h")
#include "KVSound/KVSoundManage.h"
// Defined only when the sound manager's header can be found; without it and without a player,
// PlayVoice does nothing.
#define KV_HAVE_SOUND 1
#endif

namespace {
// The shake threshold is a single-precision 0.9 compared in double precision.
const double kShakeThreshold = static_cast<double>(0.9f);
}  // namespace

KVRuntimeInfo* KVRuntimeInfo::SharedRuntimeInfo() {
    static KVRuntimeInfo info;
    return &info;
}

bool KVRuntimeInfo::Initialize() {
    FsmScheduler* scheduler = FsmScheduler::SharedFsmScheduler();
    game_fsm_ = scheduler->AddFsm();
    KV_ASSERT(game_fsm_, "");
    if (game_fsm_) {
        // The game machine is switched off before its states are added and is not switched on
        // here; the item machine below keeps the scheduler's setting.
        game_fsm_->set_active(false);
        for (int id = 0; id < kGameStateCount; ++id) game_fsm_->AddNativeState(id);
        game_fsm_->set_current_state_id(kGameStateReset);
    }
    item_fsm_ = scheduler->AddFsm();
    KV_ASSERT(item_fsm_, "");
    if (item_fsm_) {
        for (int id = 0; id < kItemStateCount; ++id) item_fsm_->AddNativeState(id);
        item_fsm_->set_current_state_id(kItemStateControl);
    }
    return true;
}

void KVRuntimeInfo::reset_game_fsm() {
    if (game_fsm_) game_fsm_->set_current_state_id(kGameStateReset);
}

void KVRuntimeInfo::reset_item_fsm() {
    if (item_fsm_) item_fsm_->set_current_state_id(kItemStateControl);
}

int KVRuntimeInfo::RoomGameState(EUIRoomModeType mode) {
    switch (mode) {
        case kRoomModeSpa: return kGameStateSpa;
        case kRoomModeMakeover: return kGameStateMakeover;
        case kRoomModeDressup: return kGameStateDressup;
    }
    return -1;
}

void KVRuntimeInfo::set_current_role(EGameRoleType type) {
    // The pointer is borrowed without a retain, so it is good only while the heroine list keeps
    // that state.
    current_role_ = KVUserInfo::SharedUserInfo()->GetRoleList()->role(type);
    KV_ASSERT(current_role_, "");
}

void KVRuntimeInfo::use_acc(const engine::Acceleration* sample) {
    // A timestamp of -1 marks a missing baseline, so samples after the first are ignored until
    // stop_acc.
    if (!sample || acc_baseline_timestamp != -1.0) return;
    acc_baseline = *sample;
    acc_baseline_timestamp = sample->timestamp;
}

bool KVRuntimeInfo::is_shake(const engine::Acceleration* sample) const {
    if (!sample || acc_baseline_timestamp == -1.0) return false;
    // The baseline stays fixed, so slow tilting counts as well as a jerk: from y 0.1, a sample at
    // 1.1 differs by 1.0 and shakes, one at 0.8 does not.
    return std::fabs(acc_baseline.y - sample->y) > kShakeThreshold;
}

int KVRuntimeInfo::RandomBetween(int first, int last) {
    // Both ends are included: 5 and 7 give a modulus of 3 and so 5, 6 or 7. last must not be below
    // first; first - 1 would make the modulus zero.
    return first + engine::random31() % (last - first + 1);
}

void KVRuntimeInfo::PlayVoice(int id) {
    if (voice_player_) {
        voice_player_(id);
        return;
    }
#ifdef KV_HAVE_SOUND
    KVSoundManage::sharedInstance()->playSound(static_cast<EAudioId>(id), false);
#endif
}

void KVRuntimeInfo::PlayRoleMood() {
    // Speaks on counts 0, 3, 6 and so on; silent calls advance the count too.
    if (role_mood_count % 3 == 0) PlayVoice(RandomBetween(kAudioRoleMoodFirst, kAudioRoleMoodLast));
    ++role_mood_count;
}

void KVRuntimeInfo::PlayRoleNotFulfil() { PlayVoice(kAudioRoleNotFulfil); }
void KVRuntimeInfo::PlayRoleStartOver() { PlayVoice(kAudioRoleStartOver); }
void KVRuntimeInfo::PlayRoleWellDone() { PlayVoice(kAudioRoleWellDone); }
void KVRuntimeInfo::PlayRoleDressupStart() { PlayVoice(kAudioRoleDressupStart); }
void KVRuntimeInfo::PlayRolePhotographStart() {
    PlayVoice(RandomBetween(kAudioRolePhotographFirst, kAudioRolePhotographLast));
}
void KVRuntimeInfo::PlayRoleHi() { PlayVoice(kAudioRoleHi); }
void KVRuntimeInfo::PlayRoleHaHa() { PlayVoice(kAudioRoleHaHa); }

void KVRuntimeInfo::ResetForTests() {
    game_fsm_ = nullptr;
    item_fsm_ = nullptr;
    current_room_mode_ = kRoomModeSpa;
    is_real_loading_ = true;
    role_mood_count = 0;
    current_role_ = nullptr;
    acc_baseline = engine::Acceleration();
    acc_baseline_timestamp = -1.0;
    voice_player_ = nullptr;
}
