// Finding targets: the trigger and appearance rectangles against the targets in the play area,
// the order of the visit, blocking, appearance with use-up, hits and the trigger map.
#include "ItemsTestSupport.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

class ItemTriggerTest : public ItemsTest {
protected:
    // Gives the item a "Trigger" of rect's size at the picture's corner and moves the picture so
    // that its trigger rectangle is rect (world space).
    void PlaceTrigger(EGameItemType t, const Rect& rect) {
        GameItemWidget& it = item(t);
        record(t)->set_trigger_range(Rect(0, 0, rect.size.width, rect.size.height));
        engine::ui::Widget* picture = it.item_ui();
        picture->setScale(1);
        const Vec2 local = picture->getParent()->convertToNodeSpace(rect.origin);
        picture->setPosition(local + picture->getAnchorPointInPoints());
    }
    void Box(EGameMonsterType t, const Rect& r) { PlaceTarget(t, r.origin, r.size); }
    // A state change may put the image back at its start: the box is placed after it.
    void BoxIn(EGameMonsterType t, int state, const Rect& r) {
        PutInState(t, state);
        Box(t, r);
    }
};

// Target 5 triggers only through its upper half and target 6 appears only through its upper
// half; no other target is cut, and target 6 triggers through its whole image.
TEST_F(ItemTriggerTest, UpperHalvesOfTargetsFiveAndSix) {
    const Rect box(200, 400, 100, 100);
    const struct {
        const char* what;
        EGameItemType item;
        std::vector<int> targets;  // the item's "Target" list, when set by the case
        EGameMonsterType target;
        int state;
        bool appear;  // CheckAppearMonster rather than CheckTrigger
        Rect trigger;
        bool found;
    } cases[] = {
        {"wet hair, lower half", kGameItemFengtong, {}, kMonsterWetHair, kMonsterStateIdle, false,
         {250, 410, 10, 10}, false},
        {"wet hair, upper half", kGameItemFengtong, {}, kMonsterWetHair, kMonsterStateIdle, false,
         {250, 460, 10, 10}, true},
        {"wet hair, touching the middle", kGameItemFengtong, {}, kMonsterWetHair, kMonsterStateIdle, false,
         {250, 440, 10, 10}, true},
        {"dry hair appears, lower half", kGameItemFengtong, {}, kMonsterDryHair, kMonsterStateReady, true,
         {250, 410, 10, 10}, false},
        {"dry hair appears, upper half", kGameItemFengtong, {}, kMonsterDryHair, kMonsterStateReady, true,
         {250, 460, 10, 10}, true},
        {"dry hair triggers through its lower half", kGameItemHuasa, {7}, kMonsterDryHair, kMonsterStateIdle,
         false, {250, 410, 10, 10}, true},
        {"foam triggers through its lower half", kGameItemHuasa, {}, kMonsterFoam1, kMonsterStateIdle, false,
         {250, 410, 10, 10}, true},
        {"foam appears through its lower half", kGameItemXiangbo, {}, kMonsterFoam1, kMonsterStateReady, true,
         {250, 410, 10, 10}, true},
    };
    std::vector<int> shower;
    for (int i = 0; i < record(kGameItemHuasa)->target_size(); ++i) shower.push_back(record(kGameItemHuasa)->target_cls_id(i));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record(kGameItemHuasa)->set_target_cls_ids(c.targets.empty() ? shower : c.targets);
        item(c.item).InitTriggerTarget();
        BoxIn(c.target, c.state, box);
        target(c.target)->ui_monster()->setVisible(true);
        PlaceTrigger(c.item, c.trigger);
        if (c.appear) {
            item(c.item).CheckAppearMonster();
            EXPECT_EQ(target(c.target)->last_item() == &item(c.item), c.found);
        } else {
            EXPECT_EQ(item(c.item).CheckTrigger(true), c.found ? c.target : kMonsterNone);
            EXPECT_EQ(item(c.item).current_trigger_monster_type(), c.found ? c.target : kMonsterNone);
        }
        // Out of the way for the next case.
        PlaceTarget(c.target, Vec2(-2000, -2000), Size(10, 10));
        PutInState(c.target, kMonsterStateGone);
    }
}

// Overlapping live targets: the lowest type wins; targets that are not live are passed over.
TEST_F(ItemTriggerTest, LowestLiveTargetAmongOverlappingOnes) {
    GameItemWidget& shower = item(kGameItemHuasa);
    const EGameMonsterType foam[] = {kMonsterFoam1, static_cast<EGameMonsterType>(kMonsterFoam1 + 1),
                                     static_cast<EGameMonsterType>(kMonsterFoam1 + 2)};
    // Stacked so that the higher types are drawn on top of the lower ones.
    auto box = [](int k) { return Rect(300 + 5 * k, 300, 80, 80); };
    for (int k = 0; k < 3; ++k) BoxIn(foam[k], kMonsterStateIdle, box(k));
    PlaceTrigger(kGameItemHuasa, Rect(320, 320, 20, 20));
    EXPECT_EQ(shower.CheckTrigger(false), foam[0]);
    EXPECT_EQ(shower.current_trigger_monster_type(), kMonsterNone);  // not stored
    BoxIn(foam[0], kMonsterStateReady, box(0));
    EXPECT_EQ(shower.CheckTrigger(true), foam[1]);
    BoxIn(foam[1], kMonsterStateGone, box(1));
    EXPECT_EQ(shower.CheckTrigger(true), foam[2]);
    // Action is live too.
    BoxIn(foam[0], kMonsterStateAction, box(0));
    ASSERT_EQ(StateOf(foam[0]), kMonsterStateAction);
    EXPECT_EQ(shower.CheckTrigger(true), foam[0]);
    // Not found: the stored target becomes -1 and a later hit start does nothing.
    PlaceTrigger(kGameItemHuasa, Rect(10, 900, 5, 5));
    EXPECT_EQ(shower.CheckTrigger(true), kMonsterNone);
    EXPECT_EQ(shower.current_trigger_monster_type(), kMonsterNone);
    auto rec = RecordItemEvents({3});
    shower.HitStart();
    EXPECT_TRUE(rec->events.empty());
}

// A target that this item makes appear is never its trigger target, even while it is live.
TEST_F(ItemTriggerTest, ATargetTheItemRevealsIsNeverItsTrigger) {
    BoxIn(kMonsterFoam1, kMonsterStateIdle, Rect(300, 300, 80, 80));
    PlaceTrigger(kGameItemXiangbo, Rect(320, 320, 20, 20));
    EXPECT_EQ(item(kGameItemXiangbo).CheckTrigger(true), kMonsterNone);
    PlaceTrigger(kGameItemHuasa, Rect(320, 320, 20, 20));
    EXPECT_EQ(item(kGameItemHuasa).CheckTrigger(true), kMonsterFoam1);
}

// Row 66: while the named target is live the item finds nothing, keeps its stored target and
// reveals nothing.
TEST_F(ItemTriggerTest, ABlockedItemKeepsItsStoredTarget) {
    GameItemWidget& remover = item(kGameItemQudou);  // row 66 names water drop 0
    const EGameMonsterType pimple = kMonsterPimple1;
    BoxIn(pimple, kMonsterStateIdle, Rect(300, 300, 80, 80));
    PlaceTrigger(kGameItemQudou, Rect(320, 320, 20, 20));
    remover.set_current_trigger_monster_type(static_cast<EGameMonsterType>(kMonsterPimple1 + 3));

    for (int live : {kMonsterStateIdle, kMonsterStateAction}) {
        PutInState(kMonsterWaterDrop1, live);
        EXPECT_TRUE(remover.CheckBlocked());
        EXPECT_EQ(remover.CheckTrigger(true), kMonsterNone);
        EXPECT_EQ(remover.current_trigger_monster_type(), kMonsterPimple1 + 3);
    }
    for (int idle : {kMonsterStateReady, kMonsterStateGone}) {
        PutInState(kMonsterWaterDrop1, idle);
        EXPECT_FALSE(remover.CheckBlocked());
        EXPECT_EQ(remover.CheckTrigger(true), pimple);
    }

    // The same row on the foam item: nothing appears while the drop is live.
    record(kGameItemXiangbo)->set_fsm_events({{56}, {66, 1}});
    Box(kMonsterFoam1, Rect(300, 300, 80, 80));
    PlaceTrigger(kGameItemXiangbo, Rect(320, 320, 20, 20));
    PutInState(kMonsterWaterDrop1, kMonsterStateIdle);
    item(kGameItemXiangbo).CheckAppearMonster();
    EXPECT_EQ(target(kMonsterFoam1)->last_item(), nullptr);
    PutInState(kMonsterWaterDrop1, kMonsterStateGone);
    item(kGameItemXiangbo).CheckAppearMonster();
    EXPECT_EQ(target(kMonsterFoam1)->last_item(), &item(kGameItemXiangbo));
}

// Row 57: a successful appearance uses the item up in the same drag step.
TEST_F(ItemTriggerTest, ReturnAfterUseOnAppearance) {
    const struct {
        const char* what;
        EGameItemType item;
        EGameMonsterType target;
        bool hides;
    } cases[] = {
        {"towel: sent home, use completed", kGameItemToujin, kMonsterTowel, false},
        {"eye patch: hidden, touch lock cleared", kGameItemTiepian1, kMonsterEyePatchLeft, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameItemWidget& it = item(c.item);
        ASSERT_EQ(StateOf(c.target), kMonsterStateReady);
        Box(c.target, Rect(300, 500, 80, 80));
        menu()->set_current_item(&it);
        menu()->set_touched_item_type(c.item);
        it.set_is_lock(false);
        PlaceTrigger(c.item, Rect(320, 520, 20, 20));
        auto rec = RecordItemEvents({3, 58});
        it.CheckAppearMonster();
        EXPECT_EQ(target(c.target)->last_item(), &it);
        EXPECT_EQ(it.item_ui()->getPosition(), it.initial_pos());
        EXPECT_TRUE(it.is_lock());
        EXPECT_TRUE(it.item_info()->is_used());
        EXPECT_EQ(menu()->touched_item_type(), kGameItemNone);
        EXPECT_EQ(rec->events, std::vector<int>{3});
        EXPECT_EQ(it.item_ui()->isVisible(), !c.hides);
    }
}

TEST_F(ItemTriggerTest, RefusedHitSendsTurnControl) {
    GameItemWidget& remover = item(kGameItemQudou);
    remover.set_current_trigger_monster_type(kMonsterPimple1);
    target(kMonsterPimple1)->monster_info()->set_current_trigger_num(0);  // no hits left
    auto rec = RecordItemEvents({3});
    remover.HitStart();
    EXPECT_EQ(rec->events, std::vector<int>{3});
    EXPECT_EQ(target(kMonsterPimple1)->last_item(), &remover);
}

// The trigger map follows the targets' hit counts and the rows that name them.
TEST_F(ItemTriggerTest, TriggerMapRemovesDoneTargetsAndTakesBackListedOnes) {
    GameItemWidget& remover = item(kGameItemQudou);
    EXPECT_EQ(remover.trigger_targets().size(), 7u);  // pimples 51..57
    EXPECT_TRUE(remover.HasTarget(kMonsterPimple1));
    remover.RemoveTrigger(kMonsterPimple1);  // two hits left: stays
    EXPECT_TRUE(remover.HasTarget(kMonsterPimple1));
    target(kMonsterPimple1)->monster_info()->set_current_trigger_num(0);
    menu()->RemoveItemTrigger(kMonsterPimple1);
    EXPECT_FALSE(remover.HasTarget(kMonsterPimple1));
    remover.ResetTriggerTarget(kMonsterFoam1);  // not the remover's
    EXPECT_FALSE(remover.HasTarget(kMonsterFoam1));
    menu()->ResetItemTrigger(kMonsterPimple1);
    EXPECT_TRUE(remover.HasTarget(kMonsterPimple1));
    EXPECT_EQ(remover.trigger_targets().at(kMonsterPimple1), target(kMonsterPimple1)->ui_monster());
    // Every item that names a target is registered with it, once.
    const auto& contacts = target(kMonsterPimple1)->contact_items();
    EXPECT_EQ(std::count(contacts.begin(), contacts.end(), kGameItemQudou), 1);

    // An item without targets: an empty map, nothing found, nothing told.
    GameItemWidget& dryer = item(kGameItemBbshuang);
    EXPECT_FALSE(dryer.HasTarget());
    EXPECT_EQ(dryer.CheckTrigger(true), kMonsterNone);
    dryer.TriggerEnd();
    EXPECT_FALSE(Logged("function:"));
}

// Look-ups that cannot name a target give null and never reach past the play area's list.
TEST_F(ItemTriggerTest, TargetLookupsOutsideTheListAreNull) {
    GameItemWidget& remover = item(kGameItemQudou);
    EXPECT_EQ(remover.monster_widget(0), target(kMonsterPimple1));
    EXPECT_EQ(remover.monster_widget(7), nullptr);
    EXPECT_EQ(remover.monster_widget(-1), nullptr);
    EXPECT_EQ(remover.monster_widget(static_cast<EGameMonsterType>(101)), nullptr);
    EXPECT_EQ(remover.monster_ui(static_cast<EGameMonsterType>(-2)), nullptr);
    EXPECT_EQ(remover.monster_img(static_cast<EGameMonsterType>(-1)), nullptr);
    // A zero entry names nothing.
    record(kGameItemQudou)->set_target_cls_ids({0, 52});
    EXPECT_EQ(remover.monster_widget(0), nullptr);
    EXPECT_EQ(remover.monster_widget(1), target(kMonsterPimple1));
    remover.InitTriggerTarget();
    EXPECT_EQ(remover.trigger_targets().size(), 1u);
    // The spare item of the play menu is never bound: everything on it does nothing.
    GameItemWidget& spare = menu()->item(static_cast<EGameItemType>(63));
    EXPECT_TRUE(Logged("Classes/KVScene/KVPlay/KVGameMenu function:item line:"));
    EXPECT_EQ(spare.item_type(), kGameItemNone);
    spare.InitTriggerTarget();
    spare.TouchMove();
    spare.CheckAppearMonster();
    EXPECT_EQ(spare.CheckTrigger(true), kMonsterNone);
    EXPECT_FALSE(spare.CheckItemFulfil());
    spare.DressUp(0);
    spare.ChangeItem();
    spare.ItemShowAni();
}

}  // namespace
