#include "TargetsTestSupport.h"

namespace {

class HitsTest : public TargetsTest {
protected:
    // Brings a target to a state through its own transitions where it can, else by a request.
    void Into(int t, int state) {
        Fresh(t);
        if (State(t) != state) {
            M(t)->monster_fsm()->GoState(kStateIdRoot, state);
            h().step();
        }
        ASSERT_EQ(State(t), state);
    }
    bool Has(const Trace& trace, const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }
    static std::vector<float> HitParms(StaticMonster* row) {
        std::vector<float> v;
        for (int k = 0; k < 4 && row->hit_process_parm_exist(static_cast<EGameProcessParmIndex>(k)); ++k)
            v.push_back(row->hit_process_parm(static_cast<EGameProcessParmIndex>(k)));
        return v;
    }
    engine::Armature* Effect() {
        return dynamic_cast<engine::Armature*>(menu_layout_->ui()->getChildByTag(20000));
    }
};

TEST_F(HitsTest, OnHitRefusals) {
    struct Case {
        const char* what;
        int target;
        int state;
        int item_cls;    // 0: no item
        int hits_left;   // -1: as reset
        bool accepted;
        bool event3;
    };
    const Case cases[] = {
        {"idle mark", kMonsterDirtyHair, kMonsterStateIdle, 2, -1, true, true},
        {"moving mark", kMonsterWaterDrop1, kMonsterStateAction, 2, -1, true, true},
        {"the item that makes it appear", kMonsterWaterDrop1, kMonsterStateAction, 11, -1, false, false},
        {"no hits left", kMonsterDirtyHair, kMonsterStateIdle, 2, 0, false, false},
        {"waiting in ready", kMonsterWaterDrop1, kMonsterStateReady, 2, -1, false, false},
        {"in a hit", kMonsterDirt, kMonsterStateHit, 2, 1, false, false},
        {"gone", kMonsterDirtyHair, kMonsterStateGone, 2, 1, false, false},
        {"row 8 in ready: accepted, nothing starts", kMonsterWetHair, kMonsterStateReady, 2, -1, true, true},
        {"row 8 in a hit", kMonsterEyePatchLeft, kMonsterStateHit, 2, 1, true, true},
        {"no item", kMonsterDirtyHair, kMonsterStateIdle, 0, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Into(c.target, c.state);
        if (c.hits_left >= 0) M(c.target)->monster_info()->set_current_trigger_num(c.hits_left);
        Trace trace;
        auto rec = Watch(c.target, &trace);
        h().logs().clear();
        GameItemWidget* item = c.item_cls ? ItemCls(c.item_cls) : nullptr;
        EXPECT_EQ(M(c.target)->OnHit(item), c.accepted);
        EXPECT_EQ(Has(trace, "event 3"), c.event3);
        EXPECT_EQ(M(c.target)->last_item(), item);
        EXPECT_EQ(h().logs().count("Classes/KVScene/KVPlay/KVGameMonsterWidget function:OnHit"), item ? 0u : 1u);
        h().step();
        if (c.state == kMonsterStateReady) {
            EXPECT_EQ(State(c.target), kMonsterStateReady);
        }
    }
}

// "HitProcessParm" [0] hits needed, [1] when a hit counts: 0 on entering the hit, 1 at its end,
// anything else never. The dirty hair has no hit animation: its hit ends at once.
TEST_F(HitsTest, HitCountingForEachForm) {
    struct Case {
        std::vector<float> parm;
        std::vector<int> left_after;  // after each of three hits
        int final_state;
        int item_events;  // event 7 to the item machine
    };
    const Case cases[] = {
        {{3, 0}, {2, 1, 0}, kMonsterStateGone, 3},
        {{3, 1}, {2, 1, 0}, kMonsterStateGone, 3},
        {{3, 2}, {3, 3, 3}, kMonsterStateIdle, 0},
        {{1, 0}, {0, 0, 0}, kMonsterStateGone, 1},
    };
    const int t = kMonsterDirtyHair;
    const std::vector<float> kept = HitParms(Row(t));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.parm));
        Row(t)->set_hit_process_parms(c.parm);
        Fresh(t);
        Trace items;
        auto rec = WatchItemFsm(&items);
        for (int left : c.left_after) {
            M(t)->OnHit(Item(1));
            h().step();
            h().step();
            EXPECT_EQ(Hits(t), left);
        }
        EXPECT_EQ(State(t), c.final_state);
        EXPECT_EQ(std::count(items.begin(), items.end(), "item event 7"), c.item_events);
    }
    Row(t)->set_hit_process_parms(kept);
}

// The pimple: two hits at the end of a hit movement that pauses at "monster_hit_each" and
// ends at "monster_hit_end", played by its real armature.
TEST_F(HitsTest, AHitMovementPausesAtEachHitAndEndsTheLast) {
    const int t = kMonsterPimple1;
    Fresh(t);
    Trace items;
    auto rec = WatchItemFsm(&items);
    ASSERT_TRUE(M(t)->OnHit(ItemCls(12)));
    h().step();
    EXPECT_EQ(M(t)->current_ani(), kMonsterAniHit);
    EXPECT_TRUE(M(t)->armature()->isVisible());
    EXPECT_FALSE(Image(t)->isVisible());
    ASSERT_GE(StepUntil([&] { return Hits(t) == 1; }, 120), 0);
    EXPECT_TRUE(M(t)->armature()->player()->isPaused());
    EXPECT_EQ(M(t)->armature()->player()->currentFrame(), 12);
    h().step();
    EXPECT_EQ(State(t), kMonsterStateIdle);
    EXPECT_TRUE(M(t)->is_ani_started());

    ASSERT_TRUE(M(t)->OnHit(ItemCls(12)));
    h().step();
    EXPECT_TRUE(M(t)->armature()->player()->isPlaying());  // resumed, not restarted
    EXPECT_GE(M(t)->armature()->player()->currentFrame(), 12);
    ASSERT_GE(StepUntil([&] { return Hits(t) == 0; }, 120), 0);
    h().step();
    EXPECT_EQ(State(t), kMonsterStateGone);
    EXPECT_EQ(M(t)->current_ani(), -1);
    EXPECT_EQ(items, (Trace{"item event 7", "item event 7", "item event 11"}));
    ASSERT_NE(Effect(), nullptr);
}

// Each frame event's effect on a target in its hit (the pimple, two hits, counted at the end).
TEST_F(HitsTest, FrameEventTable) {
    struct Case {
        const char* event;
        int hits_left;
        int state;        // requested
        int ani;          // current_ani after
        bool effect;      // the shared hit effect was played
        Trace items;
    };
    const Case cases[] = {
        {"monster_hit_start", 2, kMonsterStateHit, kMonsterAniHit, false, {}},
        {"monster_hit_each", 1, kMonsterStateIdle, kMonsterAniHit, false, {"item event 7"}},
        {"monster_hit_end", 1, kMonsterStateIdle, -1, true, {"item event 7", "item event 11"}},
        {"monster_trigger_start", 2, kMonsterStateHit, kMonsterAniHit, false, {}},
        {"monster_trigger_each", 2, kMonsterStateHit, kMonsterAniHit, false, {}},
        {"monster_trigger_end", 2, kMonsterStateIdle, -1, false, {}},
        {"something_else", 2, kMonsterStateHit, kMonsterAniHit, false, {}},
    };
    const int t = kMonsterPimple1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        if (engine::Armature* e = Effect()) e->removeFromParent();
        Fresh(t);
        ASSERT_TRUE(M(t)->OnHit(ItemCls(12)));
        h().step();
        Trace items;
        auto rec = WatchItemFsm(&items);
        M(t)->AnimationFrameEventListener(nullptr, c.event, 0, 0);
        EXPECT_EQ(Hits(t), c.hits_left);
        EXPECT_EQ(State(t), c.state);
        EXPECT_EQ(M(t)->current_ani(), c.ani);
        EXPECT_EQ(Effect() != nullptr, c.effect);
        EXPECT_EQ(items, c.items);
    }
}

// One effect armature on the play menu's root serves every target; it ends at the last one.
TEST_F(HitsTest, TheHitEffectMovesBetweenTargets) {
    for (int t : {51, 55}) {
        Fresh(t);
        ASSERT_TRUE(M(t)->OnHit(ItemCls(12)));
        h().step();
        M(t)->AnimationFrameEventListener(nullptr, "monster_hit_end", 29, 29);
        engine::Armature* effect = Effect();
        ASSERT_NE(effect, nullptr);
        const engine::Vec2 at = Image(t)->convertToWorldSpaceAR(engine::Vec2(0, 0));
        EXPECT_FLOAT_EQ(effect->getPositionX(), at.x);
        EXPECT_FLOAT_EQ(effect->getPositionY(), at.y);
        EXPECT_EQ(effect->getLocalZOrder(), 100);
        EXPECT_TRUE(effect->isVisible());
        EXPECT_TRUE(effect->player()->isPlaying());
    }
    int effects = 0;
    for (engine::Node* n : menu_layout_->ui()->children()) effects += n->getTag() == 20000;
    EXPECT_EQ(effects, 1);
}

// Row 23: one automatic hit 3 s after each appearance, not cancelled by a reset; item events 7
// and 11 are not sent for it.
TEST_F(HitsTest, AutoHitAfterEachAppearance) {
    const int t = kMonsterWaterDrop1;
    Fresh(t);
    Trace trace, items;
    auto rec = Watch(t, &trace);
    auto item_rec = WatchItemFsm(&items);
    ASSERT_TRUE(M(t)->OnAppear(ItemCls(11)));
    h().advance(2.9f);
    EXPECT_FALSE(Has(trace, "event 3"));
    h().advance(0.15f);
    EXPECT_TRUE(Has(trace, "event 3"));
    h().step(2);
    EXPECT_EQ(Hits(t), 1);  // regrown, back in ready
    EXPECT_EQ(State(t), kMonsterStateReady);

    // The delay survives a reset; ready ignores the hit it sends.
    ASSERT_TRUE(M(t)->OnAppear(ItemCls(11)));
    h().advance(1.0f);
    M(t)->Reset();
    h().advance(2.2f);
    EXPECT_EQ(State(t), kMonsterStateReady);
    EXPECT_EQ(Hits(t), 1);
    M(t)->AnimationFrameEventListener(nullptr, "monster_hit_end", 0, 0);
    EXPECT_TRUE(items.empty());
}

// Row 22: picking up the item counts a hit at once; its release sends the target on.
TEST_F(HitsTest, TouchHitAndRelease) {
    const int t = kMonsterDirt;
    Fresh(t);
    M(t)->monster_fsm()->HandleEvent(kMonsterEventItemTouchHit);
    EXPECT_EQ(Hits(t), 0);
    EXPECT_FALSE(Image(t)->isVisible());
    EXPECT_TRUE(M(t)->armature()->isVisible());
    EXPECT_EQ(M(t)->current_ani(), kMonsterAniHit);
    EXPECT_EQ(State(t), kMonsterStateIdle);
    M(t)->OnTriggerEndEvent();
    EXPECT_EQ(State(t), kMonsterStateGone);
    EXPECT_EQ(M(t)->current_ani(), -1);
}

// The two eye patches: row 8, the left chained to the right by "HitProcessParm"[2].
TEST_F(HitsTest, HitStopsFollowTheChainOnceAndLeaveFinishedTargets) {
    const int left = kMonsterEyePatchLeft, right = kMonsterEyePatchRight;
    for (int t : {left, right}) {
        Fresh(t);
        M(t)->monster_fsm()->GoState(kStateIdRoot, kMonsterStateIdle);
        h().step();
        ASSERT_TRUE(M(t)->OnHit(ItemCls(2)));
        h().step();
        ASSERT_EQ(State(t), kMonsterStateHit);
    }
    M(left)->ItemHitOnStop();
    EXPECT_EQ(State(left), kMonsterStateIdle);
    EXPECT_EQ(State(right), kMonsterStateIdle);
    EXPECT_TRUE(M(right)->armature()->player()->isPaused());

    // A cycle in the rows (each names the other, and itself) is visited once each.
    const std::vector<float> kept = HitParms(Row(right));
    Row(right)->set_hit_process_parms({1, 1, static_cast<float>(left + 1)});
    M(left)->ItemHitOnStop();
    Row(right)->set_hit_process_parms({1, 1, static_cast<float>(right + 1)});
    M(right)->ItemHitOnStop();
    Row(right)->set_hit_process_parms(kept);

    // A finished target keeps its state.
    M(right)->monster_fsm()->GoState(kStateIdRoot, kMonsterStateGone);
    h().step();
    M(left)->ItemHitOnStop();
    h().step();
    EXPECT_EQ(State(right), kMonsterStateGone);
}

// Row 21 with row 12: a release while the appear movement runs cuts it short.
TEST_F(HitsTest, AReleaseCutsAnAppearMovementShort) {
    const int t = kMonsterFoam1;
    Fresh(t);
    ASSERT_TRUE(M(t)->OnAppear(ItemCls(1)));
    EXPECT_EQ(M(t)->current_ani(), kMonsterAniAppear);
    h().step();
    ASSERT_EQ(State(t), kMonsterStateIdle);
    M(t)->OnTriggerEndEvent();
    EXPECT_EQ(M(t)->current_ani(), -1);
    EXPECT_FALSE(M(t)->armature()->isVisible());
    EXPECT_TRUE(Image(t)->isVisible());
    EXPECT_EQ(State(t), kMonsterStateIdle);  // event 0 only reaches gone
}

TEST_F(HitsTest, PicturesAndLooks) {
    // A pimple takes the heroine's picture and its bone the display of that name.
    const int t = kMonsterPimple1;
    M(t)->RefreshImgRes(13);
    auto* image = dynamic_cast<engine::ui::ImageView*>(Image(t));
    EXPECT_EQ(image->textureFile(), "role2_pimple.png");
    engine::Bone* bone = M(t)->armature()->bone("Layer6");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->displayName(bone->displayIndex()), "role2_pimple.png");

    // -1 and a missing row: logged, opacity back to 255, the picture kept.
    for (int bad : {-1, 99999}) {
        image->setOpacity(10);
        h().logs().clear();
        M(t)->RefreshImgRes(bad);
        EXPECT_EQ(h().logs().count("function:RefreshImgRes"), 1u) << bad;
        EXPECT_EQ(image->getOpacity(), 255);
        EXPECT_EQ(image->textureFile(), "role2_pimple.png");
    }

    // The dress-up hair copies the makeover hair; a target never copies itself.
    auto* source = dynamic_cast<engine::ui::ImageView*>(Image(kMonsterMakeoverHair));
    source->setOpacity(128);
    auto* copy = dynamic_cast<engine::ui::ImageView*>(Image(kMonsterDressHair));
    ASSERT_NE(copy->textureFile(), source->textureFile());
    M(kMonsterDressHair)->CopyFromMonsterEvent();
    EXPECT_EQ(copy->textureFile(), source->textureFile());
    EXPECT_EQ(copy->textureKind(), source->textureKind());
    EXPECT_EQ(copy->getOpacity(), 128);
    copy->setOpacity(7);
    M(kMonsterDressHair)->CopyFromMonster(M(kMonsterDressHair));
    EXPECT_EQ(copy->getOpacity(), 7);
}

}  // namespace
