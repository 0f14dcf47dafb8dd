/*
 * Puts a GameRoleWidget into a bare scene and checks how its expressions take turns. A started
 * expression makes can_play_ani() false, and a completed movement or StopRoleAnimation() opens it
 * again. The photo loop is driven with scripted random numbers and a stepped clock. The last test
 * destroys the widget while an armature it was given lives on.
 */
#include "PlayAreaSupport.h"
#include "KVScene/KVPlay/KVGamePlayer.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/RefPtr.h"
#include "engine/testing/ScriptedRandom.h"

class HeroineArmatureTest : public PlayAreaTest {
protected:
    // Without layouts the base SetUp stops after the tables, atlases and state machine tick, so no
    // play area exists here.
    HeroineArmatureTest() { build_layouts_ = false; }
    void SetUp() override {
        PlayAreaTest::SetUp();
        scene_ = h().runScene(engine::Scene::create());
        role_ = new GameRoleWidget;  // init runs in the tests
        // Gives up the reference that came with new. role_ and, after addChild, the scene keep the
        // widget alive.
        role_->release();
        scene_->addChild(role_.get());
    }
    void TearDown() override {
        // The fixture drops its nodes before the armature store and the engine go; destroying the
        // store keeps loaded files out of the next test.
        role_ = nullptr;
        scene_ = nullptr;
        engine::ArmatureStore::destroyInstance();
        PlayAreaTest::TearDown();
    }
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<GameRoleWidget> role_;
};

TEST_F(HeroineArmatureTest, InitNeedsAChosenHeroine) {
    KVRuntimeInfo::SharedRuntimeInfo()->set_current_role(static_cast<KVRoleInfo*>(nullptr));
    EXPECT_FALSE(role_->init());
    EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVPlay/KVGamePlayer function:init line:"));
    KVRuntimeInfo::SharedRuntimeInfo()->set_current_role(kGameRoleOne);
    EXPECT_TRUE(role_->init());
}

TEST_F(HeroineArmatureTest, APlayingExpressionBlocksTheNextAndTheEyesUntilStoppedOrCompleted) {
    engine::Node* left = engine::Node::create();
    engine::Node* right = engine::Node::create();
    role_->addChild(left);
    role_->addChild(right);
    role_->set_role_eyes(left, right);

    role_->MoveRoleEye(engine::Vec2(64, 96));  // a tenth of the width, a third of the height
    EXPECT_EQ(left->getPosition(), engine::Vec2(1, 0.3f));
    EXPECT_EQ(right->getPosition(), engine::Vec2(1, 0.3f));

    role_->PlayRoleAnimation(kRoleExpressionPhoto1);
    EXPECT_FALSE(role_->can_play_ani());
    EXPECT_EQ(role_->expression(), kRoleExpressionPhoto1);
    // Photo1 still holds the turn, so this pose, the blink and the eye move after it are all
    // ignored. Had the eye move got through, the left eye would have left (1, 0.3).
    role_->PlayRoleAnimation(kRoleExpressionPhoto2);
    role_->scheduleCloseeyeAni(0);
    role_->MoveRoleEye(engine::Vec2(128, 192));
    EXPECT_EQ(role_->expression(), kRoleExpressionPhoto1);
    EXPECT_EQ(left->getPosition(), engine::Vec2(1, 0.3f));

    // A movement that only starts frees nothing; one that completes goes back to normal.
    role_->AnimationMovementEventListener(nullptr, engine::MovementEventType::Start, "x");
    EXPECT_FALSE(role_->can_play_ani());
    role_->AnimationMovementEventListener(nullptr, engine::MovementEventType::Complete, "x");
    EXPECT_TRUE(role_->can_play_ani());
    EXPECT_EQ(role_->expression(), kRoleExpressionNormal);

    // The same call that was ignored above takes effect now that the turn is free.
    role_->scheduleCloseeyeAni(0);
    EXPECT_EQ(role_->expression(), kRoleExpressionCloseEye);
    role_->StopRoleAnimation();
    EXPECT_TRUE(role_->can_play_ani());
    EXPECT_EQ(role_->expression(), kRoleExpressionNormal);
}

TEST_F(HeroineArmatureTest, EveryPhotoTickStopsThePoseAndPicksOneOfFourEvenly) {
    // r mod 4: 0 → pose 4, 1 → 5, 2 → 6, 3 → back to normal.
    engine::testing::ScopedRandom random({8, 5, 2, 7, 12});
    role_->PlayRoleAnimation(kRoleExpressionCloseEye);  // still playing when the loop starts
    // The loop has to stop the closed eyes first, or its first pose would be blocked like any
    // other expression.
    role_->PlayPhotoAnimation();
    EXPECT_EQ(role_->expression(), kRoleExpressionPhoto1);  // the first pose at once
    // 8 % 4 = 0 gave the pose above. Then 5 gives 1, 2 gives 2, 7 gives 3 and 12 gives 0 again.
    const ERoleExpression next[] = {kRoleExpressionPhoto2, kRoleExpressionPhoto3, kRoleExpressionNormal,
                                    kRoleExpressionPhoto1};
    for (ERoleExpression e : next) {
        // Each round lasts 5.1 s and must hold exactly one tick, as a second one would use up the
        // next number.
        h().advance(4.9f);
        h().advance(0.2f);
        EXPECT_EQ(role_->expression(), e);
    }
    role_->StopPhotoAnimation();
    // Read after the stop, so the check holds whatever expression the stop leaves; 6 s is longer
    // than a round.
    const ERoleExpression last = role_->expression();
    h().advance(6.0f);
    EXPECT_EQ(role_->expression(), last);
}

TEST_F(HeroineArmatureTest, GoingAwayTakesTheArmatureFromItsParentAndUnloadsItsFile) {
    engine::ArmatureStore* store = engine::ArmatureStore::getInstance();
    const std::string file = engine::FileUtils::getInstance()->fullPath("ani/GameAnimation/sparkle.json");
    ASSERT_TRUE(store->addFile(file));
    // This reference keeps the armature alive past the widget, so its parent and player can still
    // be examined.
    engine::RefPtr<engine::Armature> armature(engine::Armature::create("sparkle"));
    ASSERT_TRUE(armature);
    role_->addChild(armature.get());
    role_->set_role_armature(armature.get(), file);
    role_->PlayRoleAnimation(kRoleExpressionPhoto3);
    // The armature's own completion ends the expression.
    armature->player()->play("sparkle");
    h().advance(1.0f);
    EXPECT_TRUE(role_->can_play_ani());

    role_->PlayPhotoAnimation();
    // The scene's reference goes here and the test's on the next line, so the widget is destroyed
    // with its photo loop running.
    role_->removeFromParent();
    role_ = nullptr;
    EXPECT_EQ(armature->getParent(), nullptr);
    EXPECT_FALSE(store->hasFile(file));
    EXPECT_EQ(store->data("sparkle"), nullptr);
    armature->player()->play("sparkle");  // calls back into nothing
    // Back in the running scene the movement can play out; a listener still bound to the widget
    // would now be called on a destroyed object.
    scene_->addChild(armature.get());
    h().advance(1.0f);
}
