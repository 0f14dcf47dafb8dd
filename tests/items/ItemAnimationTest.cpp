// The item's looks: the end of its animations (the movement listener), the four slots with
// their sounds, skins, the variant spin and dressing.
#include <cmath>

#include "ItemsTestSupport.h"
#include "engine/anim/Armature.h"

using engine::MovementEventType;
using engine::Vec2;

namespace {

class ItemAnimationTest : public ItemsTest {
protected:
    static StaticItem::Rows Rows(std::initializer_list<std::vector<int>> rows) { return StaticItem::Rows(rows); }
    // Sets a target's state, on its own machine, ticked in.
    void Live(EGameMonsterType t, int state) { PutInState(t, state); }
};

// Event x slot x rows: what the end of an item movement does. The eyebrow trimmer has an
// armature; its slots get the movements "pinch" (play), "press" (trigger) and "drop" (release).
TEST_F(ItemAnimationTest, MovementListenerTable) {
    const EGameItemType kItem = kGameItemXiumei;
    const EGameMonsterType kTarget = kMonsterLeftBrow1;
    enum Slot { kPlay, kTrigger, kRelease, kOther };
    const struct {
        const char* what;
        StaticItem::Rows rows;
        MovementEventType event;
        Slot slot;
        bool inTrigger;  // the item is the menu's current item and the machine is in state 2
        std::vector<int> events;
        bool targetArmatureHidden, picture, unlocked, targetPictureHidden;
    } cases[] = {
        {"start of the play movement", Rows({{5}, {6}}), MovementEventType::Start, kPlay, true, {}, false, false,
         false, false},
        {"play ends: hit", Rows({{5}}), MovementEventType::Complete, kPlay, false, {3}, false, false, false, false},
        {"play loop ends: hit", Rows({{5}}), MovementEventType::LoopComplete, kPlay, false, {3}, false, false,
         false, false},
        {"play ends with row 6 while playing on the target: carries it", Rows({{5}, {6}}),
         MovementEventType::Complete, kPlay, true, {6}, true, false, false, false},
        {"play ends with row 6 after the release: nothing", Rows({{5}, {6}}), MovementEventType::Complete, kPlay,
         false, {}, false, false, false, false},
        {"play ends with row 70: picture back, unlocked, no hit", Rows({{58}, {70, 81}}),
         MovementEventType::Complete, kPlay, false, {}, false, true, true, false},
        {"trigger ends with row 6: hit", Rows({{5}, {6}}), MovementEventType::Complete, kTrigger, false, {3},
         false, false, false, false},
        {"trigger ends with row 55: target picture hidden", Rows({{4}, {55}}), MovementEventType::Complete,
         kTrigger, false, {}, false, false, false, true},
        {"trigger ends without rows: nothing", Rows({{4}}), MovementEventType::Complete, kTrigger, false, {},
         false, false, false, false},
        {"release ends: picture back", Rows({{5}}), MovementEventType::Complete, kRelease, false, {}, false, true,
         false, false},
        {"another movement: nothing", Rows({{5}, {6}, {55}}), MovementEventType::Complete, kOther, true, {},
         false, false, false, false},
    };
    const char* names[] = {"pinch", "press", "drop", "grab"};
    for (const auto& c : cases) {
        GameItemWidget& it = item(kItem);
        ASSERT_NE(it.armature(), nullptr) << c.what;
        record(kItem)->set_ani_ids({0, 105, 103, 102});
        record(kItem)->set_fsm_events(c.rows);
        // A target that refuses hits (gone), so that each hit shows as item event 3.
        Live(kTarget, 4);
        it.set_current_trigger_monster_type(kTarget);
        GameMonsterWidget* t = target(kTarget);
        if (t->armature()) t->armature()->setVisible(true);
        t->ui_monster()->setVisible(true);
        menu()->set_current_item(c.inTrigger ? &it : nullptr);
        item_fsm()->GoState(kStateIdRoot, c.inTrigger ? kItemStateTrigger : kItemStateControl);
        h().step();
        it.item_ui()->setOpacity(0);
        it.armature()->setVisible(true);
        it.set_is_lock(true);
        auto rec = RecordItemEvents({3, 6});

        it.AnimationMovementEventListener(it.armature(), c.event, names[c.slot]);
        EXPECT_EQ(rec->events, c.events) << c.what;
        if (t->armature()) EXPECT_EQ(!t->armature()->isVisible(), c.targetArmatureHidden) << c.what;
        EXPECT_EQ(it.item_ui()->getOpacity() == 255 && !it.armature()->isVisible(), c.picture) << c.what;
        EXPECT_EQ(!it.is_lock(), c.unlocked) << c.what;
        EXPECT_EQ(!t->ui_monster()->isVisible(), c.targetPictureHidden) << c.what;
    }
}

// Three rows 63 re-skin the lash brushes 0.2 s apart; a row naming item 0 adds no delay.
TEST_F(ItemAnimationTest, VariantSpinTimeline) {
    const EGameItemType brushes[] = {kGameItemJiemaoshua1, kGameItemJiemaoshua2, kGameItemJiemaoshua3};
    const char* skins[] = {"skin_431.png", "skin_434.png", "skin_437.png"};
    h().step(120);  // the room reset's own default spins are over
    record(kGameItemJiemaoshuaHei)
        ->set_fsm_events(Rows({{63, 31, 431}, {63, 0, 5}, {63, 32, 434}, {63, 33, 437}, {67}}));
    menu()->set_current_change_graphics_item_index(2);
    for (EGameItemType b : brushes) {
        // The room's reset gave the brushes their default skins; start from another picture.
        dynamic_cast<engine::ui::ImageView*>(item(b).item_ui())->loadTexture("skin_432.png", engine::ui::TextureKind::Frame);
        item(b).ShowItemFulfil();
        item(b).item_ui()->setPosition(item(b).initial_pos() + Vec2(30, 30));
        item(b).set_visible(false);
    }
    h().step(60);  // pulses over

    const float kStep = 0.01f;
    int steps = 0;
    auto at = [&](float t) {
        const int target = static_cast<int>(std::lround(t / kStep));
        if (target > steps) h().step(target - steps, kStep);
        steps = std::max(steps, target);
    };
    auto spinning = [&](int k) { return std::fabs(item(brushes[k]).item_ui()->getRotation3D().y) > 0.01f; };
    auto skinned = [&](int k) {
        return dynamic_cast<engine::ui::ImageView*>(item(brushes[k]).item_ui())->textureFile() == skins[k];
    };
    auto settled = [&](int k) {
        GameItemWidget& b = item(brushes[k]);
        return b.item_ui()->getPosition() == b.initial_pos() && b.item_ui()->getRotation3D().y == 0;
    };

    item(kGameItemJiemaoshuaHei).ChangeItem();
    EXPECT_EQ(menu()->current_change_graphics_item_index(), 0);
    for (EGameItemType b : brushes) {
        EXPECT_TRUE(item(b).item_ui()->isVisible());
        EXPECT_EQ(item(b).item_ui()->getOpacity(), 255);
    }
    // Brush k starts at 0.2 k: its pass mark goes at once, it turns for 0.5 s, takes its skin
    // at +0.38 s and is set straight at its start at +0.51 s. Samples keep clear of the edges.
    for (float t : {0.05f, 0.1f, 0.25f, 0.35f, 0.45f, 0.55f, 0.62f, 0.74f, 0.84f, 0.95f}) {
        at(t);
        for (int k = 0; k < 3; ++k) {
            const float s = 0.2f * k;
            SCOPED_TRACE(testing::Message() << "t " << t << " brush " << k);
            EXPECT_EQ(spinning(k), t > s && t < s + 0.51f);
            EXPECT_EQ(item(brushes[k]).IsItemPassTips(), t < s);
            EXPECT_EQ(skinned(k), t > s + 0.38f);
            EXPECT_EQ(settled(k), t > s + 0.51f);
        }
    }
    for (EGameItemType b : brushes) EXPECT_TRUE(item(b).is_lock());
    // Each skin reached its brush's skin bone as its only display.
    for (int k = 0; k < 3; ++k) {
        engine::Armature* a = item(brushes[k]).armature();
        ASSERT_NE(a, nullptr);
        engine::Bone* bone = a->bone(item(brushes[k]).SkinBoneName());
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->displayCount(), 1);
        EXPECT_EQ(bone->displayIndex(), 0);
    }
    EXPECT_FALSE(Logged("function:"));
}

TEST_F(ItemAnimationTest, TheMascaraColoursChooseTheChangeGraphicsIndex) {
    const struct {
        EGameItemType item;
        int index;
    } cases[] = {{kGameItemJiemaoshuaHei, 0}, {kGameItemJiemaoshuaHong, 1}, {kGameItemJiemaoshuaFen, 2}};
    for (const auto& c : cases) {
        menu()->set_current_change_graphics_item_index(-5);
        item(c.item).ChangeItem();
        EXPECT_EQ(menu()->current_change_graphics_item_index(), c.index) << c.item;
    }
    // An item without row 63 changes nothing, the index included.
    menu()->set_current_change_graphics_item_index(1);
    item(kGameItemXiangbo).ChangeItem();
    EXPECT_EQ(menu()->current_change_graphics_item_index(), 1);
}

// Touch and release: the touch sound is remembered and cut before the release sound.
TEST_F(ItemAnimationTest, TouchSoundIsCutBeforeTheReleaseSound) {
    GameItemWidget& it = item(kGameItemXiangbo);  // touch "grab" (loops), release "drop"
    it.OnItemTouch(menu());
    EXPECT_FALSE(it.is_lock());
    EXPECT_TRUE(it.armature()->isVisible());
    EXPECT_EQ(it.item_ui()->getOpacity(), 0);
    EXPECT_EQ(it.armature()->player()->currentMovement(), "grab");
    audio_->clearRecords();
    it.OnItemRelease(menu());
    const auto& calls = audio_->records();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "stopEffect");
    EXPECT_EQ(calls[1].op, "playEffect");
    EXPECT_EQ(it.armature()->player()->currentMovement(), "drop");
}

TEST_F(ItemAnimationTest, WithoutATouchAnimationThePictureStaysAndTheTargetsAreStillTold) {
    GameItemWidget& it = item(kGameItemQudou);  // only a trigger animation
    audio_->clearRecords();
    it.item_ui()->setOpacity(255);
    it.OnItemTouch(menu());
    EXPECT_EQ(it.item_ui()->getOpacity(), 255);
    EXPECT_FALSE(it.armature()->isVisible());
    EXPECT_FALSE(it.is_lock());
}

// Row 56: a copy of the picture stays at the start, one draw order below, with the shadow.
TEST_F(ItemAnimationTest, PlaceholderStaysAtTheStartWhileTheArmatureIsShown) {
    GameItemWidget& it = item(kGameItemXiangbo);
    engine::Node* parent = it.item_ui()->getParent();
    it.item_ui()->setPosition(it.initial_pos() + Vec2(100, 50));
    it.ItemShowAni();
    auto* holder = dynamic_cast<engine::ui::ImageView*>(parent->getChildByTag(70002));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getPosition(), it.initial_pos());
    EXPECT_EQ(holder->getLocalZOrder(), it.item_ui()->getLocalZOrder() - 1);
    EXPECT_EQ(holder->textureFile(), it.item_img()->textureFile());
    EXPECT_FALSE(holder->isTouchEnabled());
    ASSERT_NE(it.GetItemShow(), nullptr);
    EXPECT_TRUE(it.GetItemShow()->isVisible());
    // Shown again, the same placeholder is reused.
    it.ItemShowImg();
    EXPECT_FALSE(holder->isVisible());
    it.ItemShowAni();
    int holders = 0;
    for (engine::Node* c : parent->children()) holders += c->getTag() == 70002;
    EXPECT_EQ(holders, 1);
}

// Dressing: a variant's look goes to the targets' infos; -1 and indices past the variants do
// nothing; undressing clears both.
TEST_F(ItemAnimationTest, DressUpAndDown) {
    GameItemWidget& it = item(kGameItemShuzi);  // targets {78}: hair 77, variants 1..12
    KVMonsterInfo* hair = target(kMonsterMakeoverHair)->monster_info();
    it.DressUp(3);
    EXPECT_EQ(it.item_info()->current_icon_res_index(), 3);
    StaticRes* icon = KVStaticResTbl::SharedStaticResTbl()->static_icon_res(record(kGameItemShuzi)->icon_res_id(3));
    EXPECT_EQ(hair->current_game_res_id(), icon->map()[0]);
    EXPECT_TRUE(it.IsDress());
    for (int bad : {-1, 12, 99, -7}) {
        it.DressUp(bad);
        EXPECT_EQ(it.item_info()->current_icon_res_index(), 3) << bad;
        EXPECT_EQ(hair->current_game_res_id(), icon->map()[0]) << bad;
    }
    it.DressDown();
    EXPECT_EQ(it.item_info()->current_icon_res_index(), -1);
    EXPECT_EQ(hair->current_game_res_id(), -1);
    EXPECT_FALSE(it.IsDress());

    // A tap item without variants dressed with the index a sub-menu left (3): nothing changes.
    GameItemWidget& steamer = item(kGameItemZhenglianji);  // targets 0..3, no variants
    std::vector<int> before;
    for (int t = 0; t < 4; ++t) before.push_back(target(static_cast<EGameMonsterType>(t))->monster_info()->current_game_res_id());
    steamer.DressUp(3);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(target(static_cast<EGameMonsterType>(t))->monster_info()->current_game_res_id(), before[t]) << t;
    EXPECT_EQ(steamer.item_info()->current_icon_res_index(), -1);
    EXPECT_FALSE(Logged("function:"));
}

TEST_F(ItemAnimationTest, DefaultDressFollowsRow64) {
    GameItemWidget& clothes = item(kGameItemDress);    // row 64 parameter 0
    GameItemWidget& headwear = item(kGameItemToushi);  // row 64 parameter -1
    clothes.DressupDefault();
    EXPECT_EQ(clothes.item_info()->current_icon_res_index(), 0);
    EXPECT_TRUE(clothes.item_info()->is_default_dress());
    headwear.item_info()->set_is_default_dress(true);
    headwear.item_info()->set_current_icon_res_index(2);
    headwear.DressupDefault();
    EXPECT_EQ(headwear.item_info()->current_icon_res_index(), -1);
    EXPECT_FALSE(headwear.item_info()->is_default_dress());
    // Without row 64 nothing happens.
    item(kGameItemErhuan).item_info()->set_current_icon_res_index(4);
    item(kGameItemErhuan).DressupDefault();
    EXPECT_EQ(item(kGameItemErhuan).item_info()->current_icon_res_index(), 4);
}

// Row 62: variant i re-skins the named item; an index outside the variants does nothing.
TEST_F(ItemAnimationTest, ChangeItemByVariant) {
    GameItemWidget& colours = item(kGameItemYanxianColor);  // row 62 -> item 24, variants 25..32
    GameItemWidget& liner = item(kGameItemYanxian);
    const std::string before = liner.item_img()->textureFile();
    for (int bad : {-1, 8, 100}) {
        colours.ChangeItem(bad);
        EXPECT_EQ(liner.item_img()->textureFile(), before) << bad;
    }
    EXPECT_FALSE(Logged("function:"));
    colours.ChangeItem(2);
    StaticRes* icon = KVStaticResTbl::SharedStaticResTbl()->static_icon_res(record(kGameItemYanxianColor)->icon_res_id(2));
    StaticRes* skin = KVStaticResTbl::SharedStaticResTbl()->static_game_res(icon->map()[1]);
    EXPECT_EQ(liner.item_img()->textureFile(), skin->res_file());
    engine::Bone* bone = liner.armature()->bone("yanxianbi");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->displayCount(), 1);
    EXPECT_EQ(bone->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // A row 62 naming no item is refused before any look-up.
    record(kGameItemYanxianColor)->set_fsm_events(Rows({{59}, {62, 0}, {64, 0}}));
    colours.ChangeItem(1);
    EXPECT_EQ(liner.item_img()->textureFile(), skin->res_file());
}

// With no armature the item never hides its picture.
TEST_F(ItemAnimationTest, ShowAniWithoutArmatureKeepsThePicture) {
    GameItemWidget& it = item(kGameItemHuasa);
    ASSERT_EQ(it.armature(), nullptr);
    it.ItemShowAni();
    EXPECT_EQ(it.item_ui()->getOpacity(), 255);
    it.OnItemTouch(menu());
    EXPECT_EQ(it.item_ui()->getOpacity(), 255);
}

}  // namespace
