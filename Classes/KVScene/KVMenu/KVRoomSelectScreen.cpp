/*
 * Turns two taps into a running play session: SelectRoom and SelectRole store their choice in
 * KVRuntimeInfo, and AfterCurtain later reads the room back to pick the state for the game's state
 * machine. InitUI must come first, since it finds the images, tags them and fills rooms_ and
 * roles_, which the other methods index by room mode and role number. Each choice runs as a chain
 * of delayed calls that starts from NodeCute and goes on through Later. SetTouchOff locks input
 * along the way, and busy_ carries the same lock to HandleBack. SetTouchOn ends the lock after 1.2
 * seconds or, following a heroine choice, on the next RefreshData.
 */
#include "KVScene/KVMenu/KVRoomSelectScreen.h"

#include "FSM/BaseState.h"
#include "FSM/Fsm.h"
#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVLoading/KVLoadingScreen.h"
#include "KVScene/KVMenu/KVPlayAreaCalls.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVUiLookup.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/anim/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

using engine::Vec2;
using engine::ui::TouchPhase;

namespace {

void SetShown(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}
void SetEnabled(engine::ui::Widget* w, bool on) {
    if (w) w->setEnabled(on);
}

// Gives a closure a counted reference to r, so the object outlives a pending action. An object
// that is not heap-owned yields an empty pointer, because its lifetime is not governed by the
// count.
engine::RefPtr<engine::Ref> Hold(engine::Ref* r) {
    return engine::RefPtr<engine::Ref>(r && r->isHeapOwned() ? r : nullptr);
}

// A null sender or one that is not a Node gives -1. That is outside 0 to 2, so SelectRoom and
// SelectRole then find no widget.
int TagOf(engine::Ref* sender) {
    engine::Node* n = dynamic_cast<engine::Node*>(sender);
    return n ? n->getTag() : -1;
}

}  // namespace

// The reference sits in the outer closure, next to fn, so the lambdas passed in can capture a
// plain this.
void KVRoomSelectScreen::Later(float t, Callback fn) {
    DelayTimeFunc(t, engine::Call::create([keep = Hold(this), fn = std::move(fn)] { fn(); }));
}

// Out-of-range indexes are clamped to the nearest place: -1 gives (460, 750) and 7 gives (460,
// 300).
Vec2 KVRoomSelectScreen::Place(int i) {
    static const Vec2 kPlaces[3] = {Vec2(460, 750), Vec2(180, 525), Vec2(460, 300)};
    return kPlaces[i < 0 ? 0 : (i > 2 ? 2 : i)];
}

void KVRoomSelectScreen::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !");
    root_ = root;
    btn_home_ = KVChild<engine::ui::Button>(root, "Button_home");
    KV_ASSERT(btn_home_ != nullptr, "");
    panel_room_ = KVChild<engine::ui::Layout>(root, "Panel_room");
    KV_ASSERT(panel_room_ != nullptr, "");
    engine::ui::ImageView* spa = KVChild<engine::ui::ImageView>(panel_room_, "Image_spa");
    KV_ASSERT(spa != nullptr, "");
    engine::ui::ImageView* dressup = KVChild<engine::ui::ImageView>(panel_room_, "Image_dressup");
    KV_ASSERT(dressup != nullptr, "");
    engine::ui::ImageView* makeover = KVChild<engine::ui::ImageView>(panel_room_, "Image_makeover");
    KV_ASSERT(makeover != nullptr, "");
    panel_role_ = KVChild<engine::ui::Layout>(root, "Panel_role");
    KV_ASSERT(panel_role_ != nullptr, "");
    engine::ui::ImageView* roles[3] = {};
    const char* role_names[3] = {"Image_role_1", "Image_role_2", "Image_role_3"};
    for (int i = 0; i < 3; ++i) {
        roles[i] = KVChild<engine::ui::ImageView>(panel_role_, role_names[i]);
        KV_ASSERT(roles[i] != nullptr, "");
    }

    if (btn_home_) {
        btn_home_->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { onHomePageBtnClick(s, p); });
    }
    // The tag carries the room mode from the image to the touch handler: a tap on dressup reaches
    // TagOf as kRoomModeDressup and goes on to SelectRoom with that value. A new room image needs
    // its tag here and its slot in rooms_ below.
    const std::pair<engine::ui::ImageView*, int> room_tags[] = {
        {spa, kRoomModeSpa}, {dressup, kRoomModeDressup}, {makeover, kRoomModeMakeover}};
    for (const auto& [image, tag] : room_tags) {
        if (!image) continue;
        image->setTag(tag);
        image->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { onRoomSelectBtnClick(s, p); });
    }
    for (int i = 0; i < 3; ++i) {
        if (!roles[i]) continue;
        // The role number is the tag and also the index into roles_, so "Image_role_1" stands for
        // role 0.
        roles[i]->setTag(i);
        roles[i]->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { onRoleSelectBtnClick(s, p); });
    }

    // Slots are chosen by mode constant, not by lookup order, because SelectRoom reads
    // rooms_[mode]. The constants must therefore stay within 0 to 2.
    rooms_[kRoomModeSpa].set_widget(spa, true);
    rooms_[kRoomModeMakeover].set_widget(makeover, true);
    rooms_[kRoomModeDressup].set_widget(dressup, true);
    for (int i = 0; i < 3; ++i) roles_[i].set_widget(roles[i], true);

    // The position given here does not matter for long: PlaySelect moves the armature onto the
    // chosen image before each play.
    ani_select_ = AddAnimation(kAniRoomSelect, root, Vec2(0, 0));
    KV_ASSERT(ani_select_ != nullptr, "");

    FitResolution* fit = FitResolution::SharedFitResolution();
    if (btn_home_) fit->FitNodeRelativeEditor(btn_home_, FitResolution::kFitLeft, FitResolution::kFitTop);
    for (engine::Node* panel : {static_cast<engine::Node*>(panel_room_), static_cast<engine::Node*>(panel_role_)}) {
        if (panel) fit->FitNodeRelativeEditor(panel, FitResolution::kFitCenter, FitResolution::kFitCenter);
    }
}

// Clears what an earlier visit left behind. Actions are stopped before the panels are shown or
// hidden, as a pending Hide from a fade-out would otherwise take the room panel away again.
// Opacity is reset because a finished fade-out leaves it at 0.
void KVRoomSelectScreen::RefreshData() {
    for (engine::Node* panel : {static_cast<engine::Node*>(panel_room_), static_cast<engine::Node*>(panel_role_)}) {
        if (!panel) continue;
        panel->stopAllActions();
        panel->setOpacity(255);
    }
    ShowRoomMode();
    HideRoleMode();
    // Also ends the lock that SelectRole leaves in place when it hands over to the loading screen.
    SetTouchOn();
}

// Handles music and image positions only; visibility, opacity and touch belong to RefreshData.
void KVRoomSelectScreen::Open() {
    KV::shareSound()->playMusic(kAudioMusicHome);
    RefreshLayoutForNative();
}

// Rooms and heroines share the three places because only one panel is meant to be seen at a time:
// rooms_[1] and roles_[1] both go to (180, 525). Position and scale are set before the floating
// starts, so that it begins from the resting place and not from wherever an earlier effect left
// the image.
void KVRoomSelectScreen::RefreshLayoutForNative() {
    for (KVWidget* holders : {rooms_, roles_}) {
        for (int i = 0; i < 3; ++i) {
            engine::ui::Widget* w = holders[i].widget();
            if (!w) continue;
            holders[i].set_initial_pos(Place(i));
            w->setPosition(Place(i));
            w->setScale(1.0f);
            NodeFlutter(w, Place(i), engine::Size(50, 50), true);
        }
    }
}

// ---- choices ----

void KVRoomSelectScreen::PlaySelect(engine::Node* chosen) {
    if (!ani_select_ || !chosen) return;
    // The image and the armature can have different parents, so the image's anchor point goes
    // through world space into the armature's parent space. Without a parent the world position is
    // used as it is.
    const Vec2 world = chosen->convertToWorldSpace(chosen->getAnchorPointInPoints());
    engine::Node* parent = ani_select_->getParent();
    ani_select_->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    PlayAnimation(ani_select_, kAniRest);
    PlayAnimation(ani_select_, kAniRoomSelect);
}

// With the present zero waits, the select effect starts once NodeCute calls back, the panels
// cross-fade 0.5 seconds later, and the full-screen ad is requested 0.2 seconds after that, when
// both fades have had their time. The mode is stored before the range check, so AfterCurtain must
// cope with a value that matches no room.
void KVRoomSelectScreen::SelectRoom(EUIRoomModeType mode) {
    KVRuntimeInfo::SharedRuntimeInfo()->set_current_room_mode(mode);
    KV::shareSound()->playSound(kAudioSelect, false);
    engine::ui::Widget* chosen = mode >= 0 && mode < 3 ? rooms_[mode].widget() : nullptr;
    const float wait = EffectRoom2Role(mode);
    // The callback holds its own reference because Later takes one only when it is called, and
    // until then nothing else in this chain keeps the screen alive.
    NodeCute(chosen,
             [this, keep = Hold(this), chosen, wait] {
                 Later(wait, [this, chosen, wait] {
                     PlaySelect(chosen);
                     Later(wait + 0.5f, [this] {
                         FadeOutRooms();
                         FadeInRoles();
                         Later(0.2f, [] { KVDataLevel::sharedInstance()->ShowOtherFullAD(); });
                     });
                 });
             },
             false, false);
    SetTouchOff();
    // Counted from the tap and not from the end of the chain, so longer effects do not extend it.
    Later(1.2f, [this] { SetTouchOn(); });
}

// Same opening as SelectRoom, but the chain leaves the screen: 0.5 seconds after the select effect
// starts, the loading screen is requested, and another 0.5 seconds later its ad is started with
// AfterCurtain as the continuation.
void KVRoomSelectScreen::SelectRole(EGameRoleType role) {
    KVRuntimeInfo::SharedRuntimeInfo()->set_current_role(role);
    KV::shareSound()->playSound(kAudioSelect, false);
    engine::ui::Widget* chosen = role >= 0 && role < 3 ? roles_[role].widget() : nullptr;
    const float wait = EffectRole2Play(role);
    NodeCute(chosen,
             [this, keep = Hold(this), chosen, wait] {
                 Later(wait, [this, chosen, wait] {
                     PlaySelect(chosen);
                     Later(wait + 0.5f, [this, chosen] {
                         SetEnabled(chosen, false);
                         // The play scene must show the new heroine from its first frame.
                         KVGameContent* content = kv_play_area::Content();
                         KV_ASSERT(content != nullptr, "");
                         // Must stay ahead of the scene change. A missing play area skips the
                         // refresh but does not stop the move to the loading screen.
                         if (content) kv_play_area::RefreshRole(content);
                         KVSceneManager::SharedSceneManager()->GoToLoadingScreen();
                         Later(0.5f, [this] {
                             KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutLoading);
                             KVLoadingScreen* loading = layout ? layout->logic_cast<KVLoadingScreen>() : nullptr;
                             KV_ASSERT(loading != nullptr, "");
                             if (loading) loading->ShowNativeAdLoading([this, keep = Hold(this)] { AfterCurtain(); });
                         });
                     });
                 });
             },
             false, false);
    SetTouchOff();  // until the next entry
}

// Maps the stored room mode to a state of the game's state machine; for example kRoomModeSpa leads
// to kGameStateSpa.
void KVRoomSelectScreen::AfterCurtain() {
    const int state = [] {
        switch (KVRuntimeInfo::SharedRuntimeInfo()->current_room_mode()) {
            case kRoomModeSpa: return static_cast<int>(kGameStateSpa);
            case kRoomModeMakeover: return static_cast<int>(kGameStateMakeover);
            case kRoomModeDressup: return static_cast<int>(kGameStateDressup);
        }
        return -1;
    }();
    // An unmapped mode leaves before the scene change, so the game scene is not entered without a
    // state to go to.
    if (state < 0) return;
    KVSceneManager::SharedSceneManager()->GoToGameScreen();
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    KV_ASSERT(fsm != nullptr, "");
    if (fsm) fsm->GoState(kStateIdRoot, state);
}

// Shared by the home button and the back key. Which way to step is decided inside the delayed
// call, from the panel as it is then.
void KVRoomSelectScreen::HandleBack() {
    if (busy_) return;  // the key is used up all the same
    KV::shareSound()->playSound(kAudioClick, false);
    const float wait = EffectRole2Room();
    NodeCute(btn_home_,
             [this, keep = Hold(this), wait] {
                 Later(wait, [this] {
                     // Visible alone is not enough: a room panel that is still fading counts as
                     // not showing, and the step then goes back to the rooms. Only a fully opaque
                     // one leads to the home page.
                     if (panel_room_ && panel_room_->isVisible() && panel_room_->getOpacity() == 255) {
                         KVSceneManager::SharedSceneManager()->GoToHomePageScreen();
                     } else {
                         FadeOutRoles();
                         FadeInRooms();
                     }
                 });
             },
             true, true);
    SetTouchOff();
    Later(1.2f, [this] { SetTouchOn(); });
}

void KVRoomSelectScreen::onHomePageBtnClick(engine::Ref*, TouchPhase phase) {
    if (phase == TouchPhase::Began) HandleBack();
}

void KVRoomSelectScreen::onRoomSelectBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase == TouchPhase::Began) SelectRoom(static_cast<EUIRoomModeType>(TagOf(sender)));
}

void KVRoomSelectScreen::onRoleSelectBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase == TouchPhase::Began) SelectRole(static_cast<EGameRoleType>(TagOf(sender)));
}

// Each wait is used twice in its choice chain, before the select effect and again on top of the
// 0.5 seconds after it. Returning 0.3 here would put the panel change 1.1 seconds after NodeCute's
// callback, while touch still comes back 1.2 seconds after the tap.
float KVRoomSelectScreen::EffectRoom2Role(EUIRoomModeType) { return 0.0f; }
float KVRoomSelectScreen::EffectRole2Room() { return 0.0f; }
float KVRoomSelectScreen::EffectRole2Play(EGameRoleType) { return 0.0f; }

// ---- panels ----

void KVRoomSelectScreen::ShowRoomMode() { SetShown(panel_room_, true); }
void KVRoomSelectScreen::HideRoomMode() { SetShown(panel_room_, false); }
void KVRoomSelectScreen::ShowRoleMode() { SetShown(panel_role_, true); }
void KVRoomSelectScreen::HideRoleMode() { SetShown(panel_role_, false); }
void KVRoomSelectScreen::FadeInRooms() { FadeInNode(panel_room_, false, 0.2f, nullptr, true); }
void KVRoomSelectScreen::FadeInRoles() { FadeInNode(panel_role_, false, 0.2f, nullptr, true); }

// Running actions are stopped first so that an unfinished fade-in does not work against this one.
// The closing Hide matters because HandleBack and IsShowingRoles test visibility, not just
// opacity.
void KVRoomSelectScreen::FadeOutRooms() {
    if (!panel_room_) return;
    panel_room_->stopAllActions();
    panel_room_->runAction(engine::Sequence::create({engine::FadeOut::create(0.2f), engine::Hide::create()}));
}

// Mirrors FadeOutRooms, and used by HandleBack as the rooms fade in.
void KVRoomSelectScreen::FadeOutRoles() {
    if (!panel_role_) return;
    panel_role_->stopAllActions();
    panel_role_->runAction(engine::Sequence::create({engine::FadeOut::create(0.2f), engine::Hide::create()}));
}

// Stays true during the fade-out of the heroines, until its Hide has run.
bool KVRoomSelectScreen::IsShowingRoles() const { return panel_role_ && panel_role_->isVisible(); }

// Switches the images of both panels, whichever is showing, so a panel that fades in later needs
// no enabling of its own.
void KVRoomSelectScreen::SetTouchOn() {
    busy_ = false;
    SetEnabled(btn_home_, true);
    for (KVWidget& r : roles_) SetEnabled(r.widget(), true);
    for (KVWidget& r : rooms_) SetEnabled(r.widget(), true);
}

// Disabling widgets stops touches only. The back key calls HandleBack directly, which is why busy_
// is set along with them.
void KVRoomSelectScreen::SetTouchOff() {
    busy_ = true;
    SetEnabled(btn_home_, false);
    for (KVWidget& r : roles_) SetEnabled(r.widget(), false);
    for (KVWidget& r : rooms_) SetEnabled(r.widget(), false);
}
