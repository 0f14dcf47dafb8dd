#pragma once
#include <functional>
#include <string>

#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVWidget.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

// The modal message box over every screen but the loading curtain.
class KVMessageBoxScreen : public KVLayoutLogic {
public:
    using Callback = std::function<void()>;

    explicit KVMessageBoxScreen(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVMessageBoxScreen() override = default;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override { HideMsg(); }
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // A yes/no question; either callback may be empty.
    void ShowMsgWithYN(const std::string& text, Callback onYes, Callback onNo);
    void HideMsg();
    bool IsShowMsg() const;
    // Presses the first visible of "Button_no", "Image_free_close" (cancel), "Button_ok",
    // "Button_yes", "Button_free", "Button_rate" (OK), as the back key should.
    void HandleDefaultBtn();
    KVWidget& img_bg() { return box_; }
    const std::string& text() const { return text_value_; }

private:
    void ShowMsg();
    void PressOk();
    void PressCancel();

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
