#pragma once
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Node.h"

namespace engine {
class Armature;
enum class MovementEventType;
}  // namespace engine

// An expression of the heroine armature.
enum ERoleExpression : int {
    kRoleExpressionNormal = 0,
    kRoleExpressionCloseEye = 1,
    kRoleExpressionPhoto1 = 4,
    kRoleExpressionPhoto2 = 5,
    kRoleExpressionPhoto3 = 6,
};

// A heroine drawn as a skeletal animation: expressions, a blink, a photograph pose loop
// and eyes that follow a point. The play area shows the heroine with image widgets
// instead, so nothing in the game makes one; the expressions play nothing yet.
class GameRoleWidget : public engine::Node {
public:
    static constexpr float kPhotoPoseInterval = 5.0f;

    GameRoleWidget() = default;
    ~GameRoleWidget() override;

    // True when a heroine has been chosen; nothing else is set up.
    bool init() override;

    // The armature whose movements end expressions, and the file its data came from
    // (unloaded with the widget). Not owned.
    void set_role_armature(engine::Armature* armature, const std::string& file);
    // The two nodes MoveRoleEye places. Not owned.
    void set_role_eyes(engine::Node* left, engine::Node* right);

    void AnimationMovementEventListener(engine::Armature* armature, engine::MovementEventType type,
                                        const std::string& movement);
    void RunRoleAnimation(ERoleExpression expression);
    // Only while no expression is playing.
    void PlayRoleAnimation(ERoleExpression expression);
    void scheduleCloseeyeAni(float dt);
    void StopRoleAnimation();
    // Only while no expression is playing; v is scaled down to the eyes' small range.
    void MoveRoleEye(engine::Vec2 v);
    // A random pose every 5 s, the first at once.
    void PlayPhotoAnimation();
    void StopPhotoAnimation();
    void schedulePhotoAnimation(float dt);

    bool can_play_ani() const { return can_play_ani_; }
    // The expression RunRoleAnimation last ran.
    ERoleExpression expression() const { return expression_; }
    engine::Armature* role_armature() const { return role_armature_; }

private:
    bool can_play_ani_ = true;
    std::string armature_file_;
    engine::Node* left_eye_ = nullptr;
    engine::Node* right_eye_ = nullptr;
    engine::Armature* role_armature_ = nullptr;
    ERoleExpression expression_ = kRoleExpressionNormal;
};
