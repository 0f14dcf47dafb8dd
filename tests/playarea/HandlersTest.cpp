/*
 * Checks what the play area's handlers do on the game machine and that they run before the menu's.
 * Observe() packs the panels, the shadow and the running moves into one line; it is installed as a
 * probe whose text lands in the menu's journal, so each journal line shows what the play area had
 * done when the menu's handler ran. The remaining tests enter a state and look at what it changed:
 * which targets were reset, which pictures were copied, and what was left alone.
 */
#include <sstream>

#include "PlayAreaSupport.h"

namespace {
// "v" visible or "h" hidden, with the opacity: "v0", "h255".
std::string Look(engine::Node* n) {
    // A dash keeps the line readable and comparable when a widget is absent.
    if (!n) return "-";
    return (n->isVisible() ? "v" : "h") + std::to_string(n->getOpacity());
}
}  // namespace

class HandlersTest : public PlayAreaTest {
protected:
    // What the play area's handlers leave behind: panels, the shadow, and the moves running
    // on each heroine.
    std::string Observe() {
        // The three move counts are written without spaces: "moves 100" means one move on the spa
        // heroine and none on the other two. Expected journal lines and the 40-character cut in
        // the reset test depend on this exact format.
        KVGameContent* a = area();
        std::ostringstream s;
        s << "spa " << Look(a->spa_panel()) << " mk " << Look(a->makeover_panel()) << " dr " << Look(a->dressup_panel())
          << " shadow " << Look(a->role_shadow()) << " moves " << a->spa_role().widget()->numberOfRunningActions()
          << a->makeover_role().widget()->numberOfRunningActions()
          << a->dressup_role().widget()->numberOfRunningActions();
        return s.str();
    }
    void SetUp() override {
        // The base must come first, since the probe reads the play area it builds. Clearing the
        // journal last drops what was written while the scene was starting up.
        PlayAreaTest::SetUp();
        probe_ = [this] { return Observe(); };
        menu_journal_->clear();
    }
    // Journal lines that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : *menu_journal_)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(HandlersTest, ThePlayAreasRecordsComeFirstOnEveryStateAndEvent) {
    KVLayoutLogic* menu = layouts()->GetLayout(kLayoutGameMenu)->logic();
    for (int id = 0; id < kGameStateCount; ++id) {
        SCOPED_TRACE(id);
        StateInfo& info = fsm()->FindNativeState(id)->state_info();
        // Exactly two records per state, so a handler registered twice fails here as surely as one
        // in the wrong place.
        ASSERT_EQ(info.on_enter_infos().size(), 2u);
        ASSERT_EQ(info.on_exit_infos().size(), 2u);
        EXPECT_EQ(info.on_enter_infos()[0].target_, area());
        EXPECT_EQ(info.on_enter_infos()[1].target_, menu);
        EXPECT_EQ(info.on_exit_infos()[0].target_, area());
        EXPECT_EQ(info.on_exit_infos()[1].target_, menu);
        EXPECT_TRUE(info.on_update_infos().empty());
        EXPECT_TRUE(info.turn_infos().empty());
        // The play area's event record, when the state has one, precedes the menu's of that id.
        const int own = id >= kGameStateSpa && id <= kGameStateMakeover ? kRewardEventNext
                        : id == kGameStateReward                        ? kRewardEventReplay
                                                                        : -1;
        std::vector<std::pair<int, engine::Ref*>> events;
        for (const StateEventCallback& e : info.on_event_infos())
            if (e.target_ == area()) events.push_back({e.event_id_, e.target_});
        if (own == -1) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, own);
        EXPECT_EQ(info.on_event_infos()[0].target_, area());
    }
}

TEST_F(HandlersTest, OnEachTransitionTheMenuSeesThePlayAreasWorkDone) {
    // The menu's handler sees the play area's exit of A, and its enter of B, already done;
    // its own exit of A comes before the play area's enter of B.
    for (int state : {kGameStateSpa, kGameStateMakeover, kGameStateReward, kGameStateDressup, kGameStateReward,
                      kGameStatePhotograph}) {
        Go(state);
        // Two seconds let the entrance finish, so the next exit starts from a full panel and a
        // heroine at rest.
        h().advance(2.0f);
    }
    // Follow spa to makeover in the list below. On "menu exit 1" the spa heroine already has a
    // move, her slide out. On "menu enter 3" the makeover panel is visible at opacity 0 while the
    // spa panel is still at 255, because the old panel fades later; by "menu exit 3" it is hidden
    // at 0. The final reset puts all panels at "h255" but leaves the dress-up heroine's move
    // running.
    Go(kGameStateReset);

    // panels and shadow: visible or hidden, opacity; moves: running on the spa, makeover and
    // dress-up heroines.
    const std::vector<std::string> expected = {
        "menu exit 0 | spa h255 mk h255 dr h255 shadow h255 moves 000",
        "menu enter 1 | spa v0 mk h255 dr h255 shadow h255 moves 000",
        "menu exit 1 | spa v255 mk h255 dr h255 shadow h255 moves 100",
        "menu enter 3 | spa v255 mk v0 dr h255 shadow h255 moves 100",
        "menu exit 3 | spa h0 mk v255 dr h255 shadow h255 moves 010",
        "menu enter 4 | spa h0 mk v255 dr h255 shadow h255 moves 010",
        "menu exit 4 | spa h0 mk h0 dr h255 shadow h255 moves 000",
        "menu enter 2 | spa h0 mk h0 dr v0 shadow h255 moves 000",
        "menu exit 2 | spa h0 mk h0 dr v255 shadow h255 moves 001",
        "menu enter 4 | spa h0 mk h0 dr v255 shadow h255 moves 001",
        "menu exit 4 | spa h0 mk h0 dr h0 shadow h255 moves 000",
        "menu enter 5 | spa h0 mk h0 dr v0 shadow h255 moves 000",
        "menu exit 5 | spa h0 mk h0 dr v255 shadow h255 moves 001",
        "menu enter 0 | spa h255 mk h255 dr h255 shadow h255 moves 001",
    };
    EXPECT_EQ(*menu_journal_, expected);
}

TEST_F(HandlersTest, NextInARoomAndReplayInTheRewardStateChangeNothingHere) {
    for (int state : {kGameStateSpa, kGameStateMakeover, kGameStateDressup, kGameStateReward}) {
        SCOPED_TRACE(state);
        Go(state);
        h().advance(1.5f);
        // Taken once the entrance has settled, so a difference afterwards can come only from the
        // event.
        const std::string before = Observe();
        menu_journal_->clear();
        fsm()->HandleEvent(state == kGameStateReward ? kRewardEventReplay : kRewardEventNext);
        h().advance(0.5f);
        EXPECT_EQ(Observe(), before);
        // Without this check, an event that was never delivered would pass as one that changed
        // nothing.
        ASSERT_EQ(menu_journal_->size(), 1u);  // the menu got it
    }
}

TEST_F(HandlersTest, ResetHidesThePanelsAtFullOpacityAndLeavesTheHeroinesAlone) {
    Go(kGameStateDressup);
    h().advance(1.5f);
    engine::Node* heroine = area()->dressup_role().widget();
    ASSERT_TRUE(area()->role_shadow()->isVisible());
    // Neither this place nor the opacity of 90 is a resting value, so it shows whether the reset
    // touched them.
    heroine->setPosition(300, 210);
    area()->spa_panel()->setOpacity(90);
    Go(kGameStateReset);
    // The first 40 characters end inside "moves", which leaves out the counts: the exit from
    // dress-up has just started a slide. The cut fits only while all four opacities have three
    // digits.
    EXPECT_EQ(Observe().substr(0, 40), "spa h255 mk h255 dr h255 shadow h255 mov");
    EXPECT_TRUE(heroine->isVisible());
    // Read right after the change of state, before that slide has carried her away.
    EXPECT_EQ(heroine->getPosition(), engine::Vec2(300, 210));

    // Showing a panel only makes it visible.
    area()->HideSpaRole();
    area()->spa_panel()->setOpacity(40);
    area()->ShowSpa();
    EXPECT_EQ(Look(area()->spa_panel()), "v40");
    EXPECT_FALSE(area()->spa_role().widget()->isVisible());
}

// Which targets a room's entrance resets and which copy their source.
struct RoomCase {
    int state;
    int reset_first, reset_last;  // -1: none
    bool copies;
};

class RoomEntryTest : public PlayAreaTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomEntryTest, ResetsAndCopiesExactlyItsOwnTargets) {
    const RoomCase& c = GetParam();
    KVGameContent* a = area();
    auto picture = [a](int t) {
        // The cast is unchecked and needs each target to be bound to an image view. The texture's
        // file name stands for the picture.
        return static_cast<engine::ui::ImageView*>(a->monster(static_cast<EGameMonsterType>(t))->ui_monster())
            ->textureFile();
    };
    // All pictures are noted before the entry, because a copied target is compared with what its
    // source showed then.
    std::vector<std::string> before(101);
    for (int t = 0; t <= 100; ++t) {
        before[t] = picture(t);
        info(t)->set_current_trigger_num(-7);
    }
    Go(c.state);
    for (int t = 0; t <= 100; ++t) {
        SCOPED_TRACE(t);
        // With -1 and -1 no t can match, so nothing counts as reset. For spa, target 76 is
        // expected to be reset and 77 to keep its -7.
        const bool reset = t >= c.reset_first && t <= c.reset_last;
        EXPECT_EQ(info(t)->current_trigger_num(), reset ? info(t)->static_monster()->trigger_num() : -7);
        if (t < kMonsterDressClothes) continue;
        // The parameter counts from 1, and 0 stands for no source: 78 gives target 77, while 0
        // gives -1 and the picture is expected to stay as it was.
        const int source = a->monster(static_cast<EGameMonsterType>(t))->static_monster()->GetEventParm(
                               kMonsterEventCopyFromMonster, kProcessParm1) - 1;
        const bool copied = c.copies && source >= 0;
        EXPECT_EQ(picture(t), copied ? before[source] : before[t]);
    }
}

// The photograph and reward rows are the counterproof: entering them must neither reset nor copy.
// Each case is named after its state number, such as "state1".
INSTANTIATE_TEST_SUITE_P(Rooms, RoomEntryTest,
                         ::testing::Values(RoomCase{kGameStateSpa, 0, 76, false},
                                           RoomCase{kGameStateMakeover, 77, 87, false},
                                           RoomCase{kGameStateDressup, -1, -1, true},
                                           RoomCase{kGameStatePhotograph, -1, -1, false},
                                           RoomCase{kGameStateReward, -1, -1, false}),
                         [](const ::testing::TestParamInfo<RoomCase>& i) { return "state" + std::to_string(i.param.state); });

TEST_F(HandlersTest, DressupCopiesTheMakeoverLookAsItIsAtThatMoment) {
    // A makeover look changed after a first dress-up visit reaches dress-up on the next one.
    Go(kGameStateMakeover);
    h().advance(1.5f);
    Go(kGameStateDressup);
    h().advance(1.5f);
    auto* clothes = static_cast<engine::ui::ImageView*>(area()->monster(kMonsterMakeoverClothes)->ui_monster());
    // Changed only after the first dress-up visit has made its copy, so a copy made once and kept
    // would fail below.
    ASSERT_TRUE(clothes->loadTexture("target_046.png", engine::ui::TextureKind::Frame));
    Go(kGameStateMakeover);
    h().advance(1.5f);
    ASSERT_EQ(clothes->textureFile(), "target_046.png");  // the makeover entry does not reset its picture
    Go(kGameStateDressup);
    // Looked at without advancing the clock, since the copy belongs to the entry itself and not to
    // the slide after it. Visibility is copied along with the picture.
    auto* copy = static_cast<engine::ui::ImageView*>(area()->monster(kMonsterDressClothes)->ui_monster());
    EXPECT_EQ(copy->textureFile(), "target_046.png");
    EXPECT_EQ(copy->isVisible(), clothes->isVisible());
}
