/*
 * Plays expressions on an armature it does not own, behind one gate, can_play_ani_.
 * PlayRoleAnimation shuts the gate, and the armature's Complete event or StopRoleAnimation opens
 * it and sets the expression back to normal; while it is shut, new expressions and eye movements
 * are ignored. The photograph loop stops whatever is playing and picks a random pose on each tick.
 * Without an armature no Complete event arrives, so the gate then waits for a stop.
 */
#include "KVScene/KVPlay/KVGamePlayer.h"

#include "KVAssert.h"
#include "KVData/KVRuntimeInfo.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/Random.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"

namespace {
const char* const kPhotoKey = "schedulePhotoAnimation";
const char* const kCloseEyeKey = "scheduleCloseeyeAni";
}  // namespace

GameRoleWidget::~GameRoleWidget() {
    StopPhotoAnimation();
    unschedule(kCloseEyeKey);
    if (role_armature_) {
        // The armature may outlive this node: it must not call back into it.
        role_armature_->player()->setMovementCallback(nullptr);
        role_armature_->removeFromParent();
    }
    if (!armature_file_.empty()) engine::ArmatureStore::getInstance()->removeFile(armature_file_);
}

bool GameRoleWidget::init() {
    const bool has_role = KVRuntimeInfo::SharedRuntimeInfo()->current_role() != nullptr;
    KV_ASSERT(has_role, "");
    return has_role;
}

// The old armature is detached first, so its Complete events no longer reach this widget. A null
// armature leaves the widget without one.
void GameRoleWidget::set_role_armature(engine::Armature* armature, const std::string& file) {
    if (role_armature_) role_armature_->player()->setMovementCallback(nullptr);
    role_armature_ = armature;
    armature_file_ = file;
    if (!armature) return;
    armature->player()->setMovementCallback(
        [this](engine::Armature* a, engine::MovementEventType type, const std::string& movement) {
            AnimationMovementEventListener(a, type, movement);
        });
}

void GameRoleWidget::set_role_eyes(engine::Node* left, engine::Node* right) {
    left_eye_ = left;
    right_eye_ = right;
}

void GameRoleWidget::AnimationMovementEventListener(engine::Armature*, engine::MovementEventType type,
                                                    const std::string&) {
    if (type != engine::MovementEventType::Complete) return;
    can_play_ani_ = true;
    RunRoleAnimation(kRoleExpressionNormal);
}

void GameRoleWidget::RunRoleAnimation(ERoleExpression expression) {
    // The expressions have no movements of their own yet.
    (void)KVRuntimeInfo::SharedRuntimeInfo()->current_role();
    expression_ = expression;
}

void GameRoleWidget::PlayRoleAnimation(ERoleExpression expression) {
    if (!can_play_ani_) return;
    can_play_ani_ = false;
    RunRoleAnimation(expression);
}

void GameRoleWidget::scheduleCloseeyeAni(float) { PlayRoleAnimation(kRoleExpressionCloseEye); }

void GameRoleWidget::StopRoleAnimation() {
    if (role_armature_) role_armature_->player()->stop();
    RunRoleAnimation(kRoleExpressionNormal);
    can_play_ani_ = true;
}

void GameRoleWidget::MoveRoleEye(engine::Vec2 v) {
    if (!can_play_ani_) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->view() ? director->view()->visibleSize() : director->winSize();
    // A point on the screen lands between 0 and 10 in x and 0 and 3 in y: with a visible size of
    // 640 by 960, (320, 480) becomes (5, 1.5).
    v.x = v.x / (visible.width / 10);
    v.y = v.y / (visible.height / 3);
    if (left_eye_) left_eye_->setPosition(v);
    if (right_eye_) right_eye_->setPosition(v);
}

void GameRoleWidget::PlayPhotoAnimation() {
    schedule([this](float dt) { schedulePhotoAnimation(dt); }, kPhotoKey, kPhotoPoseInterval);
    schedulePhotoAnimation(0);
}

void GameRoleWidget::StopPhotoAnimation() { unschedule(kPhotoKey); }

void GameRoleWidget::schedulePhotoAnimation(float) {
    // The previous pose may still hold the gate shut; without this stop PlayRoleAnimation would
    // drop the new one.
    StopRoleAnimation();
    // 4, 5, 6 or back to normal, one chance in four each.
    int k = engine::random31() % 4 + 4;
    // A draw of 10 gives 10 % 4 + 4 = 6, the third pose; a draw of 7 gives 7, which has no
    // expression of its own and becomes normal.
    if (k == 7) k = kRoleExpressionNormal;
    PlayRoleAnimation(static_cast<ERoleExpression>(k));
}
