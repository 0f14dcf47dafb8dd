// Particles and armatures by table row, and the timelines of a screen's layout file.
#include <functional>
#include <string>
#include <vector>

#include "EffectsTestSupport.h"
#include "engine/anim/Armature.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Widget.h"

using engine::Armature;
using engine::Node;
using engine::Vec2;

namespace {

// The three tables are loaded afresh for each test, and the helpers below make a parent of known
// size, pick children by name and look for an operation's log line. What is loaded here decides
// which ids have a row, so the failure tests depend on ids that the test data leaves out or fills
// with bad names.
class TableEffectsTest : public EffectsTest {
protected:
    // A failed ASSERT here keeps the test body from running, so a missing table shows up as a load
    // failure and not as a string of odd null results.
    void SetUp() override {
        EffectsTest::SetUp();
        ASSERT_TRUE(KVParticleTbl::SharedParticalTbl()->Load("data/fx_particle.json"));
        ASSERT_TRUE(KVAniTbl::SharedAniTbl()->Load("data/fx_ani.json"));
        ASSERT_TRUE(KVStaticUITbl::SharedStaticUITbl()->Load("data/fx_ui.json"));
        // Several tests expect a silent log on success. Lines written while the tables load must
        // not count towards that.
        h().logs().clear();
    }
    // With size 200 x 100 and anchor 0.5, 0.5 the anchor lies at (100, 50) inside the node, the
    // position the armature test expects. Changing either value here changes that expectation.
    Node* Parent() {
        Node* p = AddNode();
        p->setContentSize(engine::Size(200, 100));
        p->setAnchorPoint(Vec2(0.5f, 0.5f));
        return p;
    }
    // Looks at direct children and keeps their order, so comparing the result with a vector checks
    // identity, order and number in one step.
    static std::vector<Node*> Named(Node* parent, const std::string& name) {
        std::vector<Node*> out;
        for (Node* c : parent->children())
            if (c->getName() == name) out.push_back(c);
        return out;
    }
    // The text runs on to " line:" so that the name must match to its end: "AddAnimation" is not
    // satisfied by a line from AddAnimationAndPlay. The line number itself stays out of the
    // comparison.
    bool Logged(const char* operation) {
        return h().logs().contains(std::string("Classes/KVScene/KVLayoutLogic function:") + operation + " line:");
    }
};

// Replacement goes by the particle's name among the children of the parent, so adding the same
// type again leaves the newest one, at its own position.
TEST_F(TableEffectsTest, AParticleWithReplacementStaysAlone) {
    Node* parent = Parent();
    engine::ParticleSystem* first = logic()->AddParticle(kParticleBtnEffect, parent, Vec2(30, 40), true);
    engine::ParticleSystem* second = logic()->AddParticle(kParticleBtnEffect, parent, Vec2(50, 60), true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Named(parent, "btn_effect"), std::vector<Node*>{second});
    EXPECT_EQ(second->getPosition(), Vec2(50, 60));
    EXPECT_FALSE(second->isAutoRemoveOnFinish());  // the file's settings stand
    // Another particle on the same parent is left alone.
    logic()->AddParticle(kParticleGamePass, parent, Vec2(), true);
    // This third button effect replaces the second and must pass over the game_pass child: one of
    // each remains.
    logic()->AddParticle(kParticleBtnEffect, parent, Vec2(), true);
    EXPECT_EQ(Named(parent, "game_pass").size(), 1u);
    EXPECT_EQ(Named(parent, "btn_effect").size(), 1u);
    EXPECT_FALSE(h().logs().contains("function:"));
}

// With replacement off, two adds give two children of the same name. Removal takes one child per
// call, the earliest in child order.
TEST_F(TableEffectsTest, WithoutReplacementTheyPileUpAndRemovalTakesTheFirst) {
    Node* parent = Parent();
    engine::ParticleSystem* first = logic()->AddParticle(kParticleGamePass, parent, Vec2(), false);
    engine::ParticleSystem* second = logic()->AddParticle(kParticleGamePass, parent, Vec2(), false);
    EXPECT_EQ(Named(parent, "game_pass"), (std::vector<Node*>{first, second}));
    // The return value is the table row, not the removed node. A caller therefore can't tell from
    // it whether a child was removed.
    KVParticle* row = logic()->RemoveParticle(kParticleGamePass, parent);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name(), "game_pass");
    EXPECT_EQ(Named(parent, "game_pass"), std::vector<Node*>{second});
    // Nothing of that name left: the row comes back all the same.
    logic()->RemoveParticle(kParticleGamePass, parent);
    EXPECT_EQ(logic()->RemoveParticle(kParticleGamePass, parent), row);
    EXPECT_TRUE(Named(parent, "game_pass").empty());
}

// Replacing goes through RemoveParticle first. An id without a row is thus looked up twice and
// logs under both names, while a row with a missing file gets through the removal and must log
// under AddParticle.
TEST_F(TableEffectsTest, ParticleFailuresAddNothingAndLog) {
    const struct {
        const char* what;
        EParticleType type;
        bool replace, parent;
        std::vector<const char*> logged;
    } cases[] = {
        {"no row", kParticleUnlockMessage, false, true, {"AddParticle"}},
        {"no row, replacing", kParticleUnlockMessage, true, true, {"RemoveParticle", "AddParticle"}},
        {"a row whose file is missing", kParticleUnlock, true, true, {"AddParticle"}},
        {"no parent", kParticleBtnEffect, true, false, {"AddParticle"}},
    };
    for (const auto& c : cases) {
        // Emptied for every case, otherwise a line from the case before could satisfy this one.
        h().logs().clear();
        Node* parent = Parent();
        // In the "no parent" case the node is still made but not handed over, so the child count
        // below holds for that case without proving anything more.
        EXPECT_EQ(logic()->AddParticle(c.type, c.parent ? parent : nullptr, Vec2(), c.replace), nullptr) << c.what;
        EXPECT_EQ(parent->childrenCount(), 0u) << c.what;
        for (const char* op : c.logged) EXPECT_TRUE(Logged(op)) << c.what << ": " << op;
    }
    h().logs().clear();
    EXPECT_EQ(logic()->RemoveParticle(kParticleUnlockMessage, Parent()), nullptr);
    EXPECT_TRUE(Logged("RemoveParticle"));
}

// A position of (0, 0) stands for the parent's anchor: 200 * 0.5 and 100 * 0.5 give (100, 50). The
// row id becomes the tag and the parent's z order is taken over. The armature stays hidden and
// idle until it is played.
TEST_F(TableEffectsTest, AnArmatureSitsHiddenAtItsParentsAnchorWithItsTag) {
    Node* parent = Parent();
    parent->setLocalZOrder(7);
    Armature* a = logic()->AddAnimation(kAniRoomSelect, parent, Vec2(0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->armatureName(), "room_select");
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(a->getPosition(), Vec2(100, 50));
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->getTag(), kAniRoomSelect);
    EXPECT_EQ(a->getLocalZOrder(), 7);
    EXPECT_FALSE(a->player()->isPlaying());

    // A position other than zero is used as given, without adding the anchor.
    Armature* placed = logic()->AddAnimation(kAniSparkle, parent, Vec2(12, 34));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), Vec2(12, 34));
    // By file and name, with a tag of the caller's choosing.
    Armature* byName = logic()->AddAnimation("ani/GameAnimation/sparkle.json", "sparkle", parent, 900, Vec2());
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(parent->getChildByTag(900), byName);
    EXPECT_FALSE(h().logs().contains("function:"));
}

// AddAnimationAndPlay has to pass on the failure of the add: it returns null too, and the parent
// stays empty after both calls. The line looked for is that of AddAnimation for both.
TEST_F(TableEffectsTest, AMissingRowOrArmatureGivesNullAndTheLogLine) {
    const struct {
        const char* what;
        int aniId;
        bool parent;
    } cases[] = {
        {"no row", 3, true},
        {"a name the file does not define", 60, true},
        {"a file that does not exist, its armature loaded by no other", 61, true},
        {"no parent", kAniSparkle, false},
    };
    for (const auto& c : cases) {
        h().logs().clear();
        Node* parent = Parent();
        EXPECT_EQ(logic()->AddAnimation(c.aniId, c.parent ? parent : nullptr, Vec2()), nullptr) << c.what;
        EXPECT_EQ(logic()->AddAnimationAndPlay(c.aniId, c.parent ? parent : nullptr, Vec2()), nullptr) << c.what;
        EXPECT_EQ(parent->childrenCount(), 0u) << c.what;
        EXPECT_TRUE(Logged("AddAnimation")) << c.what;
    }
}

// Playing works by row id or by movement name. Both forms are tried on one armature, followed by
// the calls that add and play in one go.
TEST_F(TableEffectsTest, PlayingShowsTheArmatureAndRestartsItsMovement) {
    Armature* a = logic()->AddAnimation(kAniRoomSelect, Parent(), Vec2());
    ASSERT_NE(a, nullptr);
    logic()->PlayAnimation(a, kAniRoomSelect);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->player()->currentMovement(), "select");
    // Moves the movement off frame 0. Without this the check for frame 0 after the second play
    // would pass even if nothing had restarted.
    h().step(6);
    ASSERT_GT(a->player()->currentFrame(), 0);
    logic()->PlayAnimation(a, "select");
    EXPECT_EQ(a->player()->currentFrame(), 0);
    EXPECT_TRUE(logic()->IsAnimationPlay(a));

    // The same armature plays another row's movement (rows 4 and 19 share it).
    logic()->PlayAnimation(a, kAniRest);
    EXPECT_EQ(a->player()->currentMovement(), "rest");

    // A missing row plays nothing and logs.
    logic()->PlayAnimation(a, 3);
    EXPECT_EQ(a->player()->currentMovement(), "rest");
    EXPECT_TRUE(Logged("PlayAnimation"));

    Armature* played = logic()->AddAnimationAndPlay(kAniSparkle, Parent(), Vec2());
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->isVisible());
    EXPECT_EQ(played->player()->currentMovement(), "sparkle");
    // File, armature and movement are given separately here, so the armature "room_select" can
    // start in "rest" without any row.
    Armature* byFile = logic()->AddAnimationAndPlay("ani/GameAnimation/room_select.json", "room_select", "rest",
                                                    Parent(), 901, Vec2(5, 5));
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(byFile->getTag(), 901);
    EXPECT_EQ(byFile->player()->currentMovement(), "rest");
    EXPECT_TRUE(byFile->player()->isPlaying());
}

// Visibility is a side effect of most of these calls. The armature is hidden again before the call
// under test, so that the call itself must be what shows it.
TEST_F(TableEffectsTest, QueriesPausesAndStops) {
    Armature* a = logic()->AddAnimation(kAniRoomSelect, Parent(), Vec2());
    ASSERT_NE(a, nullptr);
    // The queries show a hidden armature.
    EXPECT_FALSE(logic()->IsAnimationPlay(a));
    EXPECT_TRUE(a->isVisible());
    a->setVisible(false);
    EXPECT_FALSE(logic()->IsAnimationPause(a));
    EXPECT_TRUE(a->isVisible());

    logic()->PlayAnimation(a, kAniRoomSelect);
    a->setVisible(false);
    logic()->PauseAnimation(a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(logic()->IsAnimationPause(a));
    EXPECT_FALSE(logic()->IsAnimationPlay(a));
    a->setVisible(false);
    logic()->ResumeAnimation(a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(logic()->IsAnimationPlay(a));

    // Stopping leaves the visibility as it is, shown or hidden.
    logic()->StopAnimation(a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->player()->isPlaying());
    a->setVisible(false);
    // This second stop meets an armature that is already stopped and hidden, and must not bring it
    // back into view.
    logic()->StopAnimation(a);
    EXPECT_FALSE(a->isVisible());

    // Without an armature nothing happens; each operation logs.
    const struct {
        const char* op;
        // Operations without a result return false from their lambda, so one EXPECT_FALSE fits all
        // six. For the two queries it checks the real answer for null.
        std::function<bool()> run;
    } nulls[] = {
        {"PlayAnimation", [this] { logic()->PlayAnimation(nullptr, "select"); return false; }},
        {"IsAnimationPlay", [this] { return logic()->IsAnimationPlay(nullptr); }},
        {"PauseAnimation", [this] { logic()->PauseAnimation(nullptr); return false; }},
        {"ResumeAnimation", [this] { logic()->ResumeAnimation(nullptr); return false; }},
        {"IsAnimationPause", [this] { return logic()->IsAnimationPause(nullptr); }},
        {"StopAnimation", [this] { logic()->StopAnimation(nullptr); return false; }},
    };
    for (const auto& n : nulls) {
        h().logs().clear();
        EXPECT_FALSE(n.run()) << n.op;
        EXPECT_TRUE(Logged(n.op)) << n.op;
    }
}

// A timeline is found by the layout file of this logic together with its own name, so the file
// must be loaded before the lookups.
TEST_F(TableEffectsTest, TimelinesPlayByTheScreensLayoutFileAndName) {
    // This logic's layout (3) is "layout_fx.json" in the layout table.
    engine::RefPtr<engine::ui::Widget> root(engine::ui::LayoutReader::getInstance()->load("layout_fx.json"));
    ASSERT_NE(root.get(), nullptr);
    scene_->addChild(root.get());
    engine::ui::Widget* badge = static_cast<engine::ui::Widget*>(root->getChildByName("badge"));
    ASSERT_NE(badge, nullptr);

    ASSERT_NE(logic()->GetUIAnimation("slide"), nullptr);
    EXPECT_EQ(logic()->GetUIAnimation("slide")->file(), "layout_fx.json");
    EXPECT_EQ(logic()->GetUIAnimation("no such timeline"), nullptr);
    // Unlike a missing row, an unknown timeline name is no logged error: the lookup just gives
    // null.
    EXPECT_TRUE(h().logs().lines().empty());
    logic()->StopUIAnimation("no such timeline");

    logic()->PlayUIAnimation("slide", &CountingLogic::Done);
    // The times given to At count from the latest Start, which is why later parts go back to 0.1
    // after 0.55. The slide is midway at 0.25 with the badge near 200, and by 0.55 it rests at 300
    // and has made its one end call.
    Start();
    At(0.25f);
    EXPECT_NEAR(badge->getPositionX(), 200, 0.5f);
    EXPECT_EQ(logic()->done_, 0);
    At(0.55f);
    EXPECT_NEAR(badge->getPositionX(), 300, 0.01f);
    EXPECT_EQ(logic()->done_, 1);

    // Stopped halfway, it moves no further and never calls.
    logic()->PlayUIAnimation("fade", &CountingLogic::Done);
    Start();
    At(0.1f);
    // The opacity actually reached is kept, since the tolerance of 3 around 128 would be too loose
    // to show that the badge stands still after the stop.
    const int halfway = badge->getOpacity();
    EXPECT_NEAR(halfway, 128, 3);
    logic()->StopUIAnimation("fade");
    EXPECT_FALSE(logic()->GetUIAnimation("fade")->isPlaying());
    At(0.5f);
    EXPECT_EQ(badge->getOpacity(), halfway);
    EXPECT_EQ(logic()->done_, 1);

    // Without an end call.
    logic()->PlayUIAnimation("slide", nullptr);
    Start();
    // The first slide had ended by 0.55, so at 0.6 this one is over as well. The count stays at 1
    // because no method was given.
    At(0.6f);
    EXPECT_EQ(logic()->done_, 1);
}

}  // namespace
