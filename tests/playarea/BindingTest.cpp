/*
 * Checks that building the play area ties target types 0 to 100 each to an image of its own in the
 * layout tree, and that a missing widget costs only what depends on it. Some tests look at the
 * scene the fixture builds; PlayAreaLayoutTest switches that build off and calls InitUI on a tree
 * it has loaded and trimmed itself, and the last fixture renames an image before the scene is
 * built. After binding, state changes and entrances are run as well, so that handlers meet the
 * gaps too.
 */
#include <set>

#include "PlayAreaSupport.h"
#include "engine/base/RefPtr.h"

using engine::ui::ImageView;

namespace {
// Start of the logged assertion line. Tests add the method name and "line:" but stop before the
// number, so moving code in the play area does not break them.
const char* const kSourceLine = "Classes/KVScene/KVPlay/KVGameContent function:";
}

TEST_F(PlayAreaTest, EveryTargetIsBoundToTheImageOfItsTypeUnderItsOwnHeroine) {
    KVGameContent* a = area();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->monsters().size(), 101u);
    // A set drops duplicates, so it reaches 101 entries only if no two targets share an image.
    std::set<engine::ui::Widget*> images;
    for (int t = 0; t <= 100; ++t) {
        SCOPED_TRACE(TargetPath(t));
        GameMonsterWidget* m = a->monster(static_cast<EGameMonsterType>(t));
        ASSERT_NE(m, nullptr);
        // The type doubles as the index: target 53 is monsters()[53], and the lookup hands out the
        // stored element itself, not a copy.
        EXPECT_EQ(m, &a->monsters()[t]);
        EXPECT_EQ(m->monster_type(), t);
        engine::ui::Widget* expected = At(root(), TargetPath(t));
        ASSERT_NE(expected, nullptr);
        // The pointer comparison below would also accept a widget of another class; this line
        // makes sure that it is an image view.
        EXPECT_NE(dynamic_cast<ImageView*>(expected), nullptr);
        EXPECT_EQ(m->ui_monster(), expected);
        EXPECT_NE(m->monster_fsm(), nullptr);
        images.insert(m->ui_monster());
    }
    // Names repeat between the makeover and dress-up heroines; the images do not.
    EXPECT_EQ(images.size(), 101u);
    // Both hair images are called Image_toufa, so a search by name alone could give one heroine
    // the other's image.
    EXPECT_NE(a->monster(kMonsterMakeoverHair)->ui_monster(), a->monster(kMonsterDressHair)->ui_monster());
    EXPECT_EQ(a->monster(kMonsterMakeoverHair)->ui_monster()->getName(), "Image_toufa");
    EXPECT_EQ(a->monster(kMonsterDressHair)->ui_monster()->getName(), "Image_toufa");

    // The panels, heroines and shadow are the file's; each heroine remembers where she stands.
    EXPECT_EQ(a->spa_panel(), At(root(), "Panel_spa"));
    EXPECT_EQ(a->makeover_panel(), At(root(), "Panel_make_over"));
    EXPECT_EQ(a->dressup_panel(), At(root(), "Panel_dress_up"));
    EXPECT_EQ(a->spa_role().widget(), At(root(), "Panel_spa/Image_role"));
    EXPECT_EQ(a->makeover_role().widget(), At(root(), "Panel_make_over/Image_role"));
    EXPECT_EQ(a->dressup_role().widget(), At(root(), "Panel_dress_up/Image_role"));
    EXPECT_EQ(a->role_shadow(), At(root(), "Panel_dress_up/Image_shadow"));
    for (const KVWidget* role : {&a->spa_role(), &a->makeover_role(), &a->dressup_role()})
        EXPECT_EQ(role->initial_pos(), engine::Vec2(320, 200));
}

TEST_F(PlayAreaTest, TargetAddressesStayPutThroughPlay) {
    KVGameContent* a = area();
    // The old addresses are only compared, never read through, so a container that moved its
    // elements would give a failed check and not a read of freed memory.
    std::vector<const GameMonsterWidget*> before;
    for (const GameMonsterWidget& m : a->monsters()) before.push_back(&m);
    for (int state : {kGameStateSpa, kGameStateMakeover, kGameStateDressup, kGameStatePhotograph, kGameStateReset}) {
        Go(state);
        h().advance(1.5f);
    }
    ASSERT_EQ(a->monsters().size(), 101u);
    for (int t = 0; t <= 100; ++t) EXPECT_EQ(a->monster(static_cast<EGameMonsterType>(t)), before[t]);
}

TEST_F(PlayAreaTest, TypesOutsideTheTargetsGiveNullAndTheAssertionLine) {
    for (int t : {-2, -1, 101, 1000}) {
        // Cleared on each pass, or the line logged for -2 would satisfy the check for the types
        // after it.
        h().logs().clear();
        EXPECT_EQ(area()->monster(static_cast<EGameMonsterType>(t)), nullptr) << t;
        EXPECT_TRUE(h().logs().contains(std::string(kSourceLine) + "monster line:")) << t;
    }
    h().logs().clear();
    EXPECT_NE(area()->monster(kMonsterDressLipstick), nullptr);
    EXPECT_EQ(h().logs().count("Classes/KVScene/KVPlay/KVGameContent"), 0u);
}

// A play area built by hand from an edited copy of the sample layout.
class PlayAreaLayoutTest : public PlayAreaTest {
protected:
    // Set in the constructor because SetUp, where the fixture does its building, runs after it.
    PlayAreaLayoutTest() { build_layouts_ = false; }
    // Members are destroyed only after TearDown has finished, so both references are dropped by
    // hand before the base takes the fixture apart; the logic goes first, as it was bound to
    // widgets of the tree.
    void TearDown() override {
        logic_ = nullptr;
        tree_ = nullptr;
        PlayAreaTest::TearDown();
    }

    // The sample layout without the named widgets (paths below the root).
    engine::ui::Layout* LoadWithout(const std::vector<std::string>& paths) {
        auto* loaded = engine::ui::LayoutReader::getInstance()->load("layout_play_area.json");
        tree_ = dynamic_cast<engine::ui::Layout*>(loaded);
        for (const std::string& p : paths) {
            // Each path is looked up after the earlier removals, so a path below a widget already
            // removed would fail here. EXPECT is used because ASSERT cannot stand in a function
            // that returns a value.
            engine::ui::Widget* w = At(tree_.get(), p);
            EXPECT_NE(w, nullptr) << p;
            if (w) w->removeFromParent();
        }
        return tree_.get();
    }
    KVGameContent* Build(engine::ui::Layout* tree) {
        logic_ = new KVGameContent(kLayoutGameContent);
        // Gives up the reference that came with new, leaving logic_ as the owner. Releasing before
        // the assignment would destroy the object.
        logic_->release();
        logic_->InitUI(tree);
        return logic_.get();
    }

    engine::RefPtr<engine::ui::Layout> tree_;
    engine::RefPtr<KVGameContent> logic_;
};

TEST_F(PlayAreaLayoutTest, AMissingTargetImageLeavesOnlyThatTargetUnbound) {
    KVGameContent* a = Build(LoadWithout({"Panel_spa/Image_role/Image_dou_3"}));
    EXPECT_TRUE(h().logs().contains(std::string(kSourceLine) + "InitUI line:"));
    ASSERT_EQ(a->monsters().size(), 101u);
    for (int t = 0; t <= 100; ++t) {
        GameMonsterWidget* m = a->monster(static_cast<EGameMonsterType>(t));
        EXPECT_EQ(m->monster_type(), t);
        // Image_dou_3 belongs to target 53. Its entry stays in the list with its type set, so the
        // indexes of the targets after it do not shift.
        EXPECT_EQ(m->is_bound(), t != 53) << t;
    }
    EXPECT_EQ(a->monster(static_cast<EGameMonsterType>(53))->monster_fsm(), nullptr);
}

TEST_F(PlayAreaLayoutTest, AMissingPanelOrShadowIsLoggedAndEveryHandlerStillRuns) {
    KVGameContent* a = Build(LoadWithout({"Panel_make_over", "Panel_dress_up/Image_shadow"}));
    EXPECT_EQ(a->makeover_panel(), nullptr);
    EXPECT_EQ(a->role_shadow(), nullptr);
    // Targets 77 to 87 have their images below the removed panel and lose them together; the
    // dress-up hair, with the same image name elsewhere, stays bound.
    for (int t = 77; t <= 87; ++t) EXPECT_FALSE(a->monster(static_cast<EGameMonsterType>(t))->is_bound()) << t;
    EXPECT_TRUE(a->monster(kMonsterDressHair)->is_bound());
    // Handlers, entrances and exits without the panel and the shadow: logged at most, no crash.
    ASSERT_NE(layouts()->AddLayout(kLayoutGameBackground), nullptr);
    ASSERT_NE(layouts()->AddLayout(kLayoutGameMenu), nullptr);  // switches the machine on
    scenes()->GoToGameScreen();
    h().advance(1.2f);
    for (int state : {kGameStateMakeover, kGameStateDressup, kGameStatePhotograph, kGameStateReward, kGameStateReset}) {
        Go(state);
        h().advance(1.5f);
    }
    for (int room = -1; room <= 4; ++room) {
        // Rooms -1 and 4 lie outside the real ones on either side. RoleOut follows at once, while
        // the delayed steps of RoleIn are still waiting; the second of time after the loop lets
        // them run.
        a->RoleIn(static_cast<ERoleGameRoomType>(room));
        a->RoleOut(static_cast<ERoleGameRoomType>(room));
    }
    h().advance(1.0f);
}

TEST_F(PlayAreaLayoutTest, ANullRootLogsTheSharedMessageBindsNothingAndStillRegisters) {
    // Counted before the build, so the later check for one more record holds whatever else has
    // registered on this state.
    const std::size_t enters = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm()->FindNativeState(kGameStateSpa)
                                   ->state_info().on_enter_infos().size();
    KVGameContent* a = Build(nullptr);
    EXPECT_TRUE(h().logs().contains("Assert failed: KVGameBackground: ui::Layout* null !"));
    EXPECT_EQ(a->spa_panel(), nullptr);
    EXPECT_EQ(a->spa_role().widget(), nullptr);
    ASSERT_EQ(a->monsters().size(), 101u);
    for (int t = 0; t <= 100; ++t) {
        EXPECT_EQ(a->monster(static_cast<EGameMonsterType>(t))->monster_type(), t);
        EXPECT_FALSE(a->monster(static_cast<EGameMonsterType>(t))->is_bound());
    }
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    EXPECT_EQ(fsm->FindNativeState(kGameStateSpa)->state_info().on_enter_infos().size(), enters + 1);
    // Nothing to show, nothing to crash on.
    a->RefreshRole();
    a->GameReset();
    a->RoleIn(kRoomDressup);
    a->RoleOut(kRoomDressup);
}

// The play scene with a layout that lacks one spa target image.
class PlayAreaWithoutATargetTest : public PlayAreaTest {
protected:
    // The image stays in the layout under a name that the binding does not look for. As above,
    // this must be set before SetUp.
    PlayAreaWithoutATargetTest() { layout_renames_ = {{"Image_dou_3", "Image_dou_3_gone"}}; }
};

TEST_F(PlayAreaWithoutATargetTest, TheOtherHundredTargetsStillPlay) {
    EXPECT_TRUE(h().logs().contains(std::string(kSourceLine) + "InitUI line:"));
    GameMonsterWidget* gone = area()->monster(static_cast<EGameMonsterType>(53));
    EXPECT_FALSE(gone->is_bound());
    // -7 marks a counter as untouched: any other value after the entry shows that the target was
    // reset.
    for (int t = 0; t <= 76; ++t) info(t)->set_current_trigger_num(-7);
    Go(kGameStateSpa);
    h().advance(1.5f);
    for (int t = 0; t <= 76; ++t) {
        if (t == 53) continue;
        EXPECT_TRUE(area()->monster(static_cast<EGameMonsterType>(t))->is_bound()) << t;
        EXPECT_NE(info(t)->current_trigger_num(), -7) << t;  // reset on entry
        EXPECT_NE(area()->monster(static_cast<EGameMonsterType>(t))->current_state_id(), -1) << t;
    }
    // The bound targets have left -1 by now; the one without an image has no machine that could
    // enter a state.
    EXPECT_EQ(gone->current_state_id(), -1);
    EXPECT_TRUE(area()->spa_role().widget()->isVisible());
    Go(kGameStateReset);
    h().advance(1.0f);
}
