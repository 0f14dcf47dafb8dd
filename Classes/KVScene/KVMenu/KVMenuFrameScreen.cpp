/*
 * Runs the in-game menu: a fold-out button column, next, back and done buttons, a camera button
 * with photo scenes, and a gift box game. InitUI looks the widgets up, wires their listeners and
 * stores them in holders, so it has to run before the other methods can do anything useful. Touch
 * handlers disable the tapped widget, play an effect and continue in a delayed callback, which
 * later enables the widget again. Those delays go mostly through Later, which keeps the menu alive
 * while they wait. The current game state decides whether the photo buttons are usable.
 */
#include <algorithm>

#include "FSM/BaseState.h"
#include "FSM/Fsm.h"
#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticResTbl.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVBackground/KVGameBackground.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVMenu/KVPlayAreaCalls.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVSnapshot.h"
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
using engine::ui::Widget;

namespace {

constexpr const char* kStartOver = "Are you sure to start over? All changes will be lost.";

// Null is accepted here and in SetEnabled and Shown, so callers can pass a widget that InitUI
// failed to find without testing it first.
void SetShown(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}
void SetEnabled(Widget* w, bool on) {
    if (w) w->setEnabled(on);
}
bool Shown(const engine::Node* n) { return n && n->isVisible(); }

// Without a state machine the answer is kStateIdNone, so checks against the photograph or dress-up
// state come out false and their special handling is skipped.
int GameState() {
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    return fsm ? fsm->current_state_id() : kStateIdNone;
}

// A missing state machine asserts and the request is dropped; callers get no result that would
// tell them so.
void RequestGameState(int state) {
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    KV_ASSERT(fsm != nullptr, "");
    if (fsm) fsm->GoState(kStateIdRoot, state);
}

// Fades out over 0.2 s, then hides; with stop the running actions go first.
void FadeOutHide(engine::Node* n, bool stop) {
    // The fade leaves the opacity at 0 after hiding. Making such a node visible again is therefore
    // not enough to see it, which is why several of the show methods also set the opacity to 255.
    if (!n) return;
    if (stop) n->stopAllActions();
    n->runAction(engine::Sequence::create({engine::FadeOut::create(0.2f), engine::Hide::create()}));
}

// Gives the logic object of another screen, or null when that layout does not exist. Callers
// assert on the result and then still test it, so a missing screen skips the feature instead of
// crashing.
template <class T>
T* LogicOf(ELayoutId id) {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
    return layout ? layout->logic_cast<T>() : nullptr;
}

// Takes a counted reference just for heap-owned objects. For one living elsewhere, or for null,
// the result is an empty RefPtr, so its reference count is left alone and its owner alone decides
// its lifetime.
engine::RefPtr<engine::Ref> Hold(engine::Ref* r) {
    return engine::RefPtr<engine::Ref>(r && r->isHeapOwned() ? r : nullptr);
}

}  // namespace

// The captured reference keeps a heap-owned menu alive until the delayed call is dropped, so
// callbacks handed to Later may capture a bare this. Callbacks passed straight to NodeCute or
// NodeElasticDisAppear bypass this and have to carry their own Hold(this).
void KVMenuFrame::Later(float t, Callback fn) {
    DelayTimeFunc(t, engine::Call::create([keep = Hold(this), fn = std::move(fn)] { fn(); }));
}

// ---- building ----

void KVMenuFrame::InitUI(engine::ui::Layout* root) {
    if (!root) {
        KV_ASSERT(false, "KVGameBackground: ui::Layout* null !");
        return;
    }
    root_ = root;
    btns_panel_ = KVChild<engine::ui::Layout>(root, "Panel_menu_btns");
    KV_ASSERT(btns_panel_ != nullptr, "");

    // Indexed by Holder and starting out null. A widget that is not found asserts but stays null
    // here, and the wiring below skips it, so one missing button does not stop the rest.
    Widget* found[kHolderCount] = {};
    const char* panel_names[] = {"Button_menu",  "Button_close",  "Button_map",   "Button_sound_on",
                                 "Button_sound_off", "Button_camera", "Button_more"};
    // panel_names has to follow the Holder order up to kHolderMore, because the loop index serves
    // as both name index and holder slot.
    for (int i = 0; i <= kHolderMore; ++i) {
        found[i] = KVChild<Widget>(btns_panel_, panel_names[i]);
        KV_ASSERT(found[i] != nullptr, "");
    }
    Widget* reset = KVChild<Widget>(btns_panel_, "Button_reset");  // looked up, never used
    KV_ASSERT(reset != nullptr, "");
    found[kHolderScene] = KVChild<Widget>(btns_panel_, "Button_scene");
    KV_ASSERT(found[kHolderScene] != nullptr, "");
    found[kHolderGift] = KVChild<engine::ui::ImageView>(root, "Image_gift");
    KV_ASSERT(found[kHolderGift] != nullptr, "");
    found[kHolderDone] = KVChild<engine::ui::Button>(root, "Button_done");
    KV_ASSERT(found[kHolderDone] != nullptr, "");
    found[kHolderBack] = KVChild<engine::ui::ImageView>(root, "Image_arrow_left");
    KV_ASSERT(found[kHolderBack] != nullptr, "");
    found[kHolderNext] = KVChild<engine::ui::ImageView>(root, "Image_arrow_right");
    KV_ASSERT(found[kHolderNext] != nullptr, "");
    found[kHolderTakeCamera] = KVChild<Widget>(root, "Button_camera");
    KV_ASSERT(found[kHolderTakeCamera] != nullptr, "");
    gift_panel_ = KVChild<engine::ui::Layout>(root, "Panel_gift");
    KV_ASSERT(gift_panel_ != nullptr, "");

    // The gift box's widgets.
    engine::ui::ImageView* gift_bg = KVChild<engine::ui::ImageView>(gift_panel_, "ImageView_bg");
    KV_ASSERT(gift_bg != nullptr, "");
    gift_title_ = KVChild<engine::ui::ImageView>(gift_bg, "Image_title");
    KV_ASSERT(gift_title_ != nullptr, "");
    words_choose_ = KVChild<engine::ui::ImageView>(gift_title_, "Image_words_choose");
    KV_ASSERT(words_choose_ != nullptr, "");
    words_get_ = KVChild<engine::ui::ImageView>(gift_title_, "Image_words_get");
    KV_ASSERT(words_get_ != nullptr, "");
    words_empty_ = KVChild<engine::ui::ImageView>(gift_title_, "Image_words_empty");
    KV_ASSERT(words_empty_ != nullptr, "");
    const char* box_names[3] = {"Image_gift1", "Image_gift2", "Image_gift3"};
    engine::ui::ImageView* boxes[3] = {};
    for (int k = 0; k < 3; ++k) {
        boxes[k] = KVChild<engine::ui::ImageView>(gift_bg, box_names[k]);
        KV_ASSERT(boxes[k] != nullptr, "");
    }
    gift_skin_bg_ = KVChild<engine::ui::ImageView>(gift_bg, "Image_skin_bg");
    KV_ASSERT(gift_skin_bg_ != nullptr, "");
    engine::ui::ImageView* skin = KVChild<engine::ui::ImageView>(gift_bg, "Image_unlock_skin");
    KV_ASSERT(skin != nullptr, "");

    // Tags and listeners, in holder order.
    const int tags[] = {kMenuBtnMenu,  kMenuBtnClose, kMenuBtnHomePage, kMenuBtnSound, kMenuBtnSound,
                        kMenuBtnCamera, kMenuBtnMore, kMenuBtnScene,    kMenuBtnCamera};
    // The two sound buttons share one tag, and so do the two camera buttons. Either sound button
    // thus runs the same toggle, while DoMenuBtnAction tells the camera buttons apart by pointer.
    // A new holder inside this range needs an entry at the same position in tags.
    for (int i = 0; i <= kHolderTakeCamera; ++i) {
        if (!found[i]) continue;
        found[i]->setTag(tags[i]);
        found[i]->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { onMenuBtnClick(s, p); });
    }
    // The arrows, the gift spot and the gift boxes have handlers of their own and do not go
    // through onMenuBtnClick.
    if (found[kHolderBack]) {
        found[kHolderBack]->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { onBackBtnClick(s, p); });
    }
    if (found[kHolderNext]) {
        found[kHolderNext]->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { onNextBtnClick(s, p); });
    }
    if (found[kHolderGift]) {
        found[kHolderGift]->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { onGiftBtnClick(s, p); });
    }
    for (int k = 0; k < 3; ++k) {
        if (!boxes[k]) continue;
        // The tag is the box's index, 0 to 2, which onGiftBoxSelect reads back to tell the chosen
        // box from the others.
        boxes[k]->setTag(k);
        boxes[k]->addTouchEventListener([this](engine::Ref* s, TouchPhase p) { onGiftBoxSelect(s, p); });
    }
    const bool sound = KV::shareSound()->isSoundOn();
    SetShown(found[kHolderSoundOn], sound);
    SetShown(found[kHolderSoundOff], !sound);
    // This just builds the orbiting particle; the turning starts in HandleBtnEffect, once the
    // button is shown.
    if (found[kHolderScene]) AddBtnEffect(found[kHolderScene]);

    effect_armature_ = AddAnimation(kAniMenuFrame, root, Vec2(320, 480));
    KV_ASSERT(effect_armature_ != nullptr, "");
    if (gift_panel_ && gift_bg) {
        // The file gives the board as an offset from the panel's centre.
        const engine::Size half(gift_panel_->getContentSize().width / 2, gift_panel_->getContentSize().height / 2);
        // With a panel of 640 x 960 and a board at (0, -20), the half size is (320, 480) and the
        // board lands at (320, 460). The shift is added to the current position, so running it
        // twice would push the board away from the centre.
        gift_bg->setPosition(gift_bg->getPosition() + Vec2(half.width, half.height));
    }
    if (gift_bg) {
        const engine::Size s = gift_bg->getContentSize();
        gift_armature_ = AddAnimation(kAniGiftBox, gift_bg, Vec2(s.width / 2, s.height / 2));
        KV_ASSERT(gift_armature_ != nullptr, "");
    }

    FitResolution* fit = FitResolution::SharedFitResolution();
    // Skips null nodes, so widgets that were not found can be listed below without a test.
    auto place = [fit](engine::Node* n, FitResolution::FitType h, FitResolution::FitType v) {
        if (n) fit->FitNodeRelativeEditor(n, h, v);
    };
    place(btns_panel_, FitResolution::kFitLeft, FitResolution::kFitTop);
    place(found[kHolderBack], FitResolution::kFitLeft, FitResolution::kFitBottom);
    place(found[kHolderNext], FitResolution::kFitRight, FitResolution::kFitBottom);
    place(found[kHolderDone], FitResolution::kFitRight, FitResolution::kFitBottom);
    place(found[kHolderTakeCamera], FitResolution::kFitCenter, FitResolution::kFitBottom);
    place(effect_armature_, FitResolution::kFitCenter, FitResolution::kFitCenter);
    place(found[kHolderGift], FitResolution::kFitRight, FitResolution::kFitTop);
    place(gift_panel_, FitResolution::kFitCenter, FitResolution::kFitCenter);

    // The holders are filled last, after the fitting and the board's shift have moved the widgets,
    // because later moves, folds and resets are measured from the holders' initial_pos().
    for (int i = 0; i < kHolderCount; ++i) holders_[i].set_widget(found[i], true);
    gift_bg_.set_widget(gift_bg, true);
    for (int k = 0; k < 3; ++k) gift_boxes_[k].set_widget(boxes[k], true);
    gift_skin_.set_widget(skin, true);
}

engine::ui::ImageView* KVMenuFrame::gift() const { return holders_[kHolderGift].img_widget(); }

// Puts the menu into its folded starting state without animation. Outside the photograph state the
// camera and scene buttons are hidden; inside it their visibility is left as it was.
void KVMenuFrame::RefreshData() {
    const bool sound = KV::shareSound()->isSoundOn();
    SetShown(widget(kHolderSoundOn), sound);
    SetShown(widget(kHolderSoundOff), !sound);
    const bool photograph = GameState() == kGameStatePhotograph;
    if (!photograph) {
        HideTakeCameraBtn();
        HideMapBtn();
    }
    HideDoneBtn();
    HideNextBtn();
    HideBackBtn();
    ShowBtnsMenu();
    HideGift();

    // Folded at once.
    Widget* menu = widget(kHolderMenu);
    SetShown(menu, true);
    SetEnabled(menu, true);
    SetShown(widget(kHolderClose), false);
    // The stacked buttons take the menu button's present position, or its initial one if that
    // widget is missing.
    const Vec2 menu_pos = menu ? menu->getPosition() : holders_[kHolderMenu].initial_pos();
    for (Holder h : {kHolderHomePage, kHolderSoundOn, kHolderSoundOff, kHolderCamera}) {
        if (Widget* w = widget(h)) {
            w->setPosition(menu_pos);
            w->setOpacity(0);
        }
    }
    // These two stay in view while folded, so they move up into the slots the sound and camera
    // buttons leave free. MenuOpen sends them back to their own places.
    if (Widget* more = widget(kHolderMore)) {
        more->setPosition(holders_[kHolderSoundOn].initial_pos());
        more->setOpacity(255);
    }
    if (Widget* scene = widget(kHolderScene)) {
        scene->setPosition(holders_[kHolderCamera].initial_pos());
        scene->setOpacity(255);
    }
    // The folded buttons lie on "Button_menu": they must not take its taps.
    SetFoldedEnabled();
}

void KVMenuFrame::Open() {
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    // The gift spot is offered just while an icon ad is available; otherwise it is hidden.
    if (bridge->HasIconAD()) {
        ShowGiftBtn();
        if (Widget* spot = widget(kHolderGift)) {
            // The pulse repeats forever, so an earlier one has to be stopped first, or each
            // further call would add another. One round takes 3 s: 1.5 s up to 1.1 and 1.5 s down
            // to 0.9.
            spot->stopAllActions();
            spot->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::ScaleTo::create(1.5f, 1.1f), engine::ScaleTo::create(1.5f, 0.9f)})));
            SetBrightnessShader(spot);
        }
    } else {
        HideGiftBtn();
    }
    if (Widget* done = widget(kHolderDone)) {
        // Worked out from the initial position each time, so repeated calls do not add up: a
        // button at y 120 goes to 70 in the dress-up state and back to 120 in other states.
        Vec2 p = holders_[kHolderDone].initial_pos();
        if (GameState() == kGameStateDressup) p.y -= 50;
        done->setPosition(p);
    }
}

// ---- menu buttons ----

void KVMenuFrame::onMenuBtnClick(engine::Ref* sender, TouchPhase phase) {
    // Acts on release, unlike the arrows and gift boxes, which act as soon as the touch begins.
    if (phase != TouchPhase::Ended) return;
    Widget* w = dynamic_cast<Widget*>(sender);
    if (!w) return;
    // The tag is stored because the action runs later, in DoMenuBtnAction, which switches on this
    // member.
    clicked_tag_ = w->getTag();
    KV::shareSound()->playSound(kAudioClick, false);
    w->setEnabled(false);
    // Folding and unfolding move the whole column, so its buttons are blocked for the duration.
    // MenuOpenEnable or MenuCloseEnable later enables those that fit the new state.
    if (clicked_tag_ == kMenuBtnMenu || clicked_tag_ == kMenuBtnClose) {
        for (Holder h : {kHolderMenu, kHolderClose, kHolderHomePage, kHolderSoundOn, kHolderSoundOff, kHolderCamera,
                         kHolderScene}) {
            SetEnabled(widget(h), false);
        }
    }
    // This call does not go through Later, so the lambda carries its own reference to keep the
    // menu alive until the effect calls back.
    NodeCute(w, [this, keep = Hold(this), w] { DoMenuBtnAction(w); }, true, true);
}

void KVMenuFrame::DoMenuBtnAction(engine::Ref* sender) {
    Widget* w = dynamic_cast<Widget*>(sender);
    // Undoes the block set in onMenuBtnClick. It comes before the switch because an action may
    // disable the button again, as SceneAction does with the scene button.
    SetEnabled(w, true);
    switch (clicked_tag_) {
        case kMenuBtnMenu: MenuOpen(); break;
        case kMenuBtnClose: MenuClose(); break;
        case kMenuBtnHomePage: {
            KVMessageBoxScreen* box = LogicOf<KVMessageBoxScreen>(kLayoutMessageBox);
            KV_ASSERT(box != nullptr, "");
            if (!box) break;
            // Leaving happens in StartOverYes, after a yes; a no has no callback and changes
            // nothing here. The role's reaction below plays as the question appears, not after the
            // answer.
            box->ShowMsgWithYN(kStartOver, [this, keep = Hold(this)] { StartOverYes(); }, nullptr);
            KVRuntimeInfo::SharedRuntimeInfo()->PlayRoleStartOver();
            break;
        }
        case kMenuBtnSound: {
            KVSoundManage* sound = KV::shareSound();
            // The buttons are set from the state after the toggle: with sound on, a tap turns it
            // off, hides the on button and shows the off button in the same place.
            sound->setSoundOn(!sound->isSoundOn());
            SetShown(widget(kHolderSoundOn), sound->isSoundOn());
            SetShown(widget(kHolderSoundOff), !sound->isSoundOn());
            sound->playSound(kAudioClick, false);
            break;
        }
        case kMenuBtnCamera: {
            KV::shareSound()->playSound(kAudioCameraShutter, false);
            KVSnapshot* photo = LogicOf<KVSnapshot>(kLayoutSnapshot);
            KV_ASSERT(photo != nullptr, "");
            // The callback goes to the snapshot screen, which may outlive this handler, hence the
            // held reference. OnSnapshotClosed then decides whether the player can move on.
            if (photo) photo->ShowSnapshotWithAction([this, keep = Hold(this)] { OnSnapshotClosed(); });
            // Both camera buttons arrive here with the same tag, and just the large one outside
            // the menu column does the hop.
            if (w && w == widget(kHolderTakeCamera)) EffectTakeCameraBtn();
            break;
        }
        case kMenuBtnMore: KVDataLevel::sharedInstance()->More(); break;
        case kMenuBtnScene: SceneAction(); break;
        default: break;
    }
}

void KVMenuFrame::StartOverYes() {
    KVSceneManager::SharedSceneManager()->GoToHomePageScreen();
    HideNextBtn();
    HideBackBtn();
    HideMapBtn();
    HideTakeCameraBtn();
}

void KVMenuFrame::OnSnapshotClosed() {
    // Snapshots can also be taken from the menu column in other states; there, closing one must
    // not offer the step to the reward.
    if (GameState() != kGameStatePhotograph) return;
    // DoneBtnOn restores the colour, enables the button and starts its pulse. ActiveNextBtn then
    // attaches the click action and hides the next arrow, so just one way forward is on screen.
    DoneBtnOn();
    ActiveNextBtn(
        [](engine::Ref*) {
            KV::shareSound()->playSound(kAudioClick, false);
            RequestGameState(kGameStateReward);
        },
        true);
}

// ---- unfolding and folding ----

bool KVMenuFrame::IsMenuOpen() const { return Shown(widget(kHolderClose)); }

// Whether the menu is open is not stored anywhere: IsMenuOpen reads the visibility of the close
// button, so this swap is also what changes the state.
void KVMenuFrame::MenuOpen() {
    SetShown(widget(kHolderMenu), false);
    SetShown(widget(kHolderClose), true);
    const struct {
        Holder h;
        float delay;
    } moves[] = {{kHolderHomePage, 0.3f}, {kHolderSoundOn, 0.3f}, {kHolderSoundOff, 0.3f},
                 {kHolderCamera, 0.2f},   {kHolderMore, 0.1f},    {kHolderScene, 0.1f}};
    // The delays stagger the unfolding: more and scene leave at 0.1 s, camera at 0.2 s, home page
    // and the sound pair at 0.3 s. Both sound buttons move together, so whichever is visible ends
    // up in the right place.
    for (const auto& m : moves) {
        Widget* w = widget(m.h);
        if (!w) continue;
        MoveTo3(w, holders_[m.h].initial_pos(), m.delay, true);
        // A plain fade: the sound button that is off must stay hidden.
        w->runAction(engine::FadeIn::create(0.6f));
        PulseNode(w, 1.1f, 1.0f, 0.6f, false, false);
    }
    // Input comes back after a fixed 0.5 s, not when the moves report their end, so changed delays
    // or durations need this value checked as well.
    Later(0.5f, [this] { MenuOpenEnable(); });
}

// The menu button was enabled again by DoMenuBtnAction but now lies hidden, so it is disabled here
// while the unfolded buttons get their input back.
void KVMenuFrame::MenuOpenEnable() {
    SetEnabled(widget(kHolderMenu), false);
    for (Holder h : {kHolderClose, kHolderHomePage, kHolderSoundOn, kHolderSoundOff, kHolderCamera, kHolderScene,
                     kHolderMore}) {
        SetEnabled(widget(h), true);
    }
}

// Reverses MenuOpen. The four stacked buttons fade to opacity 0 but are not hidden, so
// SetFoldedEnabled has to take their input away afterwards.
void KVMenuFrame::MenuClose() {
    Widget* menu = widget(kHolderMenu);
    SetShown(menu, true);
    SetShown(widget(kHolderClose), false);
    const Vec2 menu_pos = menu ? menu->getPosition() : holders_[kHolderMenu].initial_pos();
    for (Holder h : {kHolderHomePage, kHolderSoundOn, kHolderSoundOff, kHolderCamera}) {
        Widget* w = widget(h);
        if (!w) continue;
        MoveTo(w, menu_pos, 0);
        w->runAction(engine::FadeOut::create(0.6f));
    }
    // More and scene do not fade; they slide into the slots freed by the sound and camera buttons,
    // the same layout RefreshData sets at once.
    MoveTo(widget(kHolderMore), holders_[kHolderSoundOn].initial_pos(), 0);
    MoveTo(widget(kHolderScene), holders_[kHolderCamera].initial_pos(), 0);
    Later(0.5f, [this] { MenuCloseEnable(); });
}

void KVMenuFrame::MenuCloseEnable() {
    SetEnabled(widget(kHolderMenu), true);
    SetFoldedEnabled();
}

// Shared by RefreshData and MenuCloseEnable so that both ways of folding end with the same input
// state. The scene button stays visible when folded, but it reacts just in the photograph state.
void KVMenuFrame::SetFoldedEnabled() {
    for (Holder h : {kHolderClose, kHolderHomePage, kHolderSoundOn, kHolderSoundOff, kHolderCamera}) {
        SetEnabled(widget(h), false);
    }
    SetEnabled(widget(kHolderScene), GameState() == kGameStatePhotograph);
}

// ---- photo scenes ----

void KVMenuFrame::SceneNext() { photo_scene_index_ = photo_scene_index_ >= 5 ? 0 : photo_scene_index_ + 1; }

// Each tap moves on to the next photo scene and swaps the role out and back in around the change.
// The index advances before it is used and wraps after 5: from 4 it goes to 5, from 5 to 0.
void KVMenuFrame::SceneAction() {
    RequestGameState(kGameStatePhotograph);
    SceneNext();
    const int i = photo_scene_index_;
    // Music and background are picked by adding the same index to their first ids, so both id
    // ranges must hold six consecutive entries in matching order. Index 2, for instance, gives
    // kAudioMusicPhotoScene1 + 2 and kUIBackgroundPhotoScene1 + 2.
    KV::shareSound()->playMusic(static_cast<EAudioId>(kAudioMusicPhotoScene1 + i));
    KVGameBackground* bg = LogicOf<KVGameBackground>(kLayoutGameBackground);
    KV_ASSERT(bg != nullptr, "");
    if (bg) bg->RefreshScreenBg(static_cast<EUIBackgroundId>(kUIBackgroundPhotoScene1 + i), true);
    KVGameContent* content = kv_play_area::Content();
    KV_ASSERT(content != nullptr, "");
    if (content) kv_play_area::RoleOut(content, kv_play_area::kRoomPhotograph);
    FadeOutTakeCameraBtn();
    // Blocks further scene changes for 3 s: after 1.5 s the camera button and the role return, and
    // 1.5 s later the scene button works again. A tap in between would start a second swap while
    // the role is still moving.
    SetEnabled(widget(kHolderScene), false);
    Later(1.5f, [this] {
        FadeInTakeCameraBtn();
        // The play area is fetched again instead of captured, since it may have changed during the
        // delay.
        KVGameContent* back = kv_play_area::Content();
        KV_ASSERT(back != nullptr, "");
        if (back) kv_play_area::RoleIn(back, kv_play_area::kRoomPhotograph);
        Later(1.5f, [this] { SetEnabled(widget(kHolderScene), true); });
    });
}

void KVMenuFrame::EffectTakeCameraBtn() {
    Widget* take = widget(kHolderTakeCamera);
    if (!take) return;
    // A hop may still be running from an earlier call, so the button goes back to its resting
    // angle and place first; otherwise the new hop would start from a displaced pose.
    take->setRotation(0);
    holders_[kHolderTakeCamera].GoInitialPos();
    JeteNode2Angle(take, true, 1.2f, false);
}

// ---- arming ----

void KVMenuFrame::ActiveNextBtn(BtnCallback callback, bool isDone) {
    // The done button takes its click listener directly, while the next arrow goes through
    // next_callback_. Showing one hides the other. In either case an empty callback leaves the
    // earlier action in place.
    if (isDone) {
        if (Widget* done = widget(kHolderDone)) {
            done->setVisible(true);
            done->setOpacity(255);
            if (callback) done->addClickEventListener(std::move(callback));
        }
        HideNextBtn();
        return;
    }
    ShowNextBtn();
    NextBtnOn();
    HideDoneBtn();
    if (callback) next_callback_ = std::move(callback);
}

void KVMenuFrame::NextBtnOn() {
    Widget* next = widget(kHolderNext);
    if (!next) return;
    SetSpriteShader(next);
    next->setVisible(true);
    next->setOpacity(255);
    PulseNode(next, 1.2f, 1.0f, 0.4f, false, false);
}

void KVMenuFrame::NextBtnOff() {
    Widget* next = widget(kHolderNext);
    if (!next) return;
    SetGreyShader(next);
    // The pulse has to stop before the scale is reset, or it would keep changing the scale.
    // Enabling is left untouched here, whereas DoneBtnOff also disables its button.
    next->stopAllActions();
    next->setScale(1.0f);
}

void KVMenuFrame::DoneBtnOn() {
    Widget* done = widget(kHolderDone);
    if (!done) return;
    SetSpriteShader(done);
    done->setVisible(true);
    done->setOpacity(255);
    done->setEnabled(true);
    PulseNode(done, 1.2f, 1.0f, 0.4f, false, false);
}

void KVMenuFrame::DoneBtnOff() {
    Widget* done = widget(kHolderDone);
    if (!done) return;
    SetGreyShader(done);
    done->stopAllActions();
    done->setScale(1.0f);
    done->setEnabled(false);
}

// If the arrow is already visible, FadeInBackBtn returns early and just the callback is replaced.
void KVMenuFrame::ActiveBackBtn(BtnCallback callback) {
    FadeInBackBtn();
    if (callback) back_callback_ = std::move(callback);
}

// ---- arrows ----

void KVMenuFrame::onNextBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Began) return;
    Widget* next = widget(kHolderNext);
    NodeArrow(next, Vec2(10, 0), 1.0f, 0.9f, false);
    // Blocks a second touch until ArrowBack enables the arrow at 0.6 s. The callback runs earlier,
    // at 0.25 s, while the nudge is still playing.
    SetEnabled(next, false);
    // The callback is read when the delay ends, so one armed in the meantime is the one that runs.
    // It is copied first because assigning next_callback_ during the call would destroy the
    // function being executed.
    Later(0.25f, [this, sender] {
        BtnCallback run = next_callback_;  // it may arm a new one
        if (run) run(sender);
    });
    Later(0.6f, [this] { ArrowBack(kHolderNext); });
}

void KVMenuFrame::onBackBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Began) return;
    Widget* back = widget(kHolderBack);
    // Mirrors the next arrow with the nudge to the left and the same timing.
    NodeArrow(back, Vec2(-10, 0), 1.0f, 0.9f, false);
    SetEnabled(back, false);
    Later(0.25f, [this, sender] {
        BtnCallback run = back_callback_;
        if (run) run(sender);
    });
    Later(0.6f, [this] { ArrowBack(kHolderBack); });
}

void KVMenuFrame::ArrowBack(Holder h) {
    Widget* w = widget(h);
    if (!w) return;
    // Restores input, place and scale together, as the nudge may leave the arrow off its spot or
    // shrunk.
    w->setEnabled(true);
    holders_[h].GoInitialPos();
    w->setScale(1.0f);
}

// ---- shows, hides and fades ----

void KVMenuFrame::ShowBg() { SetShown(root_, true); }
void KVMenuFrame::HideBg() { SetShown(root_, false); }

void KVMenuFrame::FadeInBg() {
    // A background that is visible but not fully opaque, such as one caught in mid-fade, still
    // gets the fade in.
    if (!root_ || (root_->isVisible() && root_->getOpacity() == 255)) return;
    FadeInNode(root_, true, 0.2f, nullptr, true);
}

void KVMenuFrame::FadeOutBg() {
    if (Shown(root_)) FadeOutHide(root_, true);
}

void KVMenuFrame::ShowBtnsMenu() {
    if (!btns_panel_) return;
    btns_panel_->setVisible(true);
    btns_panel_->setOpacity(255);
}

void KVMenuFrame::ShowNextBtn() {
    if (Widget* w = widget(kHolderNext)) {
        w->setVisible(true);
        w->setOpacity(255);
    }
}
void KVMenuFrame::HideNextBtn() { SetShown(widget(kHolderNext), false); }

void KVMenuFrame::FadeInNextBtn() {
    Widget* w = widget(kHolderNext);
    // An arrow already on screen is left alone, including its enabled state, so repeated calls do
    // not restart the fade.
    if (!w || w->isVisible()) return;
    FadeInNode(w, true, 0.2f, nullptr, true);
    w->setEnabled(true);
}

void KVMenuFrame::FadeOutNextBtn() {
    Widget* w = widget(kHolderNext);
    if (!Shown(w)) return;
    FadeOutHide(w, true);
    // Disabled at once, so the arrow takes no touches during the 0.2 s in which it is still
    // visible. The other button fades do the same.
    w->setEnabled(false);
}

void KVMenuFrame::ShowBackBtn() { SetShown(widget(kHolderBack), true); }
void KVMenuFrame::HideBackBtn() { SetShown(widget(kHolderBack), false); }

void KVMenuFrame::FadeInBackBtn() {
    Widget* w = widget(kHolderBack);
    if (!w || w->isVisible()) return;
    FadeInNode(w, true, 0.2f, nullptr, true);
    w->setEnabled(true);
}

void KVMenuFrame::FadeOutBackBtn() {
    Widget* w = widget(kHolderBack);
    if (!Shown(w)) return;
    FadeOutHide(w, true);
    w->setEnabled(false);
}

void KVMenuFrame::ShowDoneBtn() {
    if (Widget* w = widget(kHolderDone)) {
        w->setVisible(true);
        w->setOpacity(255);
    }
}
void KVMenuFrame::HideDoneBtn() { SetShown(widget(kHolderDone), false); }

void KVMenuFrame::FadeInDoneBtn() {
    Widget* w = widget(kHolderDone);
    if (!w || w->isVisible()) return;
    FadeInNode(w, true, 0.2f, nullptr, true);
    w->setEnabled(true);
}

void KVMenuFrame::FadeOutDoneBtn() {
    Widget* w = widget(kHolderDone);
    if (!Shown(w)) return;
    FadeOutHide(w, false);  // its pulse runs on
    w->setEnabled(false);
}

void KVMenuFrame::ShowTakeCameraBtn() { SetShown(widget(kHolderTakeCamera), true); }
void KVMenuFrame::HideTakeCameraBtn() { SetShown(widget(kHolderTakeCamera), false); }

void KVMenuFrame::FadeInTakeCameraBtn() {
    Widget* w = widget(kHolderTakeCamera);
    if (!w) return;
    // Unlike the arrow fades, this one has no early return for a visible button, so the fade and
    // the hop run on each call.
    FadeInNode(w, true, 0.2f, nullptr, true);
    w->setEnabled(true);
    EffectTakeCameraBtn();
}

void KVMenuFrame::FadeOutTakeCameraBtn() {
    Widget* w = widget(kHolderTakeCamera);
    if (!Shown(w)) return;
    FadeOutHide(w, false);  // its hop runs on
    w->setEnabled(false);
}

void KVMenuFrame::ShowMapBtn() {
    Widget* w = widget(kHolderScene);
    if (!w) return;
    w->setVisible(true);
    // A visible menu button means the column is folded, so the scene button belongs in the
    // camera's slot. When unfolded it keeps its present place.
    if (Shown(widget(kHolderMenu))) w->setPosition(holders_[kHolderCamera].initial_pos());
    HandleBtnEffect(w);
}

void KVMenuFrame::HideMapBtn() { SetShown(widget(kHolderScene), false); }

void KVMenuFrame::FadeInMapBtn() {
    Widget* w = widget(kHolderScene);
    if (!w) return;
    // ShowMapBtn has to come first, since HandleBtnEffect does nothing for a hidden button. The
    // second HandleBtnEffect call merely restarts the orbit, because it clears the running turns
    // before adding new ones.
    ShowMapBtn();
    FadeInNode(w, true, 0.2f, nullptr, true);
    HandleBtnEffect(w);
    w->setEnabled(true);
}

void KVMenuFrame::FadeOutMapBtn() { FadeOutHide(widget(kHolderScene), true); }

// ---- orbit effect ----

void KVMenuFrame::AddBtnEffect(Widget* widget) {
    if (!widget) return;
    // For a button of 100 x 100 the orbit node sits at (50, 50) and the particle at (32, 32) from
    // it, so it circles at a radius of about 45. The tag lets HandleBtnEffect find the node again.
    const engine::Size half(widget->getContentSize().width / 2, widget->getContentSize().height / 2);
    engine::Node* orbit = engine::Node::create();
    orbit->setPosition(half.width, half.height);
    widget->addChild(orbit, 0, kTagBtnEffect);
    engine::ParticleSystem* particle =
        AddParticle(kParticleBtnEffect, orbit, Vec2(half.width * 0.64f, half.height * 0.64f), true);
    KV_ASSERT(particle != nullptr, "");
}

void KVMenuFrame::HandleBtnEffect(Widget* widget) {
    if (!widget || !widget->isVisible()) return;
    engine::Node* orbit = widget->getChildByTag(kTagBtnEffect);
    if (!orbit) return;
    // Both nodes are stopped and set to 0 degrees before turning, so that the equal and opposite
    // turns of 360 degrees in 2.5 s cancel out exactly. Left at different angles, the particle
    // would stay tilted.
    orbit->stopAllActions();
    orbit->setRotation(0);
    orbit->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.5f, 360)));
    if (orbit->children().empty()) return;
    // Counter-turned, so the particle circles the centre without spinning.
    engine::Node* particle = orbit->children().front();
    particle->stopAllActions();
    particle->setRotation(0);
    particle->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.5f, -360)));
}

// ---- gift box ----

void KVMenuFrame::EnterGift(int gameResId, Callback onExit) {
    // The halo still turns from an earlier reveal, so it is stopped and straightened before the
    // panel is used again.
    if (gift_skin_bg_) {
        gift_skin_bg_->stopAllActions();
        gift_skin_bg_->setRotation(0);
        gift_skin_bg_->removeAllChildren();
    }
    engine::ui::ImageView* skin = gift_skin_.img_widget();
    // A resource id of 0 means the round has nothing to win. The outcome is thus fixed here,
    // before the player picks a box.
    if (gameResId != 0) {
        is_gift_empty_ = false;
        StaticRes* row = KVStaticResTbl::SharedStaticResTbl()->static_game_res(gameResId);
        KV_ASSERT(row != nullptr, "");
        if (row && skin) {
            // Custom size is switched off before the texture loads because RevealGiftGrow computes
            // its scale from the content size.
            skin->setCustomSizeEnabled(false);
            skin->loadTexture(row->res_file(),
                              row->res_type() == 1 ? engine::ui::TextureKind::Frame : engine::ui::TextureKind::File);
        }
        if (skin) {
            // The skin stays untouchable until its growth ends in RevealGiftGrow, so the round
            // cannot be closed by touching it before it has been revealed.
            skin->setEnabled(false);
            skin->addTouchEventListener([this, onExit](engine::Ref*, TouchPhase p) {
                if (p == TouchPhase::Began) ExitGift(onExit);
            });
        }
    } else {
        is_gift_empty_ = true;
    }
    // -1 stands for no box chosen yet.
    chosen_box_ = -1;

    // The panel is shown but its parts are all hidden first, clearing what the previous round left
    // behind. The board, title and prompt then pop in 0.1 s apart.
    ShowGift();
    HideGiftBg();
    HideGiftTitle();
    HideGiftSelectWords();
    HideGiftGetWords();
    HideGiftEmptyWords();
    HideGiftAni();
    HideGiftSkinGet();
    HideGiftBoxes();

    NodeElasticAppear(gift_bg_.widget(), nullptr, 0);
    NodeElasticAppear(gift_title_, nullptr, 0.1f);
    NodeElasticAppear(words_choose_, nullptr, 0.2f);

    Later(0.3f, [this] {
        ShowGiftAni();
        PlayAnimation(gift_armature_, kAniGiftBox);
        KV::shareSound()->playSound(kAudioGiftOpen, false);
        // The boxes appear 2.55 s after entry: 0.3 s for the board, then 2.25 s for the opening
        // animation. ShowPopADEnd is called at that moment and pairs with the ShowPopADBegin call
        // made on entry.
        Later(2.25f, [this] {
            HideGiftAni();
            ShowGiftBoxes();
            KVDataLevel::sharedInstance()->ShowPopADEnd(false);
        });
    });

    RefreshGiftLayoutForNative();
    KV::shareSound()->playSound(kAudioClick, false);
    KVDataLevel::sharedInstance()->ShowPopADBegin(false);
}

void KVMenuFrame::onGiftBoxSelect(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Began) return;
    Widget* chosen = dynamic_cast<Widget*>(sender);
    if (!chosen) return;
    const int k = chosen->getTag();
    // Every box is disabled, the chosen one included, so a round accepts a single pick. The other
    // two fade out while the chosen one travels to the halo, or stays in place if there is no
    // halo.
    for (int i = 0; i < 3; ++i) {
        Widget* box = gift_boxes_[i].widget();
        if (!box) continue;
        if (i != k) FadeOutNode(box, 0.2f, nullptr, true);
        box->setEnabled(false);
    }
    chosen_box_ = k;
    const Vec2 halo = gift_skin_bg_ ? gift_skin_bg_->getPosition() : chosen->getPosition();
    MoveTo2(chosen, halo, 0);
    Later(0.5f, [this] { OpenGiftBox(); });
}

// The result comes from is_gift_empty_ alone; which box was picked has no influence. At 0.75 s the
// prompt gives way to the result words. A won gift is revealed at 2 s and waits for a touch, while
// an empty round closes itself at 2.5 s.
void KVMenuFrame::OpenGiftBox() {
    HideGiftBoxes();
    ShowGiftAni();
    Later(0.75f, [this] { HideGiftSelectWords(); });
    KVRuntimeInfo* runtime = KVRuntimeInfo::SharedRuntimeInfo();
    if (!is_gift_empty_) {
        NodeElasticAppear(words_get_, nullptr, 0.75f);
        PlayAnimation(gift_armature_, kAniGiftGet);
        KV::shareSound()->playSound(kAudioGiftGet, false);
        Later(0.5f, [runtime] { runtime->PlayRoleHaHa(); });
        Later(2.0f, [this] { RevealGift(); });
    } else {
        NodeElasticAppear(words_empty_, nullptr, 0.75f);
        PlayAnimation(gift_armature_, kAniGiftEmpty);
        KV::shareSound()->playSound(kAudioGiftEmpty, false);
        Later(0.5f, [runtime] { runtime->PlayRoleNotFulfil(); });
        Later(2.5f, [this] { ExitGift(nullptr); });  // an empty gift runs no exit callback
    }
}

void KVMenuFrame::RevealGift() {
    FadeInGiftSkinGet();
    if (Widget* skin = gift_skin_.widget()) {
        // The skin starts 50 below its final place at scale 0, so that RevealGiftGrow can raise
        // and enlarge it together 0.2 s later.
        skin->setPosition(gift_skin_.initial_pos() - Vec2(0, 50));
        skin->setScale(0);
    }
    Later(0.2f, [this] { RevealGiftGrow(); });
}

void KVMenuFrame::RevealGiftGrow() {
    Widget* skin = gift_skin_.widget();
    if (gift_skin_bg_) {
        gift_skin_bg_->runAction(engine::RepeatForever::create(engine::RotateBy::create(4.0f, 360)));
    }
    if (!skin) return;
    // The smaller ratio keeps the proportions: a skin of 600 x 400 gives min(0.5, 0.75) = 0.5 and
    // ends at 300 x 200. Small images are enlarged as well: 150 x 100 gives 2.
    const engine::Size size = skin->getContentSize();
    // Fits a 300 x 300 box.
    const float s = std::min(300.0f / size.width, 300.0f / size.height);
    // Move and growth run side by side for 0.8 s, and the skin is enabled just after both end,
    // about 3 s after OpenGiftBox. From then on a touch on it leads to ExitGift.
    skin->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::MoveTo::create(0.8f, gift_skin_.initial_pos()), engine::ScaleTo::create(0.8f, s)}),
         engine::CallN::create([](engine::Node* n) {
             if (Widget* w = dynamic_cast<Widget*>(n)) w->setEnabled(true);
         })}));
}

void KVMenuFrame::ExitGift(Callback onClosed) {
    KV::shareSound()->playSound(kAudioClick, false);
    // Both ways of closing keep the same order: the exit callback runs while the panel is still
    // visible, then the panel is hidden and the native ad removed.
    Widget* bg = gift_bg_.widget();
    if (!bg) {
        // Without the board there is nothing to shrink: close at once.
        if (onClosed) onClosed();
        HideGift();
        KVDataLevel::sharedInstance()->HideNativeAd();
        return;
    }
    // A second touch restarts the shrink and drops the first end call.
    NodeElasticDisAppear(bg, [this, keep = Hold(this), onClosed] {
        if (onClosed) onClosed();
        HideGift();
        KVDataLevel::sharedInstance()->HideNativeAd();
    }, 0);
}

void KVMenuFrame::RefreshGiftLayoutForNative() {
    // Places the board 100 lower than its initial position. Starting from that fixed position
    // keeps repeated rounds from sinking it further.
    if (Widget* bg = gift_bg_.widget()) bg->setPosition(gift_bg_.initial_pos() - Vec2(0, 100));
}

void KVMenuFrame::ShowGiftBoxes() {
    for (int k = 0; k < 3; ++k) {
        Widget* box = gift_boxes_[k].widget();
        if (!box) continue;
        // The last round may have left a box at the halo, faded out or disabled, so place, input,
        // visibility and opacity are all restored. The hops start at 0, 0.2 and 0.4 s, from the
        // first box to the third.
        gift_boxes_[k].GoInitialPos();
        box->setEnabled(true);
        box->setVisible(true);
        box->setOpacity(255);
        JeteNode3(box, 8, 0.5f, true, 0.2f * static_cast<float>(k));
    }
}

void KVMenuFrame::HideGiftBoxes() {
    for (KVWidget& box : gift_boxes_) SetShown(box.widget(), false);
}

void KVMenuFrame::ShowGift() { SetShown(gift_panel_, true); }
void KVMenuFrame::HideGift() { SetShown(gift_panel_, false); }
void KVMenuFrame::HideGiftBg() { SetShown(gift_bg_.widget(), false); }
void KVMenuFrame::HideGiftTitle() { SetShown(gift_title_, false); }
void KVMenuFrame::HideGiftSelectWords() { SetShown(words_choose_, false); }
void KVMenuFrame::HideGiftGetWords() { SetShown(words_get_, false); }
void KVMenuFrame::HideGiftEmptyWords() { SetShown(words_empty_, false); }
void KVMenuFrame::ShowGiftAni() { SetShown(gift_armature_, true); }
void KVMenuFrame::HideGiftAni() { SetShown(gift_armature_, false); }

void KVMenuFrame::ShowGiftSkinGet() {
    SetShown(gift_skin_bg_, true);
    SetShown(gift_skin_.widget(), true);
}

void KVMenuFrame::HideGiftSkinGet() {
    SetShown(gift_skin_bg_, false);
    SetShown(gift_skin_.widget(), false);
}

void KVMenuFrame::FadeInGiftSkinGet() {
    ShowGiftSkinGet();
    // ShowGiftSkinGet has made both parts visible before the fades begin. The halo starts turning
    // later, in RevealGiftGrow.
    FadeInNode(gift_skin_bg_, true, 0.2f, nullptr, true);
    FadeInNode(gift_skin_.widget(), true, 0.2f, nullptr, true);
}

// ---- gift spot ----

void KVMenuFrame::ShowGiftBtn() { SetShown(widget(kHolderGift), true); }
void KVMenuFrame::HideGiftBtn() { SetShown(widget(kHolderGift), false); }

void KVMenuFrame::onGiftBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Ended) return;
    Widget* spot = dynamic_cast<Widget*>(sender);
    if (!spot) return;
    KV::shareSound()->playSound(kAudioClick, false);
    // The spot is disabled right after the effect starts and enabled again in GiftSpotClicked, so
    // a quick second tap does not open the ad twice.
    NodeCute(spot, [this, keep = Hold(this)] { GiftSpotClicked(); }, false, true);  // the pulse runs on
    spot->setEnabled(false);
}

void KVMenuFrame::GiftSpotClicked() {
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    // Availability is asked again because the ad may have gone since the spot was shown. The spot
    // is enabled in either case, so it does not stay dead when there was nothing to open.
    if (bridge->HasIconAD()) bridge->ClickIconAd();
    SetEnabled(widget(kHolderGift), true);
}
