/*
 * Plays an armature's movements: it moves a playhead measured in frames, reports events on the way
 * and poses the bones. play and playByIndex choose a movement and go through startAt; update then
 * advances head_, fires the frame events it crosses, handles looping or completion, and has
 * applyPose sample the tracks and lay out the bones. Callbacks may call back into the player, so
 * starting, stopping or pausing raises generation_, and update gives up the rest of its step when
 * it finds the number changed.
 */
#include <algorithm>
#include <cmath>

#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Playhead sums of dt x fps drift by float noise; frames within this are reached.
constexpr double kEpsilon = 1e-4;

double snap(double f) {
    // For example 2.99996 becomes 3, while 2.9995 is left as it is.
    const double r = std::round(f);
    return std::fabs(f - r) < kEpsilon ? r : f;
}

Bone::Pose setupPose(const BoneData& b) { return Bone::Pose{b.x, b.y, b.rotation, b.scaleX, b.scaleY, 255}; }

Bone::Pose keyPose(const BoneData& b, const KeyFrame& k) {
    // Channels the key does not set fall back to the bone's setup value, not to the previous
    // key's.
    Bone::Pose p = setupPose(b);
    if (k.has(KeyFrame::X)) p.x = k.x;
    if (k.has(KeyFrame::Y)) p.y = k.y;
    if (k.has(KeyFrame::Rotation)) p.rotation = k.rotation;
    if (k.has(KeyFrame::ScaleX)) p.scaleX = k.scaleX;
    if (k.has(KeyFrame::ScaleY)) p.scaleY = k.scaleY;
    if (k.has(KeyFrame::Opacity)) p.opacity = static_cast<float>(k.opacity);
    return p;
}

Bone::Pose lerp(const Bone::Pose& a, const Bone::Pose& b, float t) {
    // Rotation is mixed as a plain number without wrapping: halfway from 350 to 10 is 180.
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return Bone::Pose{mix(a.x, b.x),           mix(a.y, b.y),           mix(a.rotation, b.rotation),
                      mix(a.scaleX, b.scaleX), mix(a.scaleY, b.scaleY), mix(a.opacity, b.opacity)};
}

// The track's pose at frame f: before its first key the first key holds; a tween key runs
// linearly to the next, another holds until it.
Bone::Pose trackPose(const BoneData& bone, const TrackData* track, double f) {
    if (!track || track->keys.empty()) return setupPose(bone);
    const auto& keys = track->keys;
    std::size_t k = 0;
    while (k + 1 < keys.size() && keys[k + 1].frame <= f + kEpsilon) ++k;
    const KeyFrame& key = keys[k];
    if (k + 1 == keys.size() || !key.tween || f <= key.frame) return keyPose(bone, key);
    const KeyFrame& next = keys[k + 1];
    // The search left next.frame above f, and f is above key.frame here, so the divisor is
    // positive. With keys at 0 and 10, f = 4 gives t = 0.4.
    const float t = static_cast<float>((f - key.frame) / (next.frame - key.frame));
    return lerp(keyPose(bone, key), keyPose(bone, next), t);
}

// The display of the last display key at or before f (the first one before it); -2 when the
// track has no display key.
int trackDisplay(const TrackData* track, double f) {
    if (!track) return -2;
    int display = -2;
    for (const KeyFrame& k : track->keys) {
        if (!k.has(KeyFrame::Display)) continue;
        // The -2 test lets the first display key through even when it lies after f. With display
        // keys at 5 and 10, f = 2 and f = 7 both give the key at 5.
        if (display != -2 && k.frame > f + kEpsilon) break;
        display = k.display;
    }
    return display;
}

}  // namespace

const MovementData* ArmaturePlayer::movement() const {
    const ArmatureData* d = armature_->data();
    if (!d || movementIndex_ < 0 || movementIndex_ >= static_cast<int>(d->movements.size())) return nullptr;
    return &d->movements[static_cast<std::size_t>(movementIndex_)];
}

int ArmaturePlayer::currentFrame() const { return static_cast<int>(std::floor(head_ + kEpsilon)); }

const std::string& ArmaturePlayer::currentMovement() const {
    static const std::string none;
    const MovementData* m = movement();
    return m ? m->name : none;
}

int ArmaturePlayer::movementCount() const {
    const ArmatureData* d = armature_->data();
    return d ? static_cast<int>(d->movements.size()) : 0;
}

int ArmaturePlayer::frameCount(const std::string& name) const {
    const ArmatureData* d = armature_->data();
    const MovementData* m = d ? d->movement(name) : nullptr;
    return m ? m->frames : 0;
}

bool ArmaturePlayer::startedThisFrame() const { return startedInFrame_ == Director::currentFrame(); }

void ArmaturePlayer::play(const std::string& name, int blendFrames, int loop) {
    const ArmatureData* d = armature_->data();
    const int index = d ? d->movementIndex(name) : -1;
    if (index < 0) {
        logError("armature %s: no movement %s", armature_->armatureName().c_str(), name.c_str());
        return;
    }
    playByIndex(index, blendFrames, loop);
}

void ArmaturePlayer::playByIndex(int index, int blendFrames, int loop) {
    if (index < 0 || index >= movementCount()) {
        logError("armature %s: no movement at index %d (%d movements)", armature_->armatureName().c_str(), index,
                 movementCount());
        return;
    }
    movementIndex_ = index;
    const MovementData* m = movement();
    // A negative loop or blendFrames takes the movement's own setting; loop 0 plays once and other
    // values repeat.
    loop_ = loop < 0 ? m->loop : loop != 0;
    blendFrames_ = blendFrames < 0 ? m->blendFrames : blendFrames;
    blending_ = blendFrames_ > 0;
    if (blending_) {
        // The poses now on show must be saved before startAt, whose applyPose overwrites pose_.
        for (Bone* b : armature_->bones_) b->blendFrom_ = b->pose_;
    }
    // The Start event waits for the next update, so no movement callback runs inside play itself.
    pendingStart_ = true;
    startAt(0);
}

void ArmaturePlayer::gotoAndPlay(int frame) {
    const MovementData* m = movement();
    if (!m) {
        logError("armature %s: gotoAndPlay(%d) without a movement", armature_->armatureName().c_str(), frame);
        return;
    }
    // The blend weight is computed from head_, so a jump would give it a meaningless value; the
    // target frame is shown at full weight.
    blending_ = false;
    startAt(std::clamp(frame, 0, m->frames - 1));
}

void ArmaturePlayer::startAt(double frame) {
    const MovementData* m = movement();
    state_ = State::Playing;
    head_ = frame;
    // Events before the start frame are skipped and one exactly on it still fires; the scan relies
    // on events being sorted by frame.
    nextEvent_ = 0;
    while (nextEvent_ < m->events.size() && m->events[nextEvent_].frame < frame - kEpsilon) ++nextEvent_;
    startedInFrame_ = Director::currentFrame();
    ++generation_;
    applyPose();
}

void ArmaturePlayer::stop() {
    state_ = State::Idle;
    // A Start event not yet sent is dropped. resume acts only on Paused, so a stopped movement has
    // to be started anew.
    pendingStart_ = false;
    ++generation_;
}

void ArmaturePlayer::pause() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    ++generation_;
}

void ArmaturePlayer::resume() {
    if (state_ == State::Paused) state_ = State::Playing;
}

bool ArmaturePlayer::sendMovementEvent(MovementEventType type) {
    if (!movementCallback_) return true;
    const unsigned generation = generation_;
    const MovementData* m = movement();
    const std::string name = m ? m->name : std::string();
    MovementCallback fn = movementCallback_;  // may be replaced from inside
    fn(armature_, type, name);
    // False means the callback started, stopped or paused the player, so the caller must not go on
    // with its own step.
    return generation == generation_;
}

bool ArmaturePlayer::fireEventsUpTo(double to) {
    const MovementData* m = movement();
    const auto& events = m->events;
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= to + kEpsilon) {
        // The index moves on before the callback runs, so the event is not fired again when
        // playback resumes from its frame.
        const FrameEventData& e = events[nextEvent_++];
        if (!frameCallback_) continue;
        // A pause or stop from the callback leaves the playhead here.
        head_ = e.frame;
        const unsigned generation = generation_;
        FrameCallback fn = frameCallback_;
        const std::string name = e.name;
        fn(armature_->bones_[static_cast<std::size_t>(e.boneIndex)], name, e.frame,
           static_cast<int>(std::floor(to + kEpsilon)));
        if (generation != generation_) return false;
    }
    return true;
}

void ArmaturePlayer::update(float dt) {
    if (state_ != State::Playing || !movement()) return;
    const ArmatureData* data = armature_->data();
    // Callbacks may remove or release the armature.
    RefPtr<Armature> hold(armature_);
    if (pendingStart_) {
        pendingStart_ = false;
        if (!sendMovementEvent(MovementEventType::Start)) return applyPose();
    }
    const MovementData* m = movement();
    const int last = m->frames - 1;
    double step = static_cast<double>(dt) * data->fps * speed_;
    if (!std::isfinite(step) || step < 0) step = 0;
    step = std::min(step, 1000.0 * std::max(last, 1));  // bounds the passes of one update
    double to = snap(head_ + step);

    // A single-frame movement completes at once even when looping, since passes of length 0 would
    // never use up the step.
    if (last == 0 || (!loop_ && to >= last - kEpsilon)) {
        if (!fireEventsUpTo(last)) return applyPose();
        head_ = last;
        // Idle is set before the Complete callback so that a play() made there is not overwritten.
        state_ = State::Idle;
        applyPose();
        sendMovementEvent(MovementEventType::Complete);
        return;
    }
    if (loop_) {
        // One pass is last frames long. With last = 10, head_ = 9.5 and a step of 1, to is 10.5:
        // events up to 10 fire, to becomes 0.5, and the next pass begins at frame 0.
        while (to >= last - kEpsilon) {
            if (!fireEventsUpTo(last)) return applyPose();
            to = snap(to - last);
            head_ = 0;
            nextEvent_ = 0;
            // head_ is back at 0, which would otherwise drop the blend weight to 0 and show the
            // old pose again.
            blending_ = false;
            if (!sendMovementEvent(MovementEventType::LoopComplete)) return applyPose();
        }
    }
    if (!fireEventsUpTo(to)) return applyPose();
    head_ = to;
    applyPose();
}

void ArmaturePlayer::applyPose() {
    const MovementData* m = movement();
    const ArmatureData* data = armature_->data();
    if (!m || !data) return;
    float weight = 1;
    if (blending_) {
        // With blendFrames_ = 4, head_ = 1 gives a quarter of the new pose and head_ = 4 ends the
        // blend.
        weight = static_cast<float>(std::min(1.0, head_ / blendFrames_));
        if (weight >= 1) blending_ = false;
    }
    for (Bone* bone : armature_->bones_) {
        const std::size_t i = static_cast<std::size_t>(bone->index_);
        const TrackData* track = m->track(bone->index_);
        Bone::Pose p = trackPose(data->bones[i], track, head_);
        bone->pose_ = weight < 1 ? lerp(bone->blendFrom_, p, weight) : p;
        const int display = trackDisplay(track, head_);
        // Without a display key in the track, the bone keeps the display it has.
        if (display != -2) bone->showFromMovement(display);
    }
    armature_->layoutBones();
}

}  // namespace engine
