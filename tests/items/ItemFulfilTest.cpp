// The completion rules of CheckItemFulfil, one table over the item types with target-state
// fixtures, and the hint that flashes the remaining targets.
#include <functional>

#include "ItemsTestSupport.h"

namespace {

// Puts items and their targets into chosen situations and checks what CheckItemFulfil answers and
// which side effects it has. One table covers the rules by item type: each row sets target states,
// used flags or drawing results, runs the check once, then compares the returned value, the stored
// done flag, the pass mark and the flags of related items. The rows share one menu, so Clean must
// run before each; it requests no target state, so a row sets the states it depends on or inherits
// them from earlier rows. The remaining tests cover done flags that persist, pass areas cleared on
// the boards, the mark's pulse and the hint.
class ItemFulfilTest : public ItemsTest {
protected:
    // Requests a state on each target, then ticks them all in at once.
    void States(const std::vector<int>& targets, int state) {
        for (int t : targets) target(static_cast<EGameMonsterType>(t))->monster_fsm()->GoState(kStateIdRoot, state);
        // The tick belongs to each call, so a second call in the same setup starts from states
        // already requested and stepped. Rows use this to set a whole group and then override part
        // of it.
        h().step();
    }
    // Both ends are included: Range(3, 5) gives 3, 4, 5, and a first above last gives an empty
    // list. The targets of a group must therefore have consecutive enum values.
    static std::vector<int> Range(int first, int last) {
        std::vector<int> v;
        for (int t = first; t <= last; ++t) v.push_back(t);
        return v;
    }
    static std::vector<int> Foam() { return Range(kMonsterFoam1, kMonsterFoam38); }
    // Every item back to not done and not used, every target to its full hit count.
    void Clean() {
        // Done and used are separate flags and both must go: the row "shower head, never used"
        // follows one that used the same item, and would otherwise inherit its flag.
        for (GameItemWidget& it : menu()->items()) {
            it.ResetItemFulfil();
            it.ResetItemUsed();
        }
        // The row with every pimple done leaves their hit counts at 0. The next row zeroes all but
        // the first pimple, so it needs that one's count restored here.
        for (int t = 0; t < kGameMonsterCount; ++t) target(static_cast<EGameMonsterType>(t))->monster_info()->Reset();
    }
};

// One row per rule: the fixture sets target states, used flags and drawing results; then the
// item is checked, and the items the rule resets are looked at.
TEST_F(ItemFulfilTest, CompletionRulesByItemType) {
    using Setup = std::function<void()>;
    // These helpers return closures, so nothing happens while the table is being built; the effect
    // comes when the loop calls setup, after Clean.
    auto used = [](EGameItemType t) { return [t] { item(t).item_info()->use(); }; };
    // Sets the done flag directly, as the outcome of a completed drawing, so no strokes are needed
    // here.
    auto drawn = [](EGameItemType t) { return [t] { item(t).set_is_fulfil(true); }; };
    // Runs a before b, and the order matters: all foam goes to gone and then twenty return to
    // idle. Swapped, all of them would end up gone. Nesting gives three steps.
    auto both = [](Setup a, Setup b) { return [a, b] { a(); b(); }; };
    // The target list is captured by value because many rows pass a temporary that no longer
    // exists when the closure runs.
    auto states = [this](std::vector<int> targets, int state) { return [this, targets, state] { States(targets, state); }; };
    // A current count of 0 stands for a target with no hits left, which is what the acne remover's
    // rule looks at.
    auto noHits = [](std::vector<int> targets) {
        return [targets] {
            for (int t : targets) target(static_cast<EGameMonsterType>(t))->monster_info()->set_current_trigger_num(0);
        };
    };
    const std::vector<int> foam = Foam();
    // The end iterator is exclusive, so this holds indices 0 to 18. With the list of twenty it
    // brackets the shampoo's limit: 20 live foam is done, 19 is not.
    const std::vector<int> nineteen(foam.begin(), foam.begin() + 19);
    const std::vector<int> twenty(foam.begin(), foam.begin() + 20);
    // An empty closure rather than an empty std::function, because calling the latter would throw
    // std::bad_function_call.
    const Setup nothing = [] {};

    const struct {
        const char* what;
        EGameItemType item;
        Setup setup;
        // One expectation for three results: the returned value, the stored flag and the pass
        // mark.
        bool done;
        // May name the checked item itself: the shampoo with 19 live foam starts out done and must
        // lose its own flag.
        std::vector<EGameItemType> reset;  // done before the check, not done after it
        std::vector<EGameItemType> kept;   // done before the check and still done
    } cases[] = {
        {"shampoo, 20 live foam", kGameItemXiangbo, both(states(foam, kMonsterStateGone), states(twenty, kMonsterStateIdle)),
         true, {kGameItemHuasa}, {}},
        {"shampoo, 19 live foam, action counts", kGameItemXiangbo,
         both(states(foam, kMonsterStateGone), states(nineteen, kMonsterStateAction)), false,
         {kGameItemXiangbo, kGameItemHuasa}, {}},
        {"shampoo, no live foam", kGameItemXiangbo, states(foam, kMonsterStateGone), false, {kGameItemXiangbo},
         {kGameItemHuasa}},
        {"shower head, used, foam ready or gone", kGameItemHuasa,
         both(used(kGameItemHuasa), both(states(foam, kMonsterStateReady), states({kMonsterFoam38}, kMonsterStateGone))),
         true, {}, {}},
        {"shower head, never used", kGameItemHuasa, states(foam, kMonsterStateGone), false, {}, {}},
        {"shower head, one foam still live", kGameItemHuasa,
         both(used(kGameItemHuasa), both(states(foam, kMonsterStateGone), states({kMonsterFoam1}, kMonsterStateIdle))),
         false, {}, {}},
        {"hair oil drawn", kGameItemJutou, drawn(kGameItemJutou), true, {kGameItemHuasa2}, {}},
        {"hair oil not drawn", kGameItemJutou, nothing, false, {}, {kGameItemHuasa2}},
        {"cleanser drawn", kGameItemXimiannai, drawn(kGameItemXimiannai), true, {kGameItemHuasa3}, {}},
        {"mask drawn", kGameItemMianmo, drawn(kGameItemMianmo), true, {kGameItemHuasa4}, {}},
        {"second mask drawn", kGameItemMianmo2, drawn(kGameItemMianmo2), true, {kGameItemHuasa5}, {}},
        {"second mask not drawn", kGameItemMianmo2, nothing, false, {}, {kGameItemHuasa5}},
        {"rinse drawn", kGameItemHuasa2, drawn(kGameItemHuasa2), true, {}, {}},
        {"eyeliner drawn", kGameItemYanxian, drawn(kGameItemYanxian), true, {}, {}},
        {"lipstick 8 drawn", kGameItemKouhong8, drawn(kGameItemKouhong8), true, {}, {}},
        {"eyeliner used but not drawn", kGameItemYanxian, used(kGameItemYanxian), false, {}, {}},
        {"dryer, dry hair idle", kGameItemFengtong, states({kMonsterDryHair}, kMonsterStateIdle), true, {}, {}},
        {"dryer, dry hair gone", kGameItemFengtong, states({kMonsterDryHair}, kMonsterStateGone), true, {}, {}},
        {"dryer, dry hair ready", kGameItemFengtong, states({kMonsterDryHair}, kMonsterStateReady), false, {}, {}},
        {"head towel, towel idle", kGameItemToujin, states({kMonsterTowel}, kMonsterStateIdle), true, {}, {}},
        {"head towel, towel gone", kGameItemToujin, states({kMonsterTowel}, kMonsterStateGone), false, {}, {}},
        {"steamer used", kGameItemZhenglianji, used(kGameItemZhenglianji), true, {}, {}},
        {"steamer not used", kGameItemZhenglianji, nothing, false, {}, {}},
        {"dress-up glasses used", kGameItemMojing, used(kGameItemMojing), true, {}, {}},
        {"makeover necklace used", kGameItemXianglian, used(kGameItemXianglian), true, {}, {}},
        {"acne remover, every pimple done", kGameItemQudou, noHits(Range(kMonsterPimple1, kMonsterPimple7)), true, {}, {}},
        {"acne remover, one pimple left", kGameItemQudou, noHits(Range(kMonsterPimple1 + 1, kMonsterPimple7)), false, {},
         {}},
        {"eye patch, left idle", kGameItemTiepian2, states({kMonsterEyePatchLeft}, kMonsterStateIdle), true, {}, {}},
        {"eye patch, right idle", kGameItemTiepian1, states({kMonsterEyePatchRight}, kMonsterStateIdle), true, {}, {}},
        {"eye patch, both gone", kGameItemTiepian1, states({kMonsterEyePatchLeft, kMonsterEyePatchRight}, kMonsterStateGone),
         false, {}, {}},
        // A target in its hit is neither idle nor gone (the patches hold their hit movement).
        {"eye patch, left in its hit", kGameItemTiepian1,
         both(states({kMonsterEyePatchRight}, kMonsterStateGone), states({kMonsterEyePatchLeft}, kMonsterStateHit)), false,
         {}, {}},
        {"last rinse, drawn, a patch in its hit", kGameItemHuasa5,
         both(drawn(kGameItemHuasa5), both(states({kMonsterEyePatchRight}, kMonsterStateGone),
                                           states({kMonsterEyePatchLeft}, kMonsterStateHit))),
         false, {}, {}},
        {"last rinse, drawn, patches ready and gone", kGameItemHuasa5,
         both(drawn(kGameItemHuasa5), both(states({kMonsterEyePatchLeft}, kMonsterStateReady),
                                           states({kMonsterEyePatchRight}, kMonsterStateGone))),
         true, {}, {}},
        {"last rinse, drawn, a patch idle", kGameItemHuasa5,
         both(drawn(kGameItemHuasa5), states({kMonsterEyePatchLeft}, kMonsterStateIdle)), false, {}, {}},
        {"eyeliner colours: never", kGameItemYanxianColor, used(kGameItemYanxianColor), false, {}, {}},
        {"mascara colour: never", kGameItemJiemaoshuaFen, used(kGameItemJiemaoshuaFen), false, {}, {}},
        {"clear 1", kGameItemClear1, used(kGameItemClear1), false, {kGameItemYanxian, kGameItemYanying},
         {kGameItemJiemaoshua1}},
        {"clear 2", kGameItemClear2, nothing, false, {kGameItemJiemaoshua1, kGameItemJiemaoshua2, kGameItemJiemaoshua3},
         {kGameItemYanxian}},
        {"clear 3", kGameItemClear3, nothing, false, {kGameItemSaihong1, kGameItemSaihong8}, {kGameItemKouhong1}},
        {"clear 4", kGameItemClear4, nothing, false, {kGameItemKouhong1, kGameItemKouhong8}, {kGameItemSaihong1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before the flags are preset, since it would wipe them.
        Clean();
        // Without this preset the later check for a cleared flag would pass even if the rule reset
        // nothing.
        for (EGameItemType t : c.reset) item(t).set_is_fulfil(true);
        for (EGameItemType t : c.kept) item(t).set_is_fulfil(true);
        c.setup();
        // Called once and stored, because the check also changes flags of this and other items; a
        // second call would test a different situation.
        const bool got = item(c.item).CheckItemFulfil();
        EXPECT_EQ(got, c.done);
        EXPECT_EQ(item(c.item).is_fulfil(), c.done);
        // Also catches a mark left over from an earlier row: "steamer not used" comes right after
        // a row that ended with the steamer's mark shown.
        EXPECT_EQ(item(c.item).IsItemPassTips(), c.done);
        for (EGameItemType t : c.reset) EXPECT_FALSE(item(t).is_fulfil()) << "reset " << t;
        for (EGameItemType t : c.kept) EXPECT_TRUE(item(t).is_fulfil()) << "kept " << t;
    }
    // Looked at once after all rows, so a failure here does not tell which row logged the line.
    EXPECT_FALSE(Logged("function:"));
}

// A done item stays done when its rule no longer holds, except those that reset themselves.
TEST_F(ItemFulfilTest, DoneStaysDoneUnlessTheRuleResetsIt) {
    Clean();
    item(kGameItemZhenglianji).item_info()->use();
    EXPECT_TRUE(item(kGameItemZhenglianji).CheckItemFulfil());
    // Takes away the condition but not the done flag, so the next check can succeed only through
    // the stored flag.
    item(kGameItemZhenglianji).ResetItemUsed();
    EXPECT_TRUE(item(kGameItemZhenglianji).CheckItemFulfil());

    item(kGameItemJutou).set_is_fulfil(true);
    EXPECT_TRUE(item(kGameItemJutou).CheckItemFulfil());
    item(kGameItemJutou).set_is_fulfil(false);  // the next drawing left a board incomplete
    // The earlier success is not remembered anywhere else: once the flag is cleared, the check
    // does not bring it back.
    EXPECT_FALSE(item(kGameItemJutou).CheckItemFulfil());
}

// Clear items reset the pass areas of their targets' boards.
TEST_F(ItemFulfilTest, ClearItemsResetTheirTargetsPassAreas) {
    const struct {
        EGameItemType item;
        std::vector<EGameMonsterType> targets;
    } cases[] = {
        {kGameItemClear1, {kMonsterMakeoverEyeliner, kMonsterMakeoverEyeShadow}},
        {kGameItemClear2, {kMonsterMakeoverLashes}},
        {kGameItemClear3, {kMonsterMakeoverBlush}},
        {kGameItemClear4, {kMonsterMakeoverLipstick}},
    };
    for (const auto& c : cases) {
        for (EGameMonsterType t : c.targets) {
            GameMonsterWidget* m = target(t);
            // With no pass areas the loops below would compare nothing and the test would pass
            // without proving anything.
            ASSERT_FALSE(m->graphics_pass_infos().empty()) << t;
            for (const GraphicsPassInfo& info : m->graphics_pass_infos()) {
                // The centre of the rectangle is a point inside its area, so one record per area
                // is enough to complete the board.
                m->RecordGraphicsBoardFulfil(true, engine::Vec2(info.rect().getMidX(), info.rect().getMidY()));
            }
            // Proves the areas were really marked, so finding them untouched afterwards must be
            // the work of the check.
            ASSERT_TRUE(m->IsGraphicsBoardFulfil()) << t;
        }
        // False is the expected answer although the reset takes place: a clear item does its work
        // through the check but is not done itself.
        EXPECT_FALSE(item(c.item).CheckItemFulfil());
        for (EGameMonsterType t : c.targets) {
            for (const GraphicsPassInfo& info : target(t)->graphics_pass_infos()) EXPECT_EQ(info.type(), kPassUntouched);
        }
    }
}

// The pass mark pulses around the scale it had when the item was bound, however quickly the
// pulses follow one another.
TEST_F(ItemFulfilTest, PassMarkPulsesAroundItsBoundScale) {
    GameItemWidget& it = item(kGameItemZhenglianji);
    engine::Node* mark = it.item_ui()->getChildByName("Image_pass");
    ASSERT_NE(mark, nullptr);
    // Read before the first pulse, while the mark still has its bound scale.
    const float bound = mark->getScale();
    it.ShowItemFulfil();
    h().advance(0.3f);
    EXPECT_LT(mark->getScale(), bound);
    // Starts while the mark is still shrunk. If a pulse took the current scale as its base, a mark
    // bound at 1.0 and caught at, say, 0.8 would settle at 0.8.
    it.ShowItemFulfil();
    h().advance(1.2f);
    EXPECT_FLOAT_EQ(mark->getScale(), bound);
    EXPECT_TRUE(it.IsItemPassTips());
    it.HideItemFulfil();
    EXPECT_FALSE(it.IsItemPassTips());
}

// The hint flashes the live targets the item does not reveal and leaves them at full opacity.
TEST_F(ItemFulfilTest, HintFlashesTheRemainingLiveTargets) {
    GameItemWidget& remover = item(kGameItemQudou);
    States(Range(kMonsterPimple1, kMonsterPimple7), kMonsterStateGone);
    // Must follow the line above, which sends all seven to gone; the third pimple is then the one
    // live target left.
    States({kMonsterPimple1 + 2}, kMonsterStateIdle);
    GameMonsterWidget* live = target(static_cast<EGameMonsterType>(kMonsterPimple1 + 2));
    live->ui_monster()->setVisible(true);
    // The flash is read from the picture's opacity, so the picture is the part shown and the
    // armature is hidden.
    if (live->armature()) live->armature()->setVisible(false);
    remover.EffectTargetsTips();
    // Two falls and two rises in 0.96 s make four legs of 0.24 s, so this samples the end of the
    // first fall, where the opacity is lowest.
    h().advance(0.24f);
    EXPECT_LT(live->ui_monster()->getOpacity(), 100);
    // A target that is gone must not take part in the flash.
    EXPECT_EQ(target(kMonsterPimple1)->ui_monster()->getOpacity(), 255);
    // Twice down and up (0.96 s); the opacity is set back to full on the way as well.
    h().advance(0.8f);
    // By now 0.24 + 0.8 = 1.04 s have passed, just beyond the 0.96 s the flashing lasts.
    EXPECT_EQ(live->ui_monster()->getOpacity(), 255);
}

}  // namespace
