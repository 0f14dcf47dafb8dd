#pragma once
#include "KVData/KVStaticUIBackgroundTbl.h"
#include "KVScene/KVLayoutLogic.h"

namespace engine::ui {
class ImageView;
}

// The full-screen picture under the home page, the room selection and the play scene.
class KVGameBackground : public KVLayoutLogic {
public:
    explicit KVGameBackground(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVGameBackground() override = default;
    void InitUI(engine::ui::Layout* root) override;
    // Picks the picture of the scene being entered.
    void RefreshData() override;
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // At once, or faded out and in over 1 s each.
    void RefreshScreenBg(const EUIBackgroundId& id, bool animated);
    void RefreshScreenBgComplete();
    EUIBackgroundId current_bg() const { return current_bg_; }
    engine::ui::ImageView* image() const { return img_bg_; }

private:
    engine::ui::ImageView* img_bg_ = nullptr;
    EUIBackgroundId current_bg_ = kUIBackgroundNone;
};
