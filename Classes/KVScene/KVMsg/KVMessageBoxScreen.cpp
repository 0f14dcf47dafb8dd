#include "KVScene/KVMsg/KVMessageBoxScreen.h"

#include "KV.h"
#include "KVData/KVAudioTbl.h"
#include "KVAssert.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVUiLookup.h"
#include "KVSound/KVSoundManage.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

namespace {

bool Shown(const engine::Node* n) { return n && n->isVisible(); }
void SetShown(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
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
    SetShown(layout_ad_, false);

    auto ok = [this](engine::Ref*, engine::ui::TouchPhase phase) {
        if (phase == engine::ui::TouchPhase::Ended) PressOk();
    };
    auto cancel = [this](engine::Ref*, engine::ui::TouchPhase phase) {
        if (phase == engine::ui::TouchPhase::Ended) PressCancel();
    };
    for (engine::ui::Widget* w : {static_cast<engine::ui::Widget*>(btn_ok_), static_cast<engine::ui::Widget*>(btn_yes_),
                                  static_cast<engine::ui::Widget*>(btn_free_), static_cast<engine::ui::Widget*>(btn_rate_),
                                  static_cast<engine::ui::Widget*>(btn_win_)}) {
        if (w) w->addTouchEventListener(ok);
    }
    for (engine::ui::Widget* w :
         {static_cast<engine::ui::Widget*>(btn_no_), static_cast<engine::ui::Widget*>(img_free_close_)}) {
        if (w) w->addTouchEventListener(cancel);
    }

    FitResolution* fit = FitResolution::SharedFitResolution();
    if (box) fit->FitNodeRelativeEditor(box, FitResolution::kFitCenter, FitResolution::kFitCenter);
    if (layout_ad_) fit->FitNodeRelativeEditor(layout_ad_, FitResolution::kFitCenter, FitResolution::kFitCenter);
    box_.set_widget(box, true);
}

void KVMessageBoxScreen::ShowMsg() {
    SetShown(root_, true);
    for (engine::Node* n : {static_cast<engine::Node*>(btn_ok_), static_cast<engine::Node*>(btn_yes_),
                            static_cast<engine::Node*>(btn_no_), static_cast<engine::Node*>(btn_free_),
                            static_cast<engine::Node*>(img_free_close_), static_cast<engine::Node*>(btn_rate_),
                            static_cast<engine::Node*>(img_rate_star_), static_cast<engine::Node*>(btn_win_)}) {
        SetShown(n, false);
    }
    KV::shareSound()->playSound(kAudioClick, false);
}

void KVMessageBoxScreen::ShowMsgWithYN(const std::string& text, Callback onYes, Callback onNo) {
    ShowMsg();
    text_value_ = text;
    if (text_) text_->setString(text);
    box_.GoInitialPos();
    SetShown(box_.widget(), true);
    SetShown(btn_yes_, true);
    SetShown(btn_no_, true);
    ok_callback_ = std::move(onYes);
    cancel_callback_ = std::move(onNo);
}

void KVMessageBoxScreen::HideMsg() {
    SetShown(root_, false);
    KVDataLevel::sharedInstance()->HideNativeAd();
}

bool KVMessageBoxScreen::IsShowMsg() const { return Shown(root_); }

void KVMessageBoxScreen::PressOk() {
    KV::shareSound()->playSound(kAudioClick, false);
    HideMsg();
    Callback run = ok_callback_;  // stays stored; the next show replaces it
    if (run) run();
}

void KVMessageBoxScreen::PressCancel() {
    KV::shareSound()->playSound(kAudioClick, false);
    HideMsg();
    Callback run = cancel_callback_;
    if (run) run();
}

void KVMessageBoxScreen::HandleDefaultBtn() {
    if (Shown(btn_no_) || Shown(img_free_close_)) {
        PressCancel();
    } else if (Shown(btn_ok_) || Shown(btn_yes_) || Shown(btn_free_) || Shown(btn_rate_)) {
        PressOk();
    }
}
