/*
 * Binds the home page's widgets to handlers and drives its sounds, armatures, host ads and scene
 * changes. InitUI must run first, since it finds the widgets, creates the armatures and fits
 * everything to the screen. RefreshData puts the page in its resting look, and Open then starts
 * the music and schedules the icon ad, the logo and the enabling of the start button. Most
 * handlers play a short animation and do their real work in its callback, so buttons are disabled
 * in between and callbacks that use the screen hold a reference to it.
 */
#include "KVScene/KVMenu/KVHomePageScreen.h"

#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVUiLookup.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/anim/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

using engine::ui::TouchPhase;

namespace {

// A widget absent from the layout is asserted once in InitUI and stays null; this guard and the
// next let the rest of the page run without it.
void SetShown(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}
void SetEnabled(engine::ui::Widget* w, bool on) {
    if (w) w->setEnabled(on);
}

// Gives an empty pointer for null or for an object that is not heap-owned. Such an object gets no
// extra reference, so its owner must keep it alive until the callback has run.
engine::RefPtr<engine::Ref> Hold(engine::Ref* r) {
    return engine::RefPtr<engine::Ref>(r && r->isHeapOwned() ? r : nullptr);
}

}  // namespace

void KVHomePageScreen::Later(float t, Callback fn) {
    // The reference sits in the same closure as fn, which is why callers can pass lambdas that
    // capture a plain this.
    DelayTimeFunc(t, engine::Call::create([keep = Hold(this), fn = std::move(fn)] { fn(); }));
}

void KVHomePageScreen::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !");
    root_ = root;
    btn_share_ = KVChild<engine::ui::Button>(root, "Button_share");
    KV_ASSERT(btn_share_ != nullptr, "");
    btn_music_on_ = KVChild<engine::ui::Button>(root, "Button_music_on");
    KV_ASSERT(btn_music_on_ != nullptr, "");
    btn_music_off_ = KVChild<engine::ui::Button>(root, "Button_music_off");
    KV_ASSERT(btn_music_off_ != nullptr, "");
    btn_rate_ = KVChild<engine::ui::Button>(root, "Button_rate");
    KV_ASSERT(btn_rate_ != nullptr, "");
    btn_start_ = KVChild<engine::ui::Button>(root, "Button_start");
    KV_ASSERT(btn_start_ != nullptr, "");
    btn_parent_ = KVChild<engine::ui::Button>(root, "Button_parent");
    KV_ASSERT(btn_parent_ != nullptr, "");
    engine::ui::ImageView* gift = KVChild<engine::ui::ImageView>(root, "Image_gift");
    KV_ASSERT(gift != nullptr, "");
    btn_minigame_ = KVChild<engine::ui::Button>(root, "Button_minigame");
    KV_ASSERT(btn_minigame_ != nullptr, "");

    SetShown(btn_parent_, false);  // for good, without a handler
    ShowMusicBtns();

    // The listeners capture this without a reference, so the widgets must not deliver touches once
    // this object is gone. Both music buttons share one handler, which tells them apart by the
    // sender.
    auto bind = [this](engine::ui::Widget* w, void (KVHomePageScreen::*fn)(engine::Ref*, TouchPhase)) {
        if (w) w->addTouchEventListener([this, fn](engine::Ref* s, TouchPhase p) { (this->*fn)(s, p); });
    };
    bind(btn_share_, &KVHomePageScreen::onShareBtnClick);
    bind(btn_music_on_, &KVHomePageScreen::onMusicBtnClick);
    bind(btn_music_off_, &KVHomePageScreen::onMusicBtnClick);
    bind(btn_rate_, &KVHomePageScreen::onRateBtnClick);
    bind(btn_start_, &KVHomePageScreen::onPlayBtnClick);
    bind(gift, &KVHomePageScreen::onGiftBtnClick);
    bind(btn_minigame_, &KVHomePageScreen::onMiniGameBtnClick);
    gift_.set_widget(gift, false);

    ani_logo_ = AddAnimation(kAniHomeLogo, root, engine::Vec2(350, 780));
    KV_ASSERT(ani_logo_ != nullptr, "");
    // The start armature stays where the file put the button, before any fitting.
    if (btn_start_) {
        ani_start_ = AddAnimation(kAniStartBtn, btn_start_->getParent(), btn_start_->getPosition());
        KV_ASSERT(ani_start_ != nullptr, "");
    }

    FitResolution* fit = FitResolution::SharedFitResolution();
    auto place = [fit](engine::Node* n, FitResolution::FitType h, FitResolution::FitType v) {
        if (n) fit->FitNodeRelativeEditor(n, h, v);
    };
    place(ani_logo_, FitResolution::kFitCenter, FitResolution::kFitTop);
    place(btn_music_on_, FitResolution::kFitRight, FitResolution::kFitTop);
    place(btn_music_off_, FitResolution::kFitRight, FitResolution::kFitTop);
    place(btn_parent_, FitResolution::kFitLeft, FitResolution::kFitTop);
    place(btn_rate_, FitResolution::kFitLeft, FitResolution::kFitBottom);
    place(btn_share_, FitResolution::kFitLeft, FitResolution::kFitBottom);
    place(btn_start_, FitResolution::kFitCenter, FitResolution::kFitBottom);
    place(gift, FitResolution::kFitRight, FitResolution::kFitBottom);
    place(btn_minigame_, FitResolution::kFitLeft, FitResolution::kFitBottom);

    // Read after all fitting, so the scale that onMusicBtnClick restores includes whatever the
    // fitting did to the buttons.
    if (btn_music_on_) music_on_scale_ = engine::Vec2(btn_music_on_->getScaleX(), btn_music_on_->getScaleY());
    if (btn_music_off_) music_off_scale_ = engine::Vec2(btn_music_off_->getScaleX(), btn_music_off_->getScaleY());
}

engine::ui::ImageView* KVHomePageScreen::gift() const { return gift_.img_widget(); }

// Both armatures stay hidden until they play: the logo one second after Open, the start armature
// when the start button is pressed.
void KVHomePageScreen::RefreshData() {
    HideAniLogo();
    HideAniStartBtn();
    ShowMusicBtns();  // the menu frame switches the same sound while this page is away
}

void KVHomePageScreen::ShowMusicBtns() {
    const bool sound = KV::shareSound()->isSoundOn();
    SetShown(btn_music_on_, sound);
    SetShown(btn_music_off_, !sound);
}

engine::Rect KVHomePageScreen::GiftRect(bool scaled) const {
    engine::ui::Widget* g = gift_.widget();
    if (!g) return engine::Rect();
    const engine::Vec2 origin = g->convertToWorldSpace(engine::Vec2::ZERO);
    engine::Size size = g->getContentSize();
    // The world origin already includes the widget's own transform, but the content size does not:
    // 100 by 100 at scale 0.8 gives 80 by 80. Without a widget the result is an empty rectangle.
    if (scaled) size = engine::Size(size.width * g->getScaleX(), size.height * g->getScaleY());
    return engine::Rect(origin.x, origin.y, size.width, size.height);
}

void KVHomePageScreen::Open() {
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    bridge->HideNativeAd();
    KV::shareSound()->playMusic(kAudioMusicHome);
    SetShown(btn_start_, true);
    SetEnabled(btn_start_, true);
    SetEnabled(btn_minigame_, true);
    // Only the image is hidden; the widget still supplies the rectangle where the host draws its
    // icon ad.
    HideGiftBtn();
    if (bridge->HasIconAD()) {
        Later(0.5f, [this] {
            // The scale must be set before GiftRect(true), which multiplies the size by it.
            if (engine::ui::Widget* g = gift_.widget()) g->setScale(0.8f);
            engine::Rect r = GiftRect(true);
            KVDataLevel::sharedInstance()->ShowIconAD(r);
        });
    }
    NodeCuteForever(btn_start_);
    // The button is visible and moving but takes no touch for 1.5 s, by which time the logo,
    // started at 1.0 s, is already playing.
    SetEnabled(btn_start_, false);
    Later(1.5f, [this] { SetEnabled(btn_start_, true); });
    Later(1.0f, [this] { PlayLogo(); });
}

void KVHomePageScreen::PlayLogo() {
    ShowAniLogo();
    PlayAnimation(ani_logo_, kAniHomeLogo);
}

void KVHomePageScreen::PlayStartBtn(Callback callback) {
    ShowAniStartBtn();
    if (btn_start_) {
        // Ends the endless motion that Open started; it could stop at any scale, so the scale goes
        // back to 1 before the button is hidden. Open shows the button again.
        btn_start_->stopAllActions();
        btn_start_->setScale(1.0f);
        btn_start_->setVisible(false);
    }
    PlayAnimation(ani_start_, kAniStartBtn);
    // The wait is about 1.23 s and is timed on its own, not by the armature's end, so a changed
    // animation length needs this number changed too.
    Later(37.0f / 30.0f, [callback] {
        if (callback) callback();
    });
}

void KVHomePageScreen::ShowAniLogo() { SetShown(ani_logo_, true); }
void KVHomePageScreen::HideAniLogo() { SetShown(ani_logo_, false); }
void KVHomePageScreen::ShowAniStartBtn() { SetShown(ani_start_, true); }
void KVHomePageScreen::HideAniStartBtn() { SetShown(ani_start_, false); }
void KVHomePageScreen::HideGiftBtn() { SetShown(gift_.widget(), false); }

// ---- buttons ----

void KVHomePageScreen::onPlayBtnClick(engine::Ref*, TouchPhase phase) {
    if (phase != TouchPhase::Ended) return;
    KV::shareSound()->playSound(kAudioStartBtn, false);
    // Blocks a second tap during the armature, which would otherwise queue another scene change.
    // The callback enables the button again after the switch.
    SetEnabled(btn_start_, false);
    PlayStartBtn([this, keep = Hold(this)] {
        KVSceneManager::SharedSceneManager()->GoToLevelSelectScreen();
        SetEnabled(btn_start_, true);
        KVDataLevel::sharedInstance()->HideIconAD();
    });
    // Keeps the mini-games from being entered while the change to the level selection is pending;
    // the next Open enables the button again.
    SetEnabled(btn_minigame_, false);
}

void KVHomePageScreen::onShareBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Ended) return;
    KV::shareSound()->playSound(kAudioClick, false);
    // The callback uses only the shared bridge and nothing of this screen, so it needs no Hold.
    NodeCute(dynamic_cast<engine::Node*>(sender), [] { KVDataLevel::sharedInstance()->Share(); }, true, true);
}

void KVHomePageScreen::onMusicBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Ended) return;
    engine::Node* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    KV::shareSound()->playSound(kAudioClick, false);
    // A tap during the squash must not take the squashed scale as its base.
    const engine::Vec2 base = button == btn_music_off_ ? music_off_scale_ : music_on_scale_;
    // Stopping comes before the scale is set, because a squash still running would overwrite it on
    // its next update.
    button->stopAllActions();
    button->setScale(base.x, base.y);
    NodeCute(button,
             [this, keep = Hold(this)] {
                 KVSoundManage* sound = KV::shareSound();
                 // The switch must flip before ShowMusicBtns, which reads it: going from on to off
                 // hides the "on" button and shows the "off" one.
                 sound->setSoundOn(!sound->isSoundOn());
                 ShowMusicBtns();
                 sound->playSound(kAudioClick, false);  // heard only when sound is now on
             },
             true, false);
}

void KVHomePageScreen::onRateBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Ended) return;
    KV::shareSound()->playSound(kAudioClick, false);
    NodeCute(dynamic_cast<engine::Node*>(sender), [] { KV::shareDataLevel()->Comment(); }, true, true);
}

void KVHomePageScreen::onGiftBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Began) return;
    engine::ui::Widget* g = dynamic_cast<engine::ui::Widget*>(sender);
    if (!g) return;
    KV::shareSound()->playSound(kAudioClick, false);
    NodeCute(g,
             [this, keep = Hold(this)] {
                 KVDataLevel* bridge = KVDataLevel::sharedInstance();
                 // Asked again here because the ad may have gone since the spot was set up or
                 // during the squash.
                 if (bridge->HasIconAD()) bridge->ClickIconAd();
                 SetEnabled(gift_.widget(), true);
             },
             false, true);
    // One touch counts per squash: the gift stays disabled until the callback enables it.
    g->setEnabled(false);
}

void KVHomePageScreen::onMiniGameBtnClick(engine::Ref* sender, TouchPhase phase) {
    if (phase != TouchPhase::Began) return;
    engine::ui::Widget* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    KV::shareSound()->playSound(kAudioClick, false);
    NodeCute(button,
             [this, keep = Hold(this)] {
                 KVDataLevel::sharedInstance()->HideIconAD();
                 // Both callbacks lead to the same restoring step, and each holds its own
                 // reference because they can run long after this closure is gone.
                 KVSceneManager::SharedSceneManager()->EnterMiniGame([this, keep] { AfterMiniGame(); },
                                                                      [this, keep] { AfterMiniGame(); });
                 // Enabled as soon as EnterMiniGame returns, without waiting for either of its
                 // callbacks.
                 SetEnabled(btn_minigame_, true);
             },
             true, false);
    button->setEnabled(false);
}

void KVHomePageScreen::AfterMiniGame() {
    // A zero delay still goes through the scene's actions, so the ads and music are restored after
    // the mini-game's callback has returned, not inside it.
    Later(0, [this] {
        KVDataLevel* bridge = KVDataLevel::sharedInstance();
        engine::Rect r = GiftRect(false);
        bridge->ShowIconAD(r);
        bridge->ShowBannerAD();
        KVSoundManage* sound = KV::shareSound();
        // With sound off the whole block is skipped, so the player's choice survives the
        // mini-game.
        if (sound->isSoundOn()) {
            // Off and on again restarts the requested music after the mini-games' own.
            sound->setSoundOn(false);
            sound->setSoundOn(true);
            sound->playMusic(kAudioMusicHome);
        }
    });
}
