/*
 * Checks what the play menu puts on the screen: which picture belongs to which item type, which
 * panels and page dots a room shows, and how a panel returns after a broken fade. Rooms are
 * entered and left through the game machine, and the results are read straight from the widgets.
 * The item table has to stay in place across rooms and resets, so its address is compared as well
 * as its size. A type outside the table yields a spare item, which must accept calls with no
 * picture or data behind it.
 */
#include "PlayMenuTestSupport.h"

namespace {

class ScreenTest : public PlayMenuTest {};

// Parent and picture name of each item in layout 7, as the layout file holds them.
std::string ParentPath(const engine::Node* picture) {
    std::string path;
    // Walks upwards and puts each name in front of the path. It stops at the node that has no
    // parent, so the root's name is left out, and so is the picture's own.
    for (const engine::Node* n = picture->getParent(); n && n->getParent(); n = n->getParent())
        path = n->getName() + (path.empty() ? "" : "/" + path);
    return path;
}

TEST_F(ScreenTest, EveryPictureCarriesItsTypeAsTagAndTheItemsNeverMove) {
    KVGameMenu* menu = Menu();
    ASSERT_EQ(menu->items().size(), static_cast<std::size_t>(kGameItemCount));
    // A table rebuilt or reallocated later would show as a changed address here, and pointers such
    // as the menu's current item would then dangle.
    const GameItemWidget* first = &menu->items()[0];
    for (int t = 0; t < kGameItemCount; ++t) {
        ASSERT_NE(Picture(t), nullptr) << t;
        EXPECT_EQ(Picture(t)->getTag(), t) << t;
        EXPECT_EQ(Item(t).item_type(), t) << t;
    }
    // One of these names is the beginning of the other, so a lookup by partial name could mix them
    // up.
    EXPECT_EQ(Picture(kGameItemYanxianColor)->getName(), "Image_yanxian_color");
    EXPECT_EQ(Picture(kGameItemYanxian)->getName(), "Image_yanxian");
    // The names that repeat are found in their own panels.
    EXPECT_EQ(ParentPath(Picture(kGameItemToushi)), "Panel_menu/Panel_menu/Panel_makeover_items");
    EXPECT_EQ(ParentPath(Picture(kGameItemDressupToushi)), "Panel_menu/Panel_dressup");
    EXPECT_EQ(ParentPath(Picture(kGameItemDressupErhuan)), "Panel_menu/Panel_dressup");
    EXPECT_EQ(ParentPath(Picture(kGameItemClear2)), "Panel_menu");

    EnterRoom(kGameStateSpa);
    GameFsm()->GoState(kStateIdRoot, kGameStateReset);
    h().step(3);
    EXPECT_EQ(&menu->items()[0], first);
    EXPECT_EQ(menu->items().size(), static_cast<std::size_t>(kGameItemCount));
}

TEST_F(ScreenTest, AfterTheFirstTickNothingOfTheMenuIsShown) {
    h().step();  // the machine's first tick enters state 0
    KVGameMenu* menu = Menu();
    EXPECT_EQ(GameFsm()->current_state_id(), kGameStateReset);
    EXPECT_EQ(menu->dot_panel()->childrenCount(), 0u);
    // The casts give the panels one common pointer type, which the braced list needs.
    for (engine::Node* panel : {static_cast<engine::Node*>(menu->menu_panel()), static_cast<engine::Node*>(menu->menu_items_panel()),
                                static_cast<engine::Node*>(menu->spa_items_panel()),
                                static_cast<engine::Node*>(menu->makeover_items_panel()),
                                static_cast<engine::Node*>(menu->dressup_panel()), static_cast<engine::Node*>(menu->submenu_panel())}) {
        EXPECT_FALSE(panel->isVisible()) << panel->getName();
        // Hidden panels must stay opaque, or a later show that only sets visibility would bring
        // them up dim.
        EXPECT_EQ(panel->getOpacity(), 255) << panel->getName();
    }
    for (int t = kGameItemClear1; t <= kGameItemClear4; ++t) EXPECT_FALSE(Picture(t)->isVisible()) << t;
    EXPECT_FLOAT_EQ(menu->spa_items_panel()->getPositionX(), 0);
    EXPECT_FLOAT_EQ(menu->makeover_items_panel()->getPositionX(), 0);
    EXPECT_FALSE(h().logs().contains("KVGameMenu function"));
}

TEST_F(ScreenTest, EachRoomShowsItsOwnPanelAndItsDots) {
    struct Case {
        int state;
        std::size_t dots;
        bool spa, makeover, dressup, inner;
    };
    for (const Case& c : {Case{kGameStateSpa, 9, true, false, false, true}, Case{kGameStateMakeover, 8, false, true, false, true},
                          Case{kGameStateDressup, 0, false, false, true, false}}) {
        EnterRoom(c.state);
        KVGameMenu* menu = Menu();
        SCOPED_TRACE(c.state);
        EXPECT_TRUE(menu->menu_panel()->isVisible());
        EXPECT_EQ(menu->menu_items_panel()->isVisible(), c.inner);
        EXPECT_EQ(menu->spa_items_panel()->isVisible(), c.spa);
        EXPECT_EQ(menu->makeover_items_panel()->isVisible(), c.makeover);
        EXPECT_EQ(menu->dressup_panel()->isVisible(), c.dressup);
        EXPECT_EQ(menu->dot_panel()->childrenCount(), c.dots);
        if (c.dots) EXPECT_EQ(SelectedDot(), 0);
        // Dots 20 apart, centred on x 320.
        if (c.dots) {
            // Neighbouring centres lie a dot's width plus 20 apart, so 20 is the gap between
            // edges. With a width of 10, for example, nine dots would run from 200 to 440, whose
            // middle is 320.
            const float w = menu->dot_template()->getContentSize().width;
            const float first = menu->dot_panel()->getChildByTag(0)->getPositionX();
            const float last = menu->dot_panel()->getChildByTag(static_cast<int>(c.dots) - 1)->getPositionX();
            EXPECT_NEAR((first + last) / 2, 320.0f, 1e-3);
            EXPECT_NEAR(menu->dot_panel()->getChildByTag(1)->getPositionX() - first, w + 20, 1e-3);
        }
        // Going back to the reset state, with time to settle, gives each case the same start.
        GameFsm()->GoState(kStateIdRoot, kGameStateReset);
        h().advance(0.5f);
    }
}

TEST_F(ScreenTest, AHideAfterAnInterruptedFadeLeavesThePanelOpaqueForTheNextShow) {
    EnterRoom(kGameStateSpa);
    KVGameMenu* menu = Menu();
    // After 0.1 s the opacity lies below 255, and stopping the actions also drops anything the
    // fade would have done at its end. Restoring 255 is thus left to HideSpaItems.
    menu->FadeOutSpaMenu();
    h().advance(0.1f);
    EXPECT_LT(menu->spa_items_panel()->getOpacity(), 255);
    menu->spa_items_panel()->stopAllActions();  // the fade is cut short
    menu->HideSpaItems();
    EXPECT_FALSE(menu->spa_items_panel()->isVisible());
    EXPECT_EQ(menu->spa_items_panel()->getOpacity(), 255);
    menu->ShowSpaItems();
    h().step();
    EXPECT_EQ(menu->spa_items_panel()->getOpacity(), 255);
}

TEST_F(ScreenTest, ItemOutsideTheTableIsASpareThatDoesNothing) {
    for (int t : {-2, -1, 63, 1000}) {
        // Cleared for each type, so a message logged for an earlier one cannot satisfy the check.
        h().logs().clear();
        GameItemWidget& spare = Menu()->item(static_cast<EGameItemType>(t));
        EXPECT_EQ(spare.item_ui(), nullptr) << t;
        EXPECT_EQ(spare.item_info(), nullptr) << t;
        EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVPlay/KVGameMenu function:item")) << t;
        // These calls have no result to compare; the test passes if they cope with the null
        // picture and the null item data.
        spare.GoInitialPos();
        spare.set_visible(true);
        spare.ResetItemFulfil();
    }
    // A type below the range and one above it give the same object, so anything written to the
    // spare is seen by both.
    EXPECT_EQ(&Menu()->item(static_cast<EGameItemType>(-1)), &Menu()->item(static_cast<EGameItemType>(63)));
}

}  // namespace
