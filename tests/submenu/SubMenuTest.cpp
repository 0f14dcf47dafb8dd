/*
 * Checks the play scene's submenu list: where its cells stand, which ones show a lock, what a
 * touch on a cell sets off and how shutting the list leaves the item's picture. Open() puts the
 * menu in the state that releasing an item would, and Cells() reads the built cells back from the
 * scroll view. A choice leaves the menu as a direct-trigger event on the item state machine, where
 * tests register a receiver. Such a receiver must be unregistered before it is destroyed.
 */
#include <vector>

#include "../common/PlaySceneFixture.h"
#include "KVData/KVItemInfo.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVUnlockInfo.h"
#include "KVData/KVUnlockList.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVSceneManager.h"
#include "Minigames/MiniGTools.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

namespace {

// Records the events the item machine receives.
class EventRecorder : public engine::Ref {
public:
    void OnEvent(int id) { events.push_back(id); }
    // Tests compare the whole list, so a trigger sent twice fails as surely as one that is
    // missing.
    std::vector<int> events;
};

class SubMenuTest : public PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so without this
        // check the lines below would run on a half-built scene.
        if (HasFatalFailure()) return;
        // The test bodies use these objects without checking them; a fatal failure here keeps the
        // body from running.
        ASSERT_NE(menu(), nullptr);
        ASSERT_NE(menu()->submenu_scroll_view(), nullptr);
        ASSERT_NE(menu()->submenu_template(), nullptr);
    }
    void TearDown() override {
        // recorder_ dies with the fixture, so its registration goes first. TearDown() also runs
        // after a failed SetUp(), when there may be no item machine yet.
        if (Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->item_fsm()) fsm->state_info().ClearEventInfos();
        PlaySceneTest::TearDown();
    }
    // Opens the list of an item as its release would.
    void Open(EGameItemType type, bool defaultDress) {
        GameItemWidget& it = menu()->item(type);
        ASSERT_NE(it.item_info(), nullptr);
        // This flag decides whether the list starts with a "none" cell, so it has to be set before
        // OnSelectItem() builds the cells.
        it.item_info()->set_is_default_dress(defaultDress);
        menu()->set_touched_item_type(type);
        menu()->set_current_item(&it);
        menu()->OnSelectItem(type);
    }
    // Gives the cells in the container's child order and skips children of other types. The
    // container owns them, so fetch them again after each rebuild.
    std::vector<engine::ui::ImageView*> Cells() {
        std::vector<engine::ui::ImageView*> out;
        for (engine::Node* n : menu()->submenu_scroll_view()->innerContainer()->children()) {
            if (auto* cell = dynamic_cast<engine::ui::ImageView*>(n)) out.push_back(cell);
        }
        return out;
    }
    // A cell without an Image_lock child counts as unlocked, just like one whose mark is hidden.
    static bool LockShown(engine::Node* cell) {
        engine::Node* lock = cell->getChildByName("Image_lock");
        return lock && lock->isVisible();
    }
    void RecordItemEvents() {
        KVRuntimeInfo::SharedRuntimeInfo()->item_fsm()->state_info().AddEventInfo(kItemEventClickDirectTrigger,
                                                                                   &recorder_, &EventRecorder::OnEvent);
    }
    EventRecorder recorder_;
};

// Cells are h + 20 apart. With h = 100, twenty cells need 20 * 120 + 20 = 2420 points; the first
// centre is at 2420 - 70 = 2350 and the last at 2350 - 19 * 120 = 70, which is 20 + h / 2.
TEST_F(SubMenuTest, CellsStackFromTheTopWithTwentyPointGaps) {
    const float h = menu()->submenu_template()->getContentSize().height;
    const float viewH = menu()->submenu_scroll_view()->getContentSize().height;
    struct Row {
        const char* name;
        int variants;
        bool defaultDress;
        std::vector<int> tags;
    } rows[] = {
        {"two variants with a default", 2, true, {0, 1}},
        {"two variants without a default: the none cell first", 2, false, {-1, 0, 1}},
        {"twenty variants", 20, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameItemWidget& it = menu()->item(kGameItemErhuan);
        it.item_info()->set_is_default_dress(row.defaultDress);
        menu()->set_touched_item_type(kGameItemErhuan);
        // Takes up to 12 of the item's own icons and repeats the last one to fill the row: twenty
        // variants are 12 icons and 8 copies. The item must have at least as many icons as are
        // taken.
        std::vector<int> ids(it.static_item()->icon_res_ids().begin(),
                             it.static_item()->icon_res_ids().begin() + std::min<std::size_t>(row.variants, 12));
        while (static_cast<int>(ids.size()) < row.variants) ids.push_back(ids.back());
        menu()->RefreshSubMenu(ids);
        const std::vector<engine::ui::ImageView*> cells = Cells();
        const int n = row.variants + (row.defaultDress ? 0 : 1);
        ASSERT_EQ(static_cast<int>(cells.size()), n);
        // The twenty-variant row gives no tags because it is there for the scrolling geometry.
        if (!row.tags.empty()) {
            std::vector<int> tags;
            for (auto* c : cells) tags.push_back(c->getTag());
            EXPECT_EQ(tags, row.tags);
        }
        const float inner = menu()->submenu_scroll_view()->innerContainerSize().height;
        // A list that fits is placed from the top of the view. A longer one makes the inner
        // container grow, and its cells are placed from that container's edges.
        if (n * (h + 20) + 20 <= viewH) {
            EXPECT_FLOAT_EQ(cells[0]->getPositionY(), viewH - (h + 20));
            EXPECT_FLOAT_EQ(inner, viewH);  // never smaller than the view
        } else {
            EXPECT_FLOAT_EQ(inner, n * (h + 20) + 20);
            EXPECT_FLOAT_EQ(inner - cells.front()->getPositionY(), 20 + h / 2);
            EXPECT_FLOAT_EQ(cells.back()->getPositionY(), 20 + h / 2);
        }
        for (std::size_t i = 1; i < cells.size(); ++i) {
            EXPECT_FLOAT_EQ(cells[i - 1]->getPositionY() - cells[i]->getPositionY(), h + 20);
        }
        EXPECT_FALSE(menu()->submenu_template()->isVisible());
        if (!row.defaultDress) EXPECT_FALSE(LockShown(cells[0]));  // the none cell never shows a lock
    }
}

TEST_F(SubMenuTest, LockMarksOnlyOnLockedIconsOfAnItemUnderUnlocking) {
    GameItemWidget& it = menu()->item(kGameItemErhuan);
    KVUnlockList* unlocks = KVUserInfo::SharedUserInfo()->GetUnlockList();
    const std::vector<int>& ids = it.static_item()->icon_res_ids();
    std::vector<bool> locked;
    for (int id : ids) {
        StaticRes* res = KVStaticResTbl::SharedStaticResTbl()->static_icon_res(id);
        ASSERT_NE(res, nullptr);
        locked.push_back(unlocks->unlock_info(res->id())->IsLock());
    }
    // With no locked icon the loop below would compare false with false and pass without testing
    // anything.
    ASSERT_NE(std::count(locked.begin(), locked.end(), true), 0) << "the pack locks some of this item's icons";

    for (bool underUnlocking : {true, false}) {
        SCOPED_TRACE(underUnlocking);
        it.item_info()->set_is_lock(underUnlocking);
        Open(kGameItemErhuan, true);
        const auto cells = Cells();
        // With a default dress there is no "none" cell, so cell k belongs to icon k and can be
        // compared with locked[k].
        ASSERT_EQ(cells.size(), ids.size());
        for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(LockShown(cells[k]), underUnlocking && locked[k]) << k;
    }
}

TEST_F(SubMenuTest, OnlyAnEndedTouchChoosesAFreeCellLocksTheMenuAndSendsTheDirectTrigger) {
    RecordItemEvents();
    // Not under unlocking, the item treats each of its icons as free, whatever the unlock list
    // says.
    menu()->item(kGameItemErhuan).item_info()->set_is_lock(false);
    Open(kGameItemErhuan, true);
    engine::ui::ImageView* cell = Cells().at(2);
    const int before = menu()->current_sub_item();
    // Both phases must leave the choice and the event list untouched, so they run before the one
    // that chooses.
    menu()->submenuItemTouchCallback(cell, engine::ui::TouchPhase::Cancelled);
    menu()->submenuItemTouchCallback(cell, engine::ui::TouchPhase::Began);
    EXPECT_EQ(menu()->current_sub_item(), before);
    EXPECT_TRUE(recorder_.events.empty());
    menu()->submenuItemTouchCallback(cell, engine::ui::TouchPhase::Ended);
    EXPECT_EQ(menu()->current_sub_item(), 2);
    EXPECT_FALSE(menu()->menu_panel()->isEnabled());
    EXPECT_FALSE(menu()->submenu_panel()->isEnabled());
    EXPECT_EQ(recorder_.events, std::vector<int>{kItemEventClickDirectTrigger});
    EXPECT_EQ(menu()->GetCurSubItem(2), cell);
    EXPECT_EQ(menu()->GetCurSubItem(99), nullptr);
}

TEST_F(SubMenuTest, AFlag62NoneCellLocksBeforeItsTriggerSoTheTriggerCanUnlock) {
    // Eyeliner colours change an item's skin; without a default the list starts with "none".
    GameItemWidget& it = menu()->item(kGameItemYanxianColor);
    // The case depends on an item with this event, so a change in the data should fail here and
    // not further down.
    ASSERT_TRUE(it.HasEvent(kItemEventChangeItem));
    struct Unlocker : engine::Ref {
        KVGameMenu* menu = nullptr;
        bool lockedAtTrigger = false;
        void OnEvent(int) {
            // Reads the lock from inside the trigger. If the menu locked itself only after
            // sending, this would stay false and the late lock would undo the unlock below.
            lockedAtTrigger = !menu->menu_panel()->isEnabled();
            menu->UnlockMenu();  // as the direct trigger's end does
        }
    } unlocker;
    unlocker.menu = menu();
    KVRuntimeInfo::SharedRuntimeInfo()->item_fsm()->state_info().AddEventInfo(kItemEventClickDirectTrigger, &unlocker,
                                                                               &Unlocker::OnEvent);
    Open(kGameItemYanxianColor, false);
    engine::ui::ImageView* none = Cells().at(0);
    ASSERT_EQ(none->getTag(), -1);
    menu()->submenuItemTouchCallback(none, engine::ui::TouchPhase::Ended);
    EXPECT_TRUE(unlocker.lockedAtTrigger);
    EXPECT_TRUE(menu()->menu_panel()->isEnabled());
    // unlocker is a local of this test and is gone before TearDown() runs, so the clearing there
    // would come too late.
    KVRuntimeInfo::SharedRuntimeInfo()->item_fsm()->state_info().ClearEventInfos();  // before the recorder goes
}


TEST_F(SubMenuTest, ShuttingTheListStopsARockingItemUpright) {
    Open(kGameItemDress, true);
    menu()->ShowItemSubMenu();
    engine::ui::Widget* picture = menu()->item(kGameItemDress).item_ui();
    ASSERT_NE(picture, nullptr);
    h().advance(0.25f);
    ASSERT_NE(picture->getRotation(), 0.0f) << "the dress rocks while its list is open";
    menu()->FadeOutSubMenu();
    // Checked without advancing a frame, so the picture must be upright at once. The check a
    // second later shows that no leftover action turns it again.
    EXPECT_EQ(picture->getRotation(), 0.0f);
    h().advance(1.0f);
    EXPECT_EQ(picture->getRotation(), 0.0f);
    EXPECT_FALSE(menu()->submenu_panel()->isVisible());
}

}  // namespace
