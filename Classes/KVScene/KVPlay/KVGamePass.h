#pragma once
#include <functional>

#include "KVScene/KVLayoutLogic.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
class ImageView;
}  // namespace engine::ui

// The pass screen between rooms: praise, the next room (or a fresh start after the
// photograph), a replay of the room just played, and the host's native ad in "Panel_ad".
class KVGamePass : public KVLayoutLogic {
public:
    using Callback = std::function<void()>;

    explicit KVGamePass(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVGamePass() override = default;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override { HideGamePass(); }
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // Shows the screen with its entrance; the next button follows the room just left.
    void EnterGamePass();
    // The board bounces away, the screen hides, and then runs 0.1 s later.
    void ExitGamePass(bool hideNativeAd, Callback then);
    void HandleNativeAd();
    void RefreshLayoutForNative();
    void RefreshLayoutForAd();

    void onNextBtnTouchCallback(engine::Ref* sender, engine::ui::TouchPhase type);
    void onReplayBtnTouchCallback(engine::Ref* sender, engine::ui::TouchPhase type);

    void ShowGamePass();
    void HideGamePass();
    void HideImgBg();
    void HideTitleImg();
    void HideTitleWords();
    void ShowShadowBg();
    void HideShadowBg();
    void ShowResetBtn();
    void HideResetBtn();
    void HideSpaBtn();
    void ShowMakeoverBtn();
    void HideMakeoverBtn();
    void ShowDressupBtn();
    void HideDressupBtn();
    void ShowPhotographBtn();
    void HidePhotographBtn();
    void ShowSelectBtn();
    void HideSelectBtn();

    bool IsShowGamePass() const;
    engine::ui::ImageView* img_bg() const { return img_bg_; }
    engine::ui::ImageView* shadow_bg() const { return shadow_bg_; }
    engine::ui::Layout* ad_panel() const { return ad_panel_; }

private:
    // The pressed button squashes and is disabled; its action runs when the squash ends.
    void PressThen(engine::ui::Button* button, Callback action);
    // The button shown for the room just left, by the game machine's previous state.
    engine::ui::Button* NextButton() const;

    engine::ui::Layout* root_ = nullptr;
    engine::ui::ImageView* img_bg_ = nullptr;
    engine::ui::ImageView* title_img_ = nullptr;
    engine::ui::ImageView* title_words_ = nullptr;
    engine::ui::ImageView* shadow_bg_ = nullptr;
    engine::ui::Button* reset_btn_ = nullptr;
    engine::ui::Button* spa_btn_ = nullptr;
    engine::ui::Button* makeover_btn_ = nullptr;
    engine::ui::Button* dressup_btn_ = nullptr;
    engine::ui::Button* photograph_btn_ = nullptr;
    engine::ui::Button* select_btn_ = nullptr;
    engine::ui::Layout* ad_panel_ = nullptr;
};
