#include "TargetsTestSupport.h"

namespace {

using LifetimeTest = TargetsTest;

TEST_F(LifetimeTest, ADefaultCopyKeepsEveryDefault) {
    const GameMonsterWidget blank;
    const GameMonsterWidget copy(blank);
    EXPECT_EQ(copy.monster_type(), kMonsterNone);
    EXPECT_EQ(copy.ui_monster(), nullptr);
    EXPECT_EQ(copy.monster_fsm(), nullptr);
    EXPECT_EQ(copy.armature(), nullptr);
    EXPECT_EQ(copy.initial_scale(), 1.0f);
    EXPECT_EQ(copy.initial_pos(), engine::Vec2(0, 0));
    EXPECT_EQ(copy.action_elapsed(), 0.0f);
    EXPECT_EQ(copy.current_ani(), -1);
    EXPECT_TRUE(copy.is_brush());
    EXPECT_FALSE(copy.is_draw());
    EXPECT_EQ(copy.refCount(), 1u);
    EXPECT_FALSE(copy.isHeapOwned());
}

// 101 targets by value in a vector of their own, bound to pictures of their own, copied before
// binding and destroyed with machines, armatures and pending work still around them. Under the
// sanitizers any machine record, listener or delayed call left pointing at them is a failure.
TEST_F(LifetimeTest, DestroyingTheTargetsLeavesNoMachineOrCallback) {
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    Image(0)->getParent()->getParent()->addChild(parent.get());
    std::vector<Fsm*> machines;
    std::vector<engine::RefPtr<engine::Armature>> armatures;
    {
        std::vector<GameMonsterWidget> targets;
        const GameMonsterWidget blank;
        for (int t = 0; t < kGameMonsterCount; ++t) targets.push_back(blank);  // grows only before binding
        for (int t = 0; t < kGameMonsterCount; ++t) {
            auto* image = engine::ui::ImageView::create();
            image->setContentSize(engine::Size(100, 100));
            image->setPosition(Image(t)->getPosition());
            parent->addChild(image, t);
            targets[t].Init(content(), static_cast<EGameMonsterType>(t), image, true);
            machines.push_back(targets[t].monster_fsm());
            if (targets[t].armature()) armatures.emplace_back(targets[t].armature());
        }
        for (Fsm* f : machines) ASSERT_TRUE(FsmScheduler::SharedFsmScheduler()->ExistFsm(f));
        h().step(2);
        // Running work: hit movements with their listener, moving targets, deferred clears.
        for (int t : {kMonsterPimple1, kMonsterDirt, kMonsterClosedEyes}) {
            targets[t].Reset();
            targets[t].OnPlayAni(kMonsterAniHit);
        }
        for (GameMonsterWidget& m : targets) m.Reset();
        h().step(3);
        // A copy of a bound target is refused its machine.
        h().logs().clear();
        {
            GameMonsterWidget copy(targets[4]);
            EXPECT_EQ(copy.monster_fsm(), nullptr);
            EXPECT_EQ(h().logs().count("a bound target is copied"), 1u);
        }
        EXPECT_TRUE(FsmScheduler::SharedFsmScheduler()->ExistFsm(targets[4].monster_fsm()));
        for (const GameMonsterWidget& m : targets) EXPECT_EQ(m.refCount() > 1, true);  // the records hold it
    }
    for (Fsm* f : machines) EXPECT_FALSE(FsmScheduler::SharedFsmScheduler()->ExistFsm(f));
    // The armatures play on without calling anyone; the pictures' pending clears find nothing.
    for (auto& a : armatures) a->player()->play(a->player()->currentMovement().empty() ? "squeeze" : a->player()->currentMovement());
    h().advance(2.0f);
    SUCCEED();
}

// The play area goes (as at shutdown, layouts before the scene) with an automatic hit pending on
// the scene, clears pending on the pictures and a hit movement playing.
TEST_F(LifetimeTest, PendingWorkOutlivesThePlayArea) {
    Fresh(kMonsterWaterDrop1);
    ASSERT_TRUE(M(kMonsterWaterDrop1)->OnAppear(ItemCls(11)));  // an automatic hit in 3 s
    Fresh(kMonsterPimple1);
    ASSERT_TRUE(M(kMonsterPimple1)->OnHit(ItemCls(12)));
    h().step();
    for (int t = 0; t < kGameMonsterCount; ++t) M(t)->Reset();  // a clear pending on every picture
    engine::RefPtr<engine::Node> root(content_layout_->ui());
    KVLayoutManager::SharedLayoutManager()->RemoveLayout(kLayoutGameContent);
    content_layout_ = nullptr;
    h().advance(3.5f);
    EXPECT_EQ(KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent), nullptr);
}

}  // namespace

namespace {

// A target whose image is missing stays unbound: no machine, no boards, and every operation
// does nothing.
TEST_F(LifetimeTest, AnUnboundTargetDoesNothing) {
    GameMonsterWidget m;
    m.Init(content(), static_cast<EGameMonsterType>(kMonsterPimple1 + 2), nullptr, true);
    EXPECT_EQ(m.monster_type(), kMonsterPimple1 + 2);
    EXPECT_FALSE(m.is_bound());
    EXPECT_EQ(m.monster_fsm(), nullptr);
    EXPECT_EQ(m.graphics_board(), nullptr);
    m.Reset();
    EXPECT_FALSE(m.OnHit(ItemCls(12)));
    EXPECT_FALSE(m.OnAppear(ItemCls(12)));
    m.ItemHitOnStop();
    m.OnTriggerEndEvent();
    m.RefreshImgRes(3);
    m.DrawBoard(engine::Vec2(100, 100));
    m.StartAni(kMonsterAniHit);
    m.CopyFromMonster(M(kMonsterPimple1));
    M(kMonsterPimple1)->CopyFromMonster(&m);
    EXPECT_EQ(m.current_state_id(), -1);
    h().step(2);
}

}  // namespace

namespace {

// Shutdown's order: the scheduler is cleared before the layouts go.
TEST_F(LifetimeTest, TheSchedulerClearedBeforeThePlayArea) {
    Fresh(kMonsterPimple1);
    ASSERT_TRUE(M(kMonsterPimple1)->OnHit(ItemCls(12)));
    h().step();
    FsmScheduler::SharedFsmScheduler()->Clear();
    KVLayoutManager::SharedLayoutManager()->RemoveLayout(kLayoutGameContent);
    content_layout_ = nullptr;
    h().advance(1.0f);
}

}  // namespace
