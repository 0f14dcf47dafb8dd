#pragma once
#include <functional>

#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVWidget.h"
#include "engine/ui/Widget.h"

namespace engine {
class Armature;
}
namespace engine::ui {
class Button;
class ImageView;
}  // namespace engine::ui

// The home page: start (to the room selection), share, rate, the music switch, the
// mini-games and, when the host has one, the icon advertisement at the gift image.
class KVHomePageScreen : public KVLayoutLogic {
public:
    using Callback = std::function<void()>;

    explicit KVHomePageScreen(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVHomePageScreen() override = default;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override;
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override;
    void Close() override {}
    void Dispose() override {}

    // Share, music and rate act on the release, the gift image and the mini-games on the touch.
    void onPlayBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onShareBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onMusicBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onRateBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onGiftBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onMiniGameBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);

    void PlayLogo();
    // The start button gives way to its armature; callback runs 37/30 s later.
    void PlayStartBtn(Callback callback);
    void ShowAniLogo();
    void HideAniLogo();
    void ShowAniStartBtn();
    void HideAniStartBtn();
    // Hides the icon-advertisement spot.
    void HideGiftBtn();

    // The icon ad's place: the gift image's world origin with its size, times its scale
    // when scaled.
    engine::Rect GiftRect(bool scaled) const;

    engine::ui::ImageView* gift() const;
    engine::ui::Button* start_btn() const { return btn_start_; }
    engine::ui::Button* minigame_btn() const { return btn_minigame_; }
    engine::ui::Button* music_on_btn() const { return btn_music_on_; }
    engine::ui::Button* music_off_btn() const { return btn_music_off_; }
    engine::ui::Button* share_btn() const { return btn_share_; }
    engine::ui::Button* rate_btn() const { return btn_rate_; }
    engine::Armature* start_armature() const { return ani_start_; }
    engine::Armature* logo_armature() const { return ani_logo_; }

private:
    void AfterMiniGame();
    void ShowMusicBtns();  // the one of the two buttons that matches the sound switch
    // A delayed call on the current scene that keeps this logic alive until it runs.
    void Later(float t, Callback fn);

    engine::ui::Layout* root_ = nullptr;
    engine::ui::Button* btn_share_ = nullptr;
    engine::ui::Button* btn_music_on_ = nullptr;
    engine::ui::Button* btn_music_off_ = nullptr;
    engine::ui::Button* btn_rate_ = nullptr;
    engine::ui::Button* btn_start_ = nullptr;
    engine::ui::Button* btn_parent_ = nullptr;
    KVWidget gift_;
    engine::Armature* ani_start_ = nullptr;
    engine::Armature* ani_logo_ = nullptr;
    engine::ui::Button* btn_minigame_ = nullptr;
    // The music buttons' scale after building: every squash starts from it.
    engine::Vec2 music_on_scale_{1, 1};
    engine::Vec2 music_off_scale_{1, 1};
};
