// The direct trigger: a tap item acts on all its targets; a chosen variant flies to the heroine.
#include <algorithm>

#include "ItemFsmTestSupport.h"

using engine::Vec2;

namespace {
constexpr int kSteamer = kGameItemZhenglianji;  // tap item, targets 0 to 3
constexpr int kBrush = kGameItemShuzi;          // hair variants (target 77)
constexpr int kEyes = 22;                       // eye variants (78)
constexpr int kLiner = 23;                      // re-skins item 24 (row 62)
constexpr int kEarrings = 49;                   // makeover earrings (84)
constexpr int kClothes = 57;                    // dress-up clothes (88)
constexpr int kHeadwear = 59;                   // dress-up headwear (90)
constexpr int kNecklace = 60;                   // partner of 61
constexpr int kDressEarrings = 61;              // dress-up earrings (92)
}  // namespace

class DirectTriggerTest : public ItemFsmTest {
protected:
    // Variant cells cloned from the list's template, tagged by their index.
    engine::ui::ImageView* AddCell(int index, const Vec2& at) {
        auto* cell = dynamic_cast<engine::ui::ImageView*>(Menu()->submenu_template()->clone());
        EXPECT_NE(cell, nullptr);
        cell->setTag(index);
        cell->setVisible(true);
        cell->setPosition(at);
        Menu()->submenu_scroll_view()->innerContainer()->addChild(cell);
        return cell;
    }
    // The variant path as the list starts it: the menu locked, event 58 sent.
    void Choose(int item, int index) {
        Menu()->set_current_item(&Item(item));
        Menu()->set_touched_item_type(static_cast<EGameItemType>(item));
        Menu()->set_current_sub_item(index);
        Menu()->LockMenu();
        Send(kItemEventClickDirectTrigger);
    }
    engine::Node* Holder() { return Menu()->root()->getChildByTag(KVGameMenu::kFlightHolderTag); }
    int Holders() {
        int n = 0;
        for (engine::Node* c : Menu()->root()->children())
            if (c->getTag() == KVGameMenu::kFlightHolderTag) ++n;
        return n;
    }
    engine::Node* Copy() {
        engine::Node* h = Holder();
        return h && h->childrenCount() == 1 ? h->children().front() : nullptr;
    }
    bool Unlocked() { return Menu()->menu_panel()->isEnabled(); }
    engine::ui::Widget* TargetImg(int item) {
        return Item(item).monster_img(Item(item).current_trigger_monster_type());
    }
    void HideSparkles() {
        Menu()->sparkle_armature_1()->setVisible(false);
        Menu()->sparkle_armature_2()->setVisible(false);
    }
    static bool Near(const Vec2& a, const Vec2& b) { return a.distance(b) < 0.5f; }
};

TEST_F(DirectTriggerTest, WithoutTheTapRowNothingHappens) {
    SetRows(kSteamer, {{5}});
    PutInState(kSteamer, kItemStateControl, kMonsterNone);
    Send(kItemEventClickDirectTrigger);
    h().advance(0.6f);
    EXPECT_EQ(Picture(kSteamer)->getRotation(), 0);
    EXPECT_EQ(Touched(), kSteamer);
    EXPECT_FALSE(Item(kSteamer).item_info()->is_used());
    for (int t = 0; t <= 3; ++t) EXPECT_NE(Target(t)->last_item(), &Item(kSteamer)) << t;
}

// The tap rocks the item, reveals and hits each listed target in list order and completes
// 0.5 s later; a sub-menu index left over from another item names no variant of it.
TEST_F(DirectTriggerTest, TapRocksHitsEveryTargetAndCompletesHalfASecondLater) {
    Menu()->set_current_sub_item(3);
    std::vector<int> pictures;
    for (int t = 0; t <= 3; ++t) pictures.push_back(Target(t)->monster_info()->current_game_res_id());
    PutInState(kSteamer, kItemStateControl, kMonsterNone);
    Send(kItemEventClickDirectTrigger);
    EXPECT_EQ(Item(kSteamer).current_trigger_monster_type(), 3);  // the last listed
    for (int t = 0; t <= 3; ++t) EXPECT_EQ(Target(t)->last_item(), &Item(kSteamer)) << t;
    h().advance(0.1f);
    EXPECT_NE(Picture(kSteamer)->getRotation(), 0);  // rocking
    h().advance(0.3f);
    EXPECT_FALSE(Item(kSteamer).item_info()->is_used());
    EXPECT_EQ(Touched(), kSteamer);
    h().advance(0.2f);
    EXPECT_TRUE(Item(kSteamer).item_info()->is_used());
    EXPECT_EQ(Touched(), kGameItemNone);
    EXPECT_EQ(State(), kItemStateControl);
    h().advance(1.0f);
    EXPECT_NEAR(Picture(kSteamer)->getRotation(), 0, 1e-3);
    for (int t = 0; t <= 3; ++t) EXPECT_EQ(Target(t)->monster_info()->current_game_res_id(), pictures[t]) << t;
}

// The "none" cell undresses the item and its partner: no star, no step check, menu unlocked.
TEST_F(DirectTriggerTest, TheNoneCellUndressesItemAndPartner) {
    Item(kNecklace).DressUp(0);
    Item(kDressEarrings).DressUp(0);
    ASSERT_TRUE(Item(kNecklace).IsDress());
    ASSERT_TRUE(Item(kDressEarrings).IsDress());
    AddCell(-1, Vec2(100, 600));
    Frame()->root()->setVisible(false);
    Choose(kNecklace, -1);
    EXPECT_FALSE(Item(kNecklace).IsDress());
    EXPECT_FALSE(Item(kDressEarrings).IsDress());
    EXPECT_EQ(Touched(), kGameItemNone);
    EXPECT_TRUE(Unlocked());
    h().advance(0.6f);
    EXPECT_FALSE(Item(kNecklace).item_info()->is_used());
    EXPECT_FALSE(Frame()->root()->isVisible());
    EXPECT_EQ(Holder(), nullptr);
}

namespace {
struct FlightCase {
    int item;
    bool flies;
    float rightShare;  // of the image's scaled width
    int sparkles;
    float unlockAfter;  // seconds after the completion; 0 at once
};
const FlightCase kFlights[] = {
    {kBrush, false, 0, 1, 0},     {kEyes, false, 0, 2, 0},        {kEarrings, true, 0.4f, 2, 0.6f},
    {kClothes, true, 0, 1, 0},    {kHeadwear, true, 0, 1, 0.6f},  {kDressEarrings, true, 0.4f, 2, 0.6f},
};
}  // namespace

TEST_F(DirectTriggerTest, FlightsSparklesAndUnlockByTarget) {
    const Vec2 cellAt(500, 700);
    for (const FlightCase& c : kFlights) {
        SCOPED_TRACE(c.item);
        Menu()->submenu_scroll_view()->innerContainer()->removeAllChildren();
        engine::ui::ImageView* cell = AddCell(1, cellAt);
        HideSparkles();
        audio_->clearRecords();
        Choose(c.item, 1);
        EXPECT_EQ(Holders(), 1);
        ASSERT_NE(Holder(), nullptr);
        EXPECT_EQ(Holder()->getLocalZOrder(), KVGameMenu::kFlightHolderZ);
        engine::ui::Widget* img = TargetImg(c.item);
        ASSERT_NE(img, nullptr);
        const Vec2 start = Anchor(cell) - Vec2(0, 100);
        const float w = img->getContentSize().width * img->getScaleX();
        Vec2 end = Anchor(img) - Vec2(0, 100);
        end.x += c.rightShare * w;
        if (c.flies) {
            engine::Node* copy = Copy();
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(Near(copy->getPosition(), start));
            EXPECT_EQ(copy->getOpacity(), 255);
            h().advance(0.25f);
            EXPECT_FALSE(Near(Copy()->getPosition(), start));
            EXPECT_FALSE(Near(Copy()->getPosition(), end));
            EXPECT_FALSE(Item(c.item).item_info()->is_used());
            h().advance(0.2f);
            // Fading to 100 with the move (the fade-out starts only at the arrival).
            EXPECT_GT(Copy()->getOpacity(), 100);
            EXPECT_LT(Copy()->getOpacity(), 130);
            h().advance(0.06f);
            EXPECT_TRUE(Near(Copy()->getPosition(), end));
        } else {
            EXPECT_EQ(Holder()->childrenCount(), 0u);
        }
        // Completed: star, dressed with the variant, sparkles and sound.
        EXPECT_TRUE(Item(c.item).item_info()->is_used());
        EXPECT_EQ(Touched(), kGameItemNone);
        EXPECT_TRUE(Item(c.item).IsDress());
        EXPECT_TRUE(Menu()->sparkle_armature_1()->isVisible());
        EXPECT_EQ(Menu()->sparkle_armature_2()->isVisible(), c.sparkles == 2);
        const std::vector<int> played = Played();
        EXPECT_EQ(std::count(played.begin(), played.end(), kAudioSubItemApplied), 1);
        EXPECT_EQ(Unlocked(), c.unlockAfter == 0);
        h().advance(c.unlockAfter + 0.05f);
        EXPECT_TRUE(Unlocked());
        if (c.flies) {
            h().advance(0.2f);
            EXPECT_EQ(Copy()->getOpacity(), 0);  // faded out; the holder stays
        }
        Item(c.item).item_info()->set_is_used(false);
    }
}

// The sparkle points: p from the image's centre, moved by target.
TEST_F(DirectTriggerTest, SparklePoints) {
    struct Case {
        int item;
        Vec2 shift;        // added to the centre - (0, 100)
        float shareOfW;    // times the scaled width, added to x
        bool second;
    };
    const Case cases[] = {
        {kBrush, Vec2(-40, 220), 0, false},
        {kEyes, Vec2(10, 0), -0.4f, true},
        {kClothes, Vec2(0, 100), 0, false},
        {kHeadwear, Vec2(0, 0), 0, false},
        {kEarrings, Vec2(10, 0), -0.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Menu()->submenu_scroll_view()->innerContainer()->removeAllChildren();
        AddCell(0, Vec2(300, 300));
        Menu()->set_current_item(&Item(c.item));
        Item(c.item).set_current_trigger_monster_type(
            static_cast<EGameMonsterType>(Record(c.item)->target_cls_id(Record(c.item)->target_size() - 1) - 1));
        engine::ui::Widget* img = TargetImg(c.item);
        ASSERT_NE(img, nullptr);
        const float w = img->getContentSize().width * img->getScaleX();  // before the squash
        Choose(c.item, 0);
        h().advance(0.6f);
        const Vec2 p = Anchor(img) - Vec2(0, 100) + c.shift + Vec2(c.shareOfW * w, 0);
        EXPECT_TRUE(Near(Menu()->sparkle_armature_1()->getPosition(), p));
        if (c.second) {
            EXPECT_TRUE(Near(Menu()->sparkle_armature_2()->getPosition(), Vec2(p.x + 0.8f * w, p.y)));
        }
    }
}

// A re-skin (row 62) does not fly: the item named spins, the menu unlocks 0.5 s later.
TEST_F(DirectTriggerTest, ReskinSpinsTheNamedItemAndUnlocksAfterTheSpin) {
    AddCell(2, Vec2(300, 300));
    HideSparkles();
    Choose(kLiner, 2);
    EXPECT_EQ(Holder()->childrenCount(), 0u);
    EXPECT_TRUE(Item(kLiner).item_info()->is_used());
    EXPECT_FALSE(Unlocked());
    engine::ui::Widget* other = Picture(kLiner + 1);
    const engine::Size s = other->getContentSize();
    const Vec2 p = Anchor(other) + Vec2(0, -100) + Vec2(-s.width / 2, s.height / 2) + Vec2(20, -20);
    EXPECT_TRUE(Near(Menu()->sparkle_armature_1()->getPosition(), p));
    EXPECT_FALSE(Menu()->sparkle_armature_2()->isVisible());
    h().advance(0.25f);
    EXPECT_NE(other->getRotation3D().y, 0);
    h().advance(0.3f);
    EXPECT_TRUE(Unlocked());
    EXPECT_EQ(other->getRotation3D().y, 0);
}

// The holder of a flight stays with its faded copy until the next variant removes it.
TEST_F(DirectTriggerTest, TheHolderGoesAtTheNextFlight) {
    AddCell(1, Vec2(300, 300));
    Choose(kClothes, 1);
    h().advance(1.0f);
    engine::Node* first = Holder();
    ASSERT_NE(first, nullptr);
    Choose(kClothes, 1);
    EXPECT_EQ(Holders(), 1);
    EXPECT_NE(Holder(), first);
}

// With no item in use the completion only releases the lock and re-checks the step.
TEST_F(DirectTriggerTest, CompletionWithoutItemDressesNothing) {
    PutInState(kSteamer, kItemStateControl, kMonsterNone);
    Send(kItemEventClickDirectTrigger);
    Menu()->set_current_item(nullptr);  // the back arrow forgot it
    Frame()->root()->setVisible(false);
    h().advance(0.6f);
    EXPECT_EQ(Touched(), kGameItemNone);
    EXPECT_TRUE(Frame()->root()->isVisible());
    EXPECT_FALSE(Item(kSteamer).item_info()->is_used());
}
