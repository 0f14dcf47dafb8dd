// The target's motion in its action state and the control of its armature's animation.
#include <algorithm>
#include <cmath>

#include "KVData/KVAniTbl.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "engine/actions/Action.h"
#include "engine/anim/Armature.h"
#include "engine/ui/Widget.h"
// Last: it sets the path this unit logs under.
#include "KVScene/KVPlay/GameMonsterWidgetPrivate.h"

using engine::Vec2;
using namespace monster_detail;

namespace {
// Values each motion reads (element 0 is not read).
constexpr std::size_t kStraightParmCount = 12;
constexpr std::size_t kCircleParmCount = 6;
}  // namespace

// Sends the image back and forth for ever between point A (values 1 and 2, scale 5 and 6) and
// point B (values 3 and 4, scale 7 and 8). Values 9 and 10 are the headings and 11 the time of one
// leg. The first leg starts from wherever the image stands, as only the rotation is set here.
void GameMonsterWidget::monster_action_move_straight() {
    StaticMonster* row = static_monster();
    if (!is_bound() || !row) return;
    const std::vector<float>& p = row->action_process_parms();
    if (p.size() < kStraightParmCount) return;  // logged on entering action
    const float d = p[11];
    engine::Action* to_b =
        engine::Spawn::create({engine::MoveTo::create(d, Vec2(p[3], p[4])), engine::ScaleTo::create(d, p[7], p[8])});
    // A relative turn that runs at both ends with the same sign. With headings 0 and 180 each end
    // adds 180, so a lap closes at 360, the starting heading again.
    engine::Action* turn = engine::RotateBy::create(1.0f, p[10] - p[9]);
    engine::Action* to_a =
        engine::Spawn::create({engine::MoveTo::create(d, Vec2(p[1], p[2])), engine::ScaleTo::create(d, p[5], p[6])});
    engine::Action* lap = engine::RepeatForever::create(engine::Sequence::create({to_b, turn, to_a, turn->clone()}));
    // An action instance drives one node, so the armature gets its own copy, made before the first
    // one starts running.
    engine::Action* armature_lap = lap->clone();
    // Ends an earlier lap first; two endless laps on one node would both keep moving it.
    ui_monster_->stopAllActions();
    ui_monster_->setRotation(p[9]);
    ui_monster_->runAction(lap);
    if (armature_) {
        armature_->stopAllActions();
        armature_->setRotation(p[9]);
        armature_->runAction(armature_lap);
    }
}

// Called repeatedly with the time step. Values 1 and 2 are the centre, 3 the radius, 4 the start
// angle in degrees and 5 the time of a lap. The place is worked out from the elapsed time on each
// call, so rounding errors do not build up along the circle.
void GameMonsterWidget::monster_action_move_circle(float dt) {
    if (!ui_monster_) {
        MONSTER_ASSERT(false, "");
        return;
    }
    StaticMonster* row = static_monster();
    if (!row || row->action_process_parms().size() < kCircleParmCount) return;
    const std::vector<float>& p = row->action_process_parms();
    const float lap_time = p[5];
    // The call that ends a lap only rewinds the clock; the next one stands at the start angle
    // again. This test also keeps a lap time of 0 away from the division below.
    if (action_elapsed_ >= lap_time) {
        action_elapsed_ = 0.0f;
        return;
    }
    const float s = p[4] >= 0.0f ? 1.0f : -1.0f;
    // The sign of the start angle picks the direction. With 90, a lap of 4 and 1 elapsed, theta is
    // 90 - 90 = 0 and the rotation 180; with -90 it is -90 + 90 = 0 and the rotation 0.
    const float theta = p[4] - s * (action_elapsed_ / lap_time * 360.0f);
    const float rho = theta * 0.017453292f;
    const Vec2 pos(p[1] + std::cos(rho) * p[3], p[2] + std::sin(rho) * p[3]);
    const float rotation = s > 0.0f ? 180.0f - theta : -theta;
    ui_monster_->setPosition(pos);
    ui_monster_->setRotation(rotation);
    if (armature_) {
        armature_->setPosition(pos);
        armature_->setRotation(rotation);
    }
    // Time is added after placing, so the first call of a lap shows the exact start angle.
    action_elapsed_ += dt;
}

// ---- animation control ----

void GameMonsterWidget::StartAni(EMonsterAniType slot) {
    // A target with the hold-hit event that switches slots enters the new movement at the mirrored
    // frame. Otherwise a started animation is resumed and one not yet started is played.
    // current_ani_ is -1 until a slot has been used, which keeps the first start out of the
    // mirrored branch.
    if (HasEvent(kMonsterEventHoldHit) && current_ani_ != -1 && current_ani_ != slot) {
        OnChangeReverseAni(slot, 10);
    } else if (is_ani_started_) {
        OnResumeAni(slot);
    } else {
        OnPlayAni(slot);
    }
}

// Pausing keeps is_ani_started_ and current_ani_, so the next StartAni can go on from there.
void GameMonsterWidget::EndAni() {
    if (is_ani_started_) OnPauseAni();
    else OnStopAni();
}

namespace {
// The movement name of an animation-table id, or null (logged).
const std::string* MovementOf(int ani_id) {
    // The result points into the table's own row; the caller must not keep it or free it.
    KVAni* ani = KVAniTbl::SharedAniTbl()->ani(ani_id);
    MONSTER_ASSERT(ani != nullptr, "");
    return ani ? &ani->ani_name() : nullptr;
}

KVLayoutLogic* AnimationLogic() {
    KVLayoutLogic* logic = ContentLogic();
    MONSTER_ASSERT(logic != nullptr, "");
    return logic;
}
}  // namespace

// Changes no state until the armature, the movement and the logic are all found, so a failed start
// leaves the target as it was.
void GameMonsterWidget::OnPlayAni(EMonsterAniType slot) {
    if (!armature_) return;
    const std::string* movement = MovementOf(AniId(slot));
    KVLayoutLogic* logic = AnimationLogic();
    if (!movement || !logic) return;
    current_ani_ = slot;
    logic->PlayAnimation(armature_.get(), *movement);
    AttachFrameListener();
    is_ani_started_ = true;
}

void GameMonsterWidget::OnChangeReverseAni(EMonsterAniType slot, int step) {
    if (!armature_) return;
    const std::string* movement = MovementOf(AniId(slot));
    KVLayoutLogic* logic = AnimationLogic();
    if (!movement || !logic) return;
    current_ani_ = slot;
    engine::ArmaturePlayer* player = armature_->player();
    // Read before the new movement is played, because playing it replaces the current frame.
    const int f = player->currentFrame();
    const int n = player->frameCount(*movement);
    // Keeps the division below valid. With step 10, old frame 23 and 60 new frames, 23 / 10 gives
    // 2 and playing goes on at 59 - 20 = 39; old frame 75 would give -11 and is held at 0.
    if (step < 1) step = 1;
    logic->PlayAnimation(armature_.get(), *movement);
    // The mirrored frame, kept inside the new movement when the old one was longer.
    if (n > 0) player->gotoAndPlay(std::clamp(n - 1 - step * (f / step), 0, n - 1));
    AttachFrameListener();
    is_ani_started_ = true;
}

// A paused armature continues the movement it was paused in, and the slot is merely noted. Only
// one that is not paused looks up the slot's movement and plays it.
void GameMonsterWidget::OnResumeAni(EMonsterAniType slot) {
    if (!armature_) return;
    KVLayoutLogic* logic = AnimationLogic();
    if (!logic) return;
    current_ani_ = slot;
    if (logic->IsAnimationPause(armature_.get())) {
        logic->ResumeAnimation(armature_.get());
    } else {
        const std::string* movement = MovementOf(AniId(slot));
        if (!movement) return;
        logic->PlayAnimation(armature_.get(), *movement);
    }
    AttachFrameListener();
}

void GameMonsterWidget::OnPauseAni() {
    if (!armature_) return;
    if (KVLayoutLogic* logic = AnimationLogic()) logic->PauseAnimation(armature_.get());
    DetachFrameListener();
}

// Undoes OnPlayAni's bookkeeping, so the next StartAni plays from the beginning.
void GameMonsterWidget::OnStopAni() {
    if (!armature_) return;
    if (KVLayoutLogic* logic = AnimationLogic()) logic->StopAnimation(armature_.get());
    DetachFrameListener();
    is_ani_started_ = false;
    current_ani_ = -1;
}

void GameMonsterWidget::AttachFrameListener() {
    if (!armature_) return;
    // A plain pointer: the target lives at a fixed address and clears this before it goes.
    GameMonsterWidget* self = this;
    armature_->player()->setFrameCallback(
        [self](engine::Bone* bone, const std::string& event, int origin, int current) {
            self->AnimationFrameEventListener(bone, event, origin, current);
        });
    // Remembers who installed the callback: DetachFrameListener leaves alone one that this target
    // did not set, and a second detach does nothing.
    listener_owner_ = true;
}

void GameMonsterWidget::DetachFrameListener() {
    if (!armature_ || !listener_owner_) return;
    armature_->player()->setFrameCallback(nullptr);
    listener_owner_ = false;
}

void GameMonsterWidget::AnimationMovementEventListener(engine::Armature* armature, engine::MovementEventType type,
                                                       const std::string& movement) {
    (void)armature;
    (void)type;
    (void)movement;
}

void GameMonsterWidget::BlinkEye(float dt) { (void)dt; }
void GameMonsterWidget::BlinkEye() {}

// If the animation was started, EndAni only pauses it, so the idle request takes the resume or the
// mirrored path of StartAni.
void GameMonsterWidget::BlinkEyeComplete() {
    EndAni();
    StartAni(kMonsterAniIdle);
}
