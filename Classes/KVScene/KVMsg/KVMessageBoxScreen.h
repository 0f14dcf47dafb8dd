#pragma once
#include <functional>
#include <string>

#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVWidget.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

// The modal message box over every screen but the loading curtain: one message at a time,
// in five variants (OK, yes/no, and the three unlock offers). A press bounces the box away
// and then runs the caller's callback; the back key presses the default button.
class KVMessageBoxScreen : public KVLayoutLogic {
public:
    using Callback = std::function<void()>;

    explicit KVMessageBoxScreen(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVMessageBoxScreen() override = default;
    void InitUI(engine::ui::Layout* root) override;
    // A scene entry hides the box without running a callback.
    void RefreshData() override { HideMsg(); }
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // Either callback may be empty: the press then only hides the box.
    void ShowMsgWithOk(const std::string& text, Callback onOk, bool nativeAd = false, bool popAd = false);
    void ShowMsgWithYN(const std::string& text, Callback onYes, Callback onNo);
    // The unlock offers: by rewarded video, by the mini-games, by rating. They place no ad
    // and leave the box where the last message put it.
    void ShowVideoMsg(const std::string& text, Callback onOk, Callback onCancel);
    void ShowMiniGameMsg(const std::string& text, Callback onOk, Callback onCancel);
    void ShowRateMsg(const std::string& text, Callback onOk, Callback onCancel);
    void HideMsg();
    // True from a show until the bounce-away of a press has ended.
    bool IsShowMsg() const;
    // Presses the first visible of "Button_no", "Image_free_close" (cancel), "Button_ok",
    // "Button_yes", "Button_free", "Button_rate" (OK), as a touch would.
    void HandleDefaultBtn();
    KVWidget& img_bg() { return box_; }
    const std::string& text() const { return text_value_; }

    // Native ad under the OK and yes/no messages.
    void HandleNativeAd();
    // Whether HandleNativeAd shows the ad: with the pop-ad flag set only a native ad that may
    // show with a pop ad.
    static bool WantsNativeAd(bool popAdFlag, bool haveNativeAd, bool nativeWithPop);
    // The box above the ad panel.
    void RefreshLayoutForAd();
    // The box back at its place.
    void RefreshLayoutForNative();

    void onOkBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onCancelBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);

    engine::ui::Layout* layout_ad() const { return layout_ad_; }
    engine::ui::Button* btn_ok() const { return btn_ok_; }
    engine::ui::Button* btn_yes() const { return btn_yes_; }
    engine::ui::Button* btn_no() const { return btn_no_; }
    engine::ui::Button* btn_free() const { return btn_free_; }
    engine::ui::Button* btn_win() const { return btn_win_; }
    engine::ui::Button* btn_rate() const { return btn_rate_; }
    engine::ui::ImageView* img_rate_star() const { return img_rate_star_; }
    engine::ui::ImageView* img_free_close() const { return img_free_close_; }

private:
    void ShowMsg();
    void SetText(const std::string& text);
    // The pop-ad notices around a message with an ad.
    void PopAdBegin();
    void PopAdEndLater();
    // Bounces in after delay; then, with pulse, pulses for ever.
    void Appear(engine::Node* node, float delay, bool pulse);
    void ShowOffer(const std::string& text, engine::ui::Widget* button, Callback onOk, Callback onCancel);
    void Press(bool ok);

    engine::ui::Layout* root_ = nullptr;
    KVWidget box_;
    engine::ui::Text* text_ = nullptr;
    engine::ui::Button* btn_ok_ = nullptr;
    engine::ui::Button* btn_yes_ = nullptr;
    engine::ui::Button* btn_no_ = nullptr;
    engine::ui::Button* btn_free_ = nullptr;
    engine::ui::Button* btn_win_ = nullptr;
    engine::ui::Button* btn_rate_ = nullptr;
    engine::ui::ImageView* img_rate_star_ = nullptr;
    engine::ui::ImageView* img_free_close_ = nullptr;
    Callback ok_callback_;
    Callback cancel_callback_;
    engine::ui::Layout* layout_ad_ = nullptr;
    std::string text_value_;
};
