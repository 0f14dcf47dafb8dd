/*
 * Binds the item menus of the play scene to their widgets and runs them: two sliding item strips,
 * the dress-up panel, a variant list and the page dots. InitUI must come first; it finds the
 * panels and pictures, builds one item object per picture in items_, and then registers on the
 * game and item machines. From then on touches act on current_item_, while touched_item_type_
 * serves as the lock that lets one item be held at a time. The fades show a panel first and hide
 * it in their callback. GameReset puts items, panels and dots back to their starting state.
 */
#include "KVScene/KVPlay/KVGameMenu.h"

#include "KVData/KVAniTbl.h"
#include "KVData/KVItemList.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVUiLookup.h"
#include "engine/actions/Action.h"
#include "engine/anim/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"

using engine::Node;
using engine::ui::CheckBox;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::TouchPhase;
using engine::ui::Widget;

namespace {

constexpr float kMenuFade = 0.2f;
// Width the layout was drawn at. It is the base for scaling the item strips, and stands in for the
// design width when that is not set, which makes the scale 1.
constexpr float kEditorWidth = 640.0f;
// Space between the edges of two neighbouring dots, so their centres lie one dot width plus this
// apart.
constexpr float kDotGap = 20.0f;
constexpr float kDotCentreX = 320.0f;

// Where layout 7 holds each item's picture, in item order.
enum EPictureParent { kInSpa, kInMakeover, kInOuterMenu, kInDressup };
// The parent is an enum and not a pointer because the panels are not known until InitUI finds
// them. It is needed beside the name, since Image_toushi, Image_xianglian and Image_erhuan each
// occur under two parents.
struct PicturePlace {
    EPictureParent parent;
    const char* name;
};
// The position in this table is the item's number, so the order must match EGameItemType. Entry 52
// is Image_toushi of the makeover strip and entry 59 the picture of the same name in the dress-up
// panel. An entry left out at the end would compile, as kInSpa with a null name.
const PicturePlace kPictures[kGameItemCount] = {
    {kInSpa, "Image_xiangbo"},          {kInSpa, "Image_huasa"},
    {kInSpa, "Image_jutou"},            {kInSpa, "Image_huasa2"},
    {kInSpa, "Image_fengtong"},         {kInSpa, "Image_toujin"},
    {kInSpa, "Image_ximiannai"},        {kInSpa, "Image_huasa3"},
    {kInSpa, "Image_mianmo"},           {kInSpa, "Image_huasa4"},
    {kInSpa, "Image_zhenglianji"},      {kInSpa, "Image_qudou"},
    {kInSpa, "Image_mianqian"},         {kInSpa, "Image_mianmo2"},
    {kInSpa, "Image_tiepian1"},         {kInSpa, "Image_tiepian2"},
    {kInSpa, "Image_huasa5"},           {kInSpa, "Image_yandai"},
    {kInSpa, "Image_xiumei"},           {kInSpa, "Image_fendi"},
    {kInSpa, "Image_bbshuang"},         {kInMakeover, "Image_shuzi"},
    {kInMakeover, "Image_yanjing"},     {kInMakeover, "Image_yanxian_color"},
    {kInMakeover, "Image_yanxian"},     {kInMakeover, "Image_yanying_color"},
    {kInMakeover, "Image_yanying"},     {kInMakeover, "Image_jiemaoshua_hei"},
    {kInMakeover, "Image_jiemaoshua_hong"}, {kInMakeover, "Image_jiemaoshua_fen"},
    {kInMakeover, "Image_jiemaoshua1"}, {kInMakeover, "Image_jiemaoshua2"},
    {kInMakeover, "Image_jiemaoshua3"}, {kInMakeover, "Image_saihong1"},
    {kInMakeover, "Image_saihong2"},    {kInMakeover, "Image_saihong3"},
    {kInMakeover, "Image_saihong4"},    {kInMakeover, "Image_saihong5"},
    {kInMakeover, "Image_saihong6"},    {kInMakeover, "Image_saihong7"},
    {kInMakeover, "Image_saihong8"},    {kInMakeover, "Image_kouhong1"},
    {kInMakeover, "Image_kouhong2"},    {kInMakeover, "Image_kouhong3"},
    {kInMakeover, "Image_kouhong4"},    {kInMakeover, "Image_kouhong5"},
    {kInMakeover, "Image_kouhong6"},    {kInMakeover, "Image_kouhong7"},
    {kInMakeover, "Image_kouhong8"},    {kInMakeover, "Image_erhuan"},
    {kInMakeover, "Image_xianglian"},   {kInMakeover, "Image_dress"},
    {kInMakeover, "Image_toushi"},      {kInOuterMenu, "Image_clear1"},
    {kInOuterMenu, "Image_clear2"},     {kInOuterMenu, "Image_clear3"},
    {kInOuterMenu, "Image_clear4"},     {kInDressup, "Image_yifu"},
    {kInDressup, "Image_xiezi"},        {kInDressup, "Image_toushi"},
    {kInDressup, "Image_xianglian"},    {kInDressup, "Image_erhuan"},
    {kInDressup, "Image_mojing"},
};

void SetShown(Node* n, bool on) {
    if (n) n->setVisible(on);
}

// Shown or hidden, at full opacity either way.
void SetShownOpaque(Node* n, bool on) {
    if (!n) return;
    n->setVisible(on);
    // Undoes whatever opacity a fade left behind, so a later plain setVisible(true) does not bring
    // up a see-through panel.
    n->setOpacity(255);
}

void SetWidth(Layout* panel, float width) {
    if (!panel) return;
    const engine::Size s = panel->getContentSize();
    panel->setContentSize(engine::Size(width, s.height));
}

}  // namespace

// Room for all items up front: the pushes in InitUI then cause no reallocation, and references
// handed out by item() stay valid.
KVGameMenu::KVGameMenu(ELayoutId id) : KVLayoutLogic(id) { items_.reserve(kGameItemCount); }

KVGameMenu::~KVGameMenu() {
    // The listener's callbacks hold a bare this, so it has to leave the dispatcher before the menu
    // is gone. The release pairs with the retain in InitUI and happens even when the director or
    // its dispatcher no longer exists.
    if (touch_listener_) {
        if (engine::Director* d = engine::Director::getInstance(); d && d->events()) d->events()->remove(touch_listener_);
        touch_listener_->release();
        touch_listener_ = nullptr;
    }
}

void KVGameMenu::InitUI(Layout* root) {
    KV_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !");
    root_ = root;
    initialize();
    const float designWidth = design_size_.width > 0 ? design_size_.width : kEditorWidth;

    if (root) root->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { layerTouchCallback(s, p); });

    menu_panel_ = KVChild<Widget>(root, "Panel_menu");
    KV_ASSERT(menu_panel_ != nullptr, "");
    // Two nested panels share this name. The outer one also holds the dress-up panel and the four
    // clear pictures; this inner one holds the background, the dots and the two item strips.
    menu_items_panel_ = KVChild<Layout>(menu_panel_, "Panel_menu");
    KV_ASSERT(menu_items_panel_ != nullptr, "");
    dot_template_ = KVChild<CheckBox>(menu_items_panel_, "CheckBox");
    KV_ASSERT(dot_template_ != nullptr, "");
    // Never shown itself: RefreshDots clones it for each page.
    SetShown(dot_template_, false);
    dot_panel_ = KVChild<Layout>(menu_items_panel_, "Panel_dot");
    KV_ASSERT(dot_panel_ != nullptr, "");
    FitResolution* fit = FitResolution::SharedFitResolution();
    menu_bg_ = KVChild<ImageView>(menu_items_panel_, "Image_bg");
    KV_ASSERT(menu_bg_ != nullptr, "");
    if (menu_bg_) fit->FitNodeResolutionScale(menu_bg_);
    spa_items_panel_ = KVChild<Layout>(menu_items_panel_, "Panel_spa_items");
    KV_ASSERT(spa_items_panel_ != nullptr, "");
    if (spa_items_panel_)
        spa_items_panel_->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { spaMenuTouchCallback(s, p); });
    makeover_items_panel_ = KVChild<Layout>(menu_items_panel_, "Panel_makeover_items");
    KV_ASSERT(makeover_items_panel_ != nullptr, "");
    if (makeover_items_panel_)
        makeover_items_panel_->addTouchEventListener(
            [this](engine::Ref* s, TouchPhase p) { makeoverMenuTouchCallback(s, p); });
    dressup_panel_ = KVChild<Layout>(menu_panel_, "Panel_dressup");
    KV_ASSERT(dressup_panel_ != nullptr, "");
    dressup_bg_ = KVChild<ImageView>(dressup_panel_, "Image_bg");
    KV_ASSERT(dressup_bg_ != nullptr, "");
    if (dressup_bg_) fit->FitNodeResolutionScale(dressup_bg_);

    // The pictures wait here until the items exist.
    Widget* pictures[kGameItemCount] = {};
    for (int i = 0; i < kGameItemCount; ++i) {
        Node* parent = nullptr;
        switch (kPictures[i].parent) {
            case kInSpa: parent = spa_items_panel_; break;
            case kInMakeover: parent = makeover_items_panel_; break;
            case kInOuterMenu: parent = menu_panel_; break;
            case kInDressup: parent = dressup_panel_; break;
        }
        // A picture that is not found stays null in its slot, so the later ones keep their item
        // numbers. The item is still made, and the loops that fit the picture or attach a touch
        // callback skip the null.
        pictures[i] = KVChild<Widget>(parent, kPictures[i].name);
        KV_ASSERT(pictures[i] != nullptr, "");
    }

    submenu_panel_ = KVChild<Widget>(root, "Panel_submenu");
    KV_ASSERT(submenu_panel_ != nullptr, "");
    submenu_scroll_view_ = KVChild<engine::ui::ScrollView>(submenu_panel_, "ScrollView");
    KV_ASSERT(submenu_scroll_view_ != nullptr, "");
    submenu_template_ = KVChild<ImageView>(submenu_panel_, "Image_template");
    KV_ASSERT(submenu_template_ != nullptr, "");

    // Stretches the strip in proportion to the screen so that one page still fills the design
    // width. A strip 1280 wide at a design width of 768 becomes 1280 / 640 * 768 = 1536, again two
    // pages. A missing strip gives 0, which SetWidth ignores.
    SetWidth(spa_items_panel_, (spa_items_panel_ ? spa_items_panel_->getContentSize().width : 0) / kEditorWidth * designWidth);
    SetWidth(makeover_items_panel_,
             (makeover_items_panel_ ? makeover_items_panel_->getContentSize().width : 0) / kEditorWidth * designWidth);

    if (menu_panel_) fit->FitNodeRelativeEditor(menu_panel_, FitResolution::kFitCenter, FitResolution::kFitBottom);
    if (submenu_panel_) fit->FitNodeRelativeEditor(submenu_panel_, FitResolution::kFitRight, FitResolution::kFitTop);
    // The clear pictures hang directly on the outer menu panel, outside both strips, so each is
    // fitted to the left edge by itself while the panel is fitted to the centre.
    for (int i = kGameItemClear1; i <= kGameItemClear4; ++i)
        if (pictures[i]) fit->FitNodeRelativeEditor(pictures[i], FitResolution::kFitLeft, FitResolution::kFitBottom);

    // Every item is in the vector before any is bound: the vector never moves afterwards.
    items_.clear();
    for (int i = 0; i < kGameItemCount; ++i) {
        GameItemWidget made;
        // Made without a picture because this local object dies at the end of the pass. The
        // picture is given to the copy in items_ in the next loop, once that copy has its final
        // address.
        made.Init(this, static_cast<EGameItemType>(i), nullptr, true);
        items_.push_back(made);
    }
    for (int i = 0; i < kGameItemCount; ++i) items_[static_cast<std::size_t>(i)].SetItemUi(this, pictures[i], true);
    for (int i = 0; i < kGameItemCount; ++i) {
        Widget* picture = pictures[i];
        if (!picture) continue;
        // All pictures share one callback, and the tag carries the item number on the sender it
        // receives.
        picture->setTag(i);
        picture->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { menuItemTouchCallback(s, p); });
    }

    sparkle_armature_1_ = AddAnimation(kAniSparkle, root, engine::Vec2(0, 0));
    KV_ASSERT(sparkle_armature_1_ != nullptr, "");
    sparkle_armature_2_ = AddAnimation(kAniSparkle, root, engine::Vec2(0, 0));
    KV_ASSERT(sparkle_armature_2_ != nullptr, "");

    // Touches beside the menus still reach the play area's hooks: the listener never swallows.
    Widget* touchPanel = KVChild<Widget>(root, "Panel_touch");
    KV_ASSERT(touchPanel != nullptr, "");
    engine::EventDispatcher* events = engine::Director::getInstance()->events();
    // The null check on touch_listener_ keeps a second InitUI from adding another listener, which
    // would report each touch twice.
    if (touchPanel && events && !touch_listener_) {
        touch_listener_ = engine::TouchListener::create();
        // create() returns an autoreleased object; this reference keeps the pointer good until the
        // destructor gives it back.
        touch_listener_->retain();
        touch_listener_->setSwallowTouches(false);
        touch_listener_->onBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBeginListener(t, e); };
        touch_listener_->onMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoveListener(t, e); };
        touch_listener_->onEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEndListener(t, e); };
        events->addWithSceneGraphPriority(touch_listener_, touchPanel);
    }

    // Registered last, so the panels and items are bound before any handler of this menu can run.
    regist_game_fsm();
    regist_item_fsm();
}

// Undoes a LockMenu that was still in force when the layout was last left.
void KVGameMenu::Open() { UnlockMenu(); }

// ---- what the widgets use ----

GameItemWidget& KVGameMenu::item(const EGameItemType& type) {
    // The size is checked as well as the range because items_ is empty until InitUI has run. A bad
    // type gets spare_item_, so callers always have an object to call, and what they change on it
    // reaches no item in the menu.
    const bool inside = type >= 0 && type < kGameItemCount && static_cast<std::size_t>(type) < items_.size();
    KV_ASSERT(inside, "");
    return inside ? items_[static_cast<std::size_t>(type)] : spare_item_;
}

void KVGameMenu::item_used_get_star() {
    if (current_item_ && current_item_->item_info()) current_item_->item_info()->use();
}

void KVGameMenu::item_touch_end_complete() {
    // The local copy keeps the whole release on one item, even if the event sent below leads to a
    // change of current_item_.
    GameItemWidget* it = current_item_;
    // Items that open a variant list or change into another item get neither the direct trigger
    // nor the release here. They still go through the progress check and give up the lock below.
    if (it && !it->HasEvent(kItemEventSubMenuGraphics) && !it->HasEvent(kItemEventChangeItem)) {
        if (it->HasEvent(kItemEventClickDirectTrigger)) SendItemEvent(kItemEventClickDirectTrigger);
        it->OnItemRelease(this);
    }
    CheckCurProgressIndex();
    // Cleared last: until then ItemBusy() reports true, so the menu counts as busy during the
    // trigger, the release and the progress check.
    touched_item_type_ = kGameItemNone;
}

void KVGameMenu::ResetItemTrigger(const EGameMonsterType& type) {
    // Goes through the items of all rooms, not just the strip on show, because more than one item
    // can aim at the same target.
    for (GameItemWidget& it : items_) it.ResetTriggerTarget(type);
}

void KVGameMenu::RemoveItemTrigger(const EGameMonsterType& type) {
    for (GameItemWidget& it : items_) it.RemoveTrigger(type);
}

// ---- shows, hides and fades ----

void KVGameMenu::ShowSpaMakeoverMenuBg() { SetShown(menu_items_panel_, true); }
// Takes the strips, the dots and their background away together. The dress-up panel and the clear
// pictures are not inside this panel and keep their own visibility.
void KVGameMenu::HideSpaMakeoverMenuBg() { SetShown(menu_items_panel_, false); }

void KVGameMenu::ShowSpaItems() {
    SetShownOpaque(spa_items_panel_, true);
    // The dots stay away while the strip fades in; FadeInSpaMenu brings them back through its
    // callback.
    HideDots();
}
// Also the callback of FadeOutSpaMenu, which is why it restores full opacity after the fade.
void KVGameMenu::HideSpaItems() {
    SetShownOpaque(spa_items_panel_, false);
    HideDots();
}
void KVGameMenu::ShowMakeoverItems() {
    SetShownOpaque(makeover_items_panel_, true);
    HideDots();
}
void KVGameMenu::HideMakeoverItems() {
    SetShownOpaque(makeover_items_panel_, false);
    HideDots();
}
void KVGameMenu::ShowDressupItems() { SetShownOpaque(dressup_panel_, true); }
void KVGameMenu::HideDressupItems() { SetShownOpaque(dressup_panel_, false); }
void KVGameMenu::ShowDots() { SetShown(dot_panel_, true); }
void KVGameMenu::HideDots() { SetShown(dot_panel_, false); }

void KVGameMenu::HideMakeoverClearItem() {
    // Hiding the makeover strip does not reach these four, since they are children of the outer
    // menu panel.
    for (int i = kGameItemClear1; i <= kGameItemClear4; ++i) item(static_cast<EGameItemType>(i)).set_visible(false);
}

void KVGameMenu::FadeInSpaMenu() {
    // The strip has to be visible before the fade, or nothing of it would be seen.
    ShowSpaItems();
    FadeInNode(spa_items_panel_, true, kMenuFade, &KVGameMenu::ShowDots, true);
}
// Hiding is left to the callback, as a strip hidden right away would vanish without a fade.
void KVGameMenu::FadeOutSpaMenu() { FadeOutNode(spa_items_panel_, kMenuFade, &KVGameMenu::HideSpaItems, true); }
void KVGameMenu::FadeInMakeoverMenu() {
    ShowMakeoverItems();
    FadeInNode(makeover_items_panel_, true, kMenuFade, &KVGameMenu::ShowDots, true);
}
void KVGameMenu::FadeOutMakeoverMenu() {
    FadeOutNode(makeover_items_panel_, kMenuFade, &KVGameMenu::HideMakeoverItems, true);
}
void KVGameMenu::FadeInDressupMenu() {
    ShowDressupItems();
    // No callback here: the dress-up panel has no pages and so no dots to bring back.
    FadeInNode(dressup_panel_, true, kMenuFade, nullptr, true);
}
void KVGameMenu::FadeOutDressupMenu() {
    FadeOutNode(dressup_panel_, kMenuFade, &KVGameMenu::HideDressupItems, true);
}

void KVGameMenu::ShowItemMenu() { SetShown(menu_panel_, true); }
// Opacity is restored on hiding and not in ShowItemMenu, so showing the menu leaves its current
// opacity alone. The variant list is a separate child of the root and is not hidden with it.
void KVGameMenu::HideItemMenu() { SetShownOpaque(menu_panel_, false); }

namespace {
// The items that rock while their variant list is open.
bool RocksWithSubMenu(EGameItemType t) {
    switch (t) {
        case kGameItemShuzi:
        case kGameItemYanjing:
        case kGameItemYanxianColor:
        case kGameItemYanyingColor:
        case kGameItemErhuan:
        case kGameItemXianglian:
        case kGameItemDress:
        case kGameItemToushi: return true;
        default: return false;
    }
}
}  // namespace

void KVGameMenu::ShowItemSubMenu() {
    SetShown(submenu_panel_, true);
    if (!current_item_ || !RocksWithSubMenu(current_item_->item_type())) return;
    if (Widget* w = current_item_->item_ui()) {
        // Stopping a rock halfway leaves the picture tilted, so it is set upright before a new one
        // starts. This ends any other action running on the picture as well.
        w->stopAllActions();
        w->setRotation(0);
        RockNode(w, 1.0f, true, 0.1f);
    }
}

void KVGameMenu::HideItemSubMenu() {
    SetShownOpaque(submenu_panel_, false);
    SetShown(submenu_template_, false);
}

void KVGameMenu::FadeInSubMenu() {
    ShowItemSubMenu();
    FadeInNode(submenu_panel_, true, kMenuFade, nullptr, true);
}

void KVGameMenu::FadeOutSubMenu() {
    // With the list already hidden there is nothing to fade, and the current item's running
    // actions must not be cut off.
    if (!submenu_panel_ || !submenu_panel_->isVisible()) return;
    FadeOutNode(submenu_panel_, kMenuFade, &KVGameMenu::HideItemSubMenu, true);
    // The rocking ends as the fade starts, not when it is over. This is done for whichever item is
    // current, including those that never rock.
    if (current_item_) {
        if (Widget* w = current_item_->item_ui()) {
            w->stopAllActions();
            w->setRotation(0);
        }
    }
}

void KVGameMenu::LockMenu() {
    // The menu and the variant list are separate branches of the root, so each is switched by
    // itself. The listener on Panel_touch belongs to neither and keeps reporting touches.
    if (menu_panel_) menu_panel_->setEnabled(false);
    if (submenu_panel_) submenu_panel_->setEnabled(false);
}

void KVGameMenu::UnlockMenu() {
    if (menu_panel_) menu_panel_->setEnabled(true);
    if (submenu_panel_) submenu_panel_->setEnabled(true);
}

void KVGameMenu::HandleDoneMenuLogic() {
    // The name of this function is passed on so that a failed lookup is reported under its caller.
    KVMenuFrame* frame = menu_frame(__func__);
    if (!frame) return;
    frame->NextBtnOff();
    frame->FadeOutDoneBtn();
}

ImageView* KVGameMenu::GetCurSubItem(int tag) {
    if (!submenu_scroll_view_) return nullptr;
    for (Node* child : submenu_scroll_view_->innerContainer()->children()) {
        KV_ASSERT(child != nullptr, "");
        // The first child with the tag ends the search; if it is not an ImageView the result is
        // null, even when a later child would match.
        if (child && child->getTag() == tag) return dynamic_cast<ImageView*>(child);
    }
    return nullptr;
}

// ---- dots and resets ----

void KVGameMenu::RefreshDots() {
    const int state = GameState();
    // In any other state, or with no game machine, the count is 0: the old dots are removed and
    // none are added.
    const int n = state == kGameStateSpa ? kSpaPageCount : state == kGameStateMakeover ? kMakeoverPageCount : 0;
    if (!dot_template_ || !dot_panel_) return;
    // A clone takes over the template's visibility, so the template is shown while it is copied
    // and hidden again at the end.
    dot_template_->setVisible(true);
    dot_panel_->removeAllChildren();
    const float w = dot_template_->getContentSize().width;
    // Centre of the first dot, chosen so that the whole row is centred on 320. With three dots 20
    // wide the row is 3 * 20 + 2 * 20 = 100, so x0 = 320 - 50 + 10 = 280 and the dots sit at 280,
    // 320 and 360.
    const float x0 = kDotCentreX - (n * w + (n - 1) * kDotGap) * 0.5f + w * 0.5f;
    for (int i = 0; i < n; ++i) {
        CheckBox* dot = dynamic_cast<CheckBox*>(dot_template_->clone());
        KV_ASSERT(dot != nullptr, "");
        if (!dot) continue;
        dot->setTag(i);
        dot_panel_->addChild(dot);
        dot->setSelected(i == 0);
        dot->setPositionX(x0 + i * (w + kDotGap));
    }
    dot_template_->setVisible(false);
}

void KVGameMenu::GameReset() {
    // A room left with an item held (its release went to a message box, or was ignored while
    // the item fired) must not carry the one-item lock into the next room. The current item
    // stays: a video reported late still unlocks its variant.
    touched_item_type_ = kGameItemNone;
    KVUserInfo::SharedUserInfo()->GetItemList()->Reset();
    for (GameItemWidget& it : items_) {
        it.InitTriggerTarget();
        it.GoInitialPos();
    }
    // Everything is hidden at once, without fades, and the item panels return to full opacity, so
    // the next room starts from a known state.
    HideItemMenu();
    HideSpaMakeoverMenuBg();
    HideItemSubMenu();
    HideSpaItems();
    HideMakeoverItems();
    HideDressupItems();
    HideMakeoverClearItem();
    RefreshDefaultItemChange();
    RefreshDefaultDress();
    ResetSpaItems();
    ResetMakeoverItems();
    ResetDressupItems();
}

void KVGameMenu::RefreshDefaultItemChange() {
    // The variant index is shared by all items, so it goes back to the first variant together with
    // their pictures.
    current_change_graphics_item_index_ = 0;
    for (GameItemWidget& it : items_) it.ChangeItemDefault();
}

void KVGameMenu::RefreshDefaultDress() {
    for (GameItemWidget& it : items_) it.DressupDefault();
}

void KVGameMenu::ResetSpaItems() {
    // Position 0 shows the first page, in step with the first dot, which RefreshDots marks as
    // selected.
    if (spa_items_panel_) spa_items_panel_->setPositionX(0);
    RefreshDots();
    // Relies on the spa items being numbered without gaps, here 0 to 20 with both ends included.
    for (int i = kGameItemXiangbo; i <= kGameItemBbshuang; ++i) {
        GameItemWidget& it = item(static_cast<EGameItemType>(i));
        it.ResetItemUsed();
        it.ResetItemFulfil();
    }
}

void KVGameMenu::ResetMakeoverItems() {
    if (makeover_items_panel_) makeover_items_panel_->setPositionX(0);
    RefreshDots();
    // Runs on past the strip's own items to the four clear pictures, so it covers 21 to 56.
    for (int i = kGameItemShuzi; i <= kGameItemClear4; ++i) {
        GameItemWidget& it = item(static_cast<EGameItemType>(i));
        it.ResetItemUsed();
        it.ResetItemFulfil();
    }
}

void KVGameMenu::ResetDressupItems() {
    // This panel does not slide, so there is no position or dot row to put back. Its pictures
    // alone also pass through SetSpriteShader.
    for (int i = kGameItemYifu; i <= kGameItemMojing; ++i) {
        GameItemWidget& it = item(static_cast<EGameItemType>(i));
        it.ResetItemUsed();
        if (it.item_ui()) SetSpriteShader(it.item_ui());
        it.ResetItemFulfil();
    }
}

// ---- shared helpers ----

void KVGameMenu::Later(float t, std::function<void(KVGameMenu*)> fn) {
    // Holds a reference until the delayed call has run or been dropped, so this cannot dangle
    // inside it. An object not owned through its reference count cannot be kept alive this way and
    // must outlive the delay by other means.
    engine::RefPtr<engine::Ref> keep;
    if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
    DelayTimeFunc(t, engine::Call::create([keep, this, fn = std::move(fn)] { fn(this); }));
}

int KVGameMenu::GameState() {
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    // With no machine the answer is -1, which callers treat as being in no state at all.
    return fsm ? fsm->current_state_id() : -1;
}

int KVGameMenu::ItemState() {
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->item_fsm();
    return fsm ? fsm->current_state_id() : -1;
}

KVMenuFrame* KVGameMenu::menu_frame(const char* caller) const {
    // Looked up on each call and not stored, because the other layout may not be built yet. The
    // result is null then, or when its logic is of another type, and callers must check it.
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutMenuFrame);
    KVMenuFrame* frame = layout ? layout->logic_cast<KVMenuFrame>() : nullptr;
    if (!frame) engine::assertFailed("", KV_SOURCE_PATH().c_str(), caller, __LINE__);
    return frame;
}

KVGameContent* KVGameMenu::game_content(const char* caller) const {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent);
    KVGameContent* content = layout ? layout->logic_cast<KVGameContent>() : nullptr;
    if (!content) engine::assertFailed("", KV_SOURCE_PATH().c_str(), caller, __LINE__);
    return content;
}

void KVGameMenu::SendItemEvent(int event_id) {
    // Without an item machine the event is dropped silently.
    if (Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->item_fsm()) fsm->HandleEvent(event_id);
}

bool KVGameMenu::CurrentItemHas(EGameItemFsmEventId id) const { return current_item_ && current_item_->HasEvent(id); }

bool KVGameMenu::ItemBusy() const {
    const int state = ItemState();
    // Busy while an item is held, or while the item machine is in a state other than control. With
    // nothing held, both control and a missing machine (-1) count as free.
    return touched_item_type_ != kGameItemNone || (state != -1 && state != kItemStateControl);
}

// ---- rewarded video ----

void KVGameMenu::CheckVideoInterrupted() {
    // Gives the video's result two seconds to arrive before the video is taken as interrupted.
    if (is_video_playing_) DelayTimeFunc(2.0f, this, &KVGameMenu::VideoInterruptedCheck);
}

void KVGameMenu::VideoInterruptedCheck() {
    // The result may have come in during the delay and cleared the flag, in which case there is
    // nothing to report.
    if (!is_video_playing_) return;
    // Cleared before the message, so a second check still waiting finds it false and the message
    // appears once.
    is_video_playing_ = false;
    ShowVideoInterrupted();
}
