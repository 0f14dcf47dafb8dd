/*
 * Shows one message at a time by reusing a single box whose buttons are switched per variant. Each
 * Show method first calls ShowMsg to clear the earlier variant, then sets the text, brings in its
 * own buttons through Appear and stores the caller's callbacks. The touch handlers and
 * HandleDefaultBtn all end in Press, which animates the box away, hides it and only then runs the
 * stored callback. Messages that ask for a native ad also go through HandleNativeAd, which decides
 * whether the box moves up to make room or returns to its initial place.
 */
#include "KVScene/KVMsg/KVMessageBoxScreen.h"

#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVAudioTbl.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVUiLookup.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

using engine::ui::TouchPhase;

namespace {

bool Shown(const engine::Node* n) { return n && n->isVisible(); }
void SetShown(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}

// Keeps a heap-owned object alive inside a pending callback; for any other object the result is
// empty and the callback runs without a reference.
engine::RefPtr<engine::Ref> Hold(engine::Ref* r) {
    return engine::RefPtr<engine::Ref>(r && r->isHeapOwned() ? r : nullptr);
}

}  // namespace

void KVMessageBoxScreen::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVMessageBoxScreen: ui::Layout* null !");
    root_ = root;
    engine::ui::ImageView* box = KVChild<engine::ui::ImageView>(root, "ImageView_bg");
    KV_ASSERT(box != nullptr, "");
    btn_ok_ = KVChild<engine::ui::Button>(box, "Button_ok");
    KV_ASSERT(btn_ok_ != nullptr, "");
    btn_yes_ = KVChild<engine::ui::Button>(box, "Button_yes");
    KV_ASSERT(btn_yes_ != nullptr, "");
    btn_no_ = KVChild<engine::ui::Button>(box, "Button_no");
    KV_ASSERT(btn_no_ != nullptr, "");
    text_ = KVChild<engine::ui::Text>(box, "Label_text");
    KV_ASSERT(text_ != nullptr, "");
    btn_free_ = KVChild<engine::ui::Button>(box, "Button_free");
    KV_ASSERT(btn_free_ != nullptr, "");
    btn_rate_ = KVChild<engine::ui::Button>(box, "Button_rate");
    KV_ASSERT(btn_rate_ != nullptr, "");
    img_rate_star_ = KVChild<engine::ui::ImageView>(box, "Image_rate_star");
    KV_ASSERT(img_rate_star_ != nullptr, "");
    img_free_close_ = KVChild<engine::ui::ImageView>(box, "Image_free_close");
    KV_ASSERT(img_free_close_ != nullptr, "");
    btn_win_ = KVChild<engine::ui::Button>(box, "Button_win");
    KV_ASSERT(btn_win_ != nullptr, "");
    layout_ad_ = KVChild<engine::ui::Layout>(root, "Panel_ad");
    KV_ASSERT(layout_ad_ != nullptr, "");
    // The panel serves as a measuring frame: HandleNativeAd reads its position and size to place
    // the ad, and nothing in this class makes it visible again.
    SetShown(layout_ad_, false);

    // All buttons share two handlers, so a handler knows only whether the press means OK or
    // cancel. What that leads to depends on the callbacks stored by the latest show.
    auto ok = [this](engine::Ref* s, TouchPhase p) { onOkBtnClick(s, p); };
    auto cancel = [this](engine::Ref* s, TouchPhase p) { onCancelBtnClick(s, p); };
    for (engine::ui::Widget* w : {static_cast<engine::ui::Widget*>(btn_ok_), static_cast<engine::ui::Widget*>(btn_yes_),
                                  static_cast<engine::ui::Widget*>(btn_free_), static_cast<engine::ui::Widget*>(btn_rate_)}) {
        if (w) w->addTouchEventListener(ok);
    }
    for (engine::ui::Widget* w :
         {static_cast<engine::ui::Widget*>(btn_no_), static_cast<engine::ui::Widget*>(img_free_close_)}) {
        if (w) w->addTouchEventListener(cancel);
    }
    if (btn_win_) btn_win_->addTouchEventListener(ok);

    FitResolution* fit = FitResolution::SharedFitResolution();
    if (box) fit->FitNodeRelativeEditor(box, FitResolution::kFitCenter, FitResolution::kFitCenter);
    if (layout_ad_) fit->FitNodeRelativeEditor(layout_ad_, FitResolution::kFitCenter, FitResolution::kFitCenter);
    box_.set_widget(box, true);
}

// ---- showing ----

void KVMessageBoxScreen::ShowMsg() {
    // Common start of every variant. All variant controls are hidden here, so a show has to bring
    // in just its own, and none is left from the message before. HandleDefaultBtn relies on this
    // too, as it chooses by visibility.
    SetShown(root_, true);
    for (engine::Node* n : {static_cast<engine::Node*>(btn_ok_), static_cast<engine::Node*>(btn_yes_),
                            static_cast<engine::Node*>(btn_no_), static_cast<engine::Node*>(btn_free_),
                            static_cast<engine::Node*>(img_free_close_), static_cast<engine::Node*>(btn_rate_),
                            static_cast<engine::Node*>(img_rate_star_), static_cast<engine::Node*>(btn_win_)}) {
        SetShown(n, false);
    }
    KV::shareSound()->playSound(kAudioClick, false);
}

// The value is kept before the label is checked, so text() reports the message even without a
// label.
void KVMessageBoxScreen::SetText(const std::string& text) {
    text_value_ = text;
    if (!text_) return;
    text_->setString(text);
    FadeInNode(text_, true, 0.2f, nullptr, true);
}

// Without pulse the follow-up stays an empty function. With it, the closure holds the screen,
// because the pulse starts only after the delay and the bounce-in.
void KVMessageBoxScreen::Appear(engine::Node* node, float delay, bool pulse) {
    if (!node) return;
    Callback then;
    if (pulse) {
        then = [this, keep = Hold(this), node] { PulseNode(node, 1.1f, 1.0f, 1.0f, true, true); };
    }
    NodeElasticAppear(node, then, delay);
}

void KVMessageBoxScreen::PopAdBegin() { KVDataLevel::sharedInstance()->ShowPopADBegin(false); }

// The delayed call captures nothing of this screen, so it needs no Hold.
void KVMessageBoxScreen::PopAdEndLater() {
    // Runs even when the box has been closed by then.
    DelayTimeFunc(0.5f, engine::Call::create([] { KVDataLevel::sharedInstance()->ShowPopADEnd(false); }));
}

void KVMessageBoxScreen::ShowMsgWithOk(const std::string& text, Callback onOk, bool nativeAd, bool popAd) {
    ShowMsg();
    if (popAd) PopAdBegin();
    if (nativeAd) {
        HandleNativeAd();
    } else {
        // An earlier message with an ad may have left the box raised, so a message without one has
        // to send it back.
        RefreshLayoutForNative();
    }
    if (popAd) PopAdEndLater();
    SetText(text);
    Appear(box_.widget(), 0, false);
    Appear(btn_ok_, 0.2f, false);
    // Only the OK callback is replaced. An older cancel callback may remain stored, but this
    // variant shows neither of the cancel controls.
    ok_callback_ = std::move(onOk);
}

// Unlike the OK variant, this one has no flags: it always gives the pop-ad notices and always
// tries for a native ad.
void KVMessageBoxScreen::ShowMsgWithYN(const std::string& text, Callback onYes, Callback onNo) {
    ShowMsg();
    PopAdBegin();
    HandleNativeAd();
    PopAdEndLater();
    SetText(text);
    Appear(box_.widget(), 0, false);
    Appear(btn_yes_, 0.2f, false);
    Appear(btn_no_, 0.2f, false);
    ok_callback_ = std::move(onYes);
    cancel_callback_ = std::move(onNo);
}

// Expects ShowMsg to have run already. The call is left to the variants because ShowRateMsg has to
// bring in its star between the two steps; a later ShowMsg would hide it again.
void KVMessageBoxScreen::ShowOffer(const std::string& text, engine::ui::Widget* button, Callback onOk,
                                   Callback onCancel) {
    SetText(text);
    Appear(box_.widget(), 0, false);
    Appear(img_free_close_, 0.2f, false);
    Appear(button, 0.2f, true);
    ok_callback_ = std::move(onOk);
    cancel_callback_ = std::move(onCancel);
}

void KVMessageBoxScreen::ShowVideoMsg(const std::string& text, Callback onOk, Callback onCancel) {
    ShowMsg();
    ShowOffer(text, btn_free_, std::move(onOk), std::move(onCancel));
}

void KVMessageBoxScreen::ShowMiniGameMsg(const std::string& text, Callback onOk, Callback onCancel) {
    ShowMsg();
    ShowOffer(text, btn_win_, std::move(onOk), std::move(onCancel));
}

void KVMessageBoxScreen::ShowRateMsg(const std::string& text, Callback onOk, Callback onCancel) {
    ShowMsg();
    FadeInNode(img_rate_star_, true, 0.2f, nullptr, true);
    ShowOffer(text, btn_rate_, std::move(onOk), std::move(onCancel));
}

// The native ad is hidden for every message, including those that showed none. The callbacks are
// neither run nor cleared.
void KVMessageBoxScreen::HideMsg() {
    SetShown(root_, false);
    KVDataLevel::sharedInstance()->HideNativeAd();
}

bool KVMessageBoxScreen::IsShowMsg() const { return Shown(root_); }

// ---- native ad ----

bool KVMessageBoxScreen::WantsNativeAd(bool popAdFlag, bool haveNativeAd, bool nativeWithPop) {
    return popAdFlag ? haveNativeAd && nativeWithPop : haveNativeAd;
}

void KVMessageBoxScreen::HandleNativeAd() {
    // With no panel there is no place for an ad, so the box simply takes its normal position.
    if (!layout_ad_) {
        RefreshLayoutForNative();
        return;
    }
    // Set before anything is measured, since both the ad rectangle and the box position are worked
    // out from this size.
    layout_ad_->setContentSize(engine::Size(500, 300));
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    const bool pop = bridge->can_pop_ad_show();
    const bool have = bridge->HaveNativeAd();
    // The bridge is asked only when the answer can matter. Without the pop flag WantsNativeAd
    // ignores it, and without a native ad the result is false anyway.
    const bool withPop = pop && have ? bridge->IsNativeWithPop() : false;
    if (!WantsNativeAd(pop, have, withPop)) {
        RefreshLayoutForNative();
        return;
    }
    // The panel's local origin is turned into world coordinates, because the ad is placed by a
    // rectangle and not as a child of the panel. The size is passed on unscaled, as 500 by 300.
    const engine::Vec2 origin = layout_ad_->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Size size = layout_ad_->getContentSize();
    engine::Rect r(origin.x, origin.y, size.width, size.height);
    bridge->ShowNativeAd(r);
    bridge->HideBannerAD();
    RefreshLayoutForAd();
}

void KVMessageBoxScreen::RefreshLayoutForAd() {
    engine::ui::Widget* box = box_.widget();
    if (!box || !layout_ad_) return;
    // Stacks the box on the panel with a gap of 40, taking both positions as centres. With the
    // panel at y 200 and a box 400 high, y is 200 + 150 + 200 + 40 = 590: the box's lower edge is
    // at 390 and the panel's upper edge at 350.
    const float y = layout_ad_->getPositionY() + layout_ad_->getContentSize().height * 0.5f +
                    box->getContentSize().height * 0.5f + 40;
    box->setPositionY(y);
}

void KVMessageBoxScreen::RefreshLayoutForNative() { box_.GoInitialPos(); }

// ---- presses ----

void KVMessageBoxScreen::onOkBtnClick(engine::Ref*, TouchPhase phase) {
    // Acts on release, so a touch that is cancelled does not answer the message.
    if (phase == TouchPhase::Ended) Press(true);
}

void KVMessageBoxScreen::onCancelBtnClick(engine::Ref*, TouchPhase phase) {
    if (phase == TouchPhase::Ended) Press(false);
}

void KVMessageBoxScreen::Press(bool ok) {
    KV::shareSound()->playSound(kAudioClick, false);
    engine::Node* box = box_.widget();
    auto done = [this, keep = Hold(this), ok] {
        // Hiding comes before the callback, because the callback may show the next message, which
        // a later HideMsg would close at once.
        HideMsg();
        // Stays stored: the next show of a variant replaces it.
        Callback run = ok ? ok_callback_ : cancel_callback_;
        // Runs a local copy, so a callback that opens another message can replace the stored
        // function while it is still running. An empty one is skipped, and the press then just
        // closes the box.
        if (run) run();
    };
    // Without a box there is no animation to wait for, so the message ends immediately.
    if (!box) {
        done();
        return;
    }
    // A second press restarts the bounce; the first end call goes with the stopped action.
    NodeElasticDisAppear(box, done, 0);
}

// Cancel controls are tested first, so a message that offers a way out is declined: for yes/no the
// key runs onNo, and for an offer it runs onCancel. A plain OK message has no such control and is
// confirmed instead.
void KVMessageBoxScreen::HandleDefaultBtn() {
    if (Shown(btn_no_) || Shown(img_free_close_)) {
        Press(false);
    } else if (Shown(btn_ok_) || Shown(btn_yes_) || Shown(btn_free_) || Shown(btn_rate_)) {
        Press(true);
    }
}
