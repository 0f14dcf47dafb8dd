#pragma once
#include "KVScene/KVLayoutLogic.h"

namespace engine::ui {
class ImageView;
}

// The home page.
class KVHomePageScreen : public KVLayoutLogic {
public:
    explicit KVHomePageScreen(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVHomePageScreen() override = default;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override;
    void Close() override {}
    void Dispose() override {}

    // Hides the icon-advertisement spot.
    void HideGiftBtn();
    engine::ui::ImageView* gift() const { return img_gift_; }

private:
    engine::ui::Layout* root_ = nullptr;
    engine::ui::ImageView* img_gift_ = nullptr;
};
