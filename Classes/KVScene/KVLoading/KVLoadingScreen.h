#pragma once
#include <functional>

#include "KVScene/KVLayoutLogic.h"

namespace engine::ui {
class ImageView;
}

// The curtain over every screen. At the first opening it loads the game in fifteen steps,
// one per frame, and opens the home page; before play it shows the host's native ad for
// fifteen beats of its dots and then runs the caller's callback.
class KVLoadingScreen : public KVLayoutLogic {
public:
    static constexpr int kLoadSteps = 15;

    explicit KVLoadingScreen(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVLoadingScreen() override = default;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override;
    void Close() override {}
    void Dispose() override;

    void ShowNativeAdLoading(std::function<void()> callback);
    engine::ui::Layout* layout_ad() const { return layout_ad_; }

    void LoadGame();
    void HandleNativeAdLoading();
    void LoadingEffect();
    void ShowLoading();
    void HideLoading();
    void RefreshLayoutForAd();
    void RefreshLayoutForNative();
    void GoToHomePageScreen();

    int step() const { return step_; }
    engine::ui::Layout* curtain() const { return layout_loading_; }
    engine::ui::ImageView* dot(int i) const { return i >= 0 && i < 3 ? dots_[i] : nullptr; }

private:
    engine::ui::Layout* layout_loading_ = nullptr;
    engine::ui::ImageView* img_loading_bg_ = nullptr;
    engine::Vec2 loading_bg_pos_;
    engine::ui::ImageView* dots_[3] = {nullptr, nullptr, nullptr};
    int step_ = 0;
    std::function<void()> after_ad_;
    engine::ui::Layout* layout_ad_ = nullptr;
};
