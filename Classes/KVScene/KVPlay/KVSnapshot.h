#pragma once
#include <functional>
#include <string>

#include "KVScene/KVLayoutLogic.h"
#include "engine/ui/Widget.h"

namespace engine {
class RenderTexture;
class Sprite;
namespace ui {
class Button;
class ImageView;
}  // namespace ui
}  // namespace engine

// The photograph screen: the background and the play area with the heroine rendered into
// one picture with the logo in its bottom-right corner, shown in a frame with save, e-mail
// and close buttons. While it is shown the play area, the play menu and the menu frame take
// no touches.
class KVSnapshot : public KVLayoutLogic {
public:
    explicit KVSnapshot(ELayoutId id);
    ~KVSnapshot() override;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override { HideSnapshot(); }
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // Flashes, captures anew and shows the screen; onClosed runs once after it has closed.
    void ShowSnapshotWithAction(std::function<void()> onClosed);
    // Shrinks the frame away unless an e-mail is waiting for its picture.
    void HideSnapshotWithAction();
    // True while the root is shown.
    bool IsShowSnapShot() const;

    void ShowSnapshot();
    void HideSnapshot();
    // The capture: touches off on the play screens, layouts 5 and 6 and the logo rendered.
    void RefreshSnapshot();
    // True once the picture of this opening is saved (now or by an earlier press).
    bool saveCapturePicture();
    void FlushCapturePicture();
    void CapturePictureComplete();
    void shareToEmailCallback(const std::string& path);
    void HideSnapshotWithActionComplete();

    void onCloseBtnClick(engine::Ref* sender, engine::ui::TouchPhase type);
    void onEmailClick(engine::Ref* sender, engine::ui::TouchPhase type);
    void onPhotoBtnClick(engine::Ref* sender, engine::ui::TouchPhase type);

    engine::RenderTexture* render_texture() const { return render_texture_; }
    engine::Sprite* capture_sprite() const { return capture_sprite_; }
    const std::string& capture_path() const { return capture_path_; }
    bool is_email_pending() const { return is_email_pending_; }
    bool is_picture_flushed() const { return is_picture_flushed_; }

private:
    // The notice after a press of the photo or e-mail button; its OK keeps the play screens
    // locked, since the photograph is still shown.
    void ShowSaveNotice(bool saved);

    engine::ui::Layout* root_ = nullptr;
    engine::ui::ImageView* img_bg_ = nullptr;
    engine::ui::Layout* photo_panel_ = nullptr;
    engine::ui::Button* close_btn_ = nullptr;
    engine::ui::Button* email_btn_ = nullptr;
    engine::ui::Button* photo_btn_ = nullptr;
    engine::ui::Layout* draw_panel_ = nullptr;
    engine::RenderTexture* render_texture_ = nullptr;
    engine::Sprite* capture_sprite_ = nullptr;
    std::string capture_path_;
    bool is_email_pending_ = false;
    bool is_picture_flushed_ = false;
    std::function<void()> on_closed_;
};
