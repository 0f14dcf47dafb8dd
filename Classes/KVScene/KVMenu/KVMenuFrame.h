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

// Tags of the menu panel's buttons (both "Button_camera" share 4). "Button_map" is the
// start-over button; the Map operations below act on "Button_scene".
enum EMenuBtnTag : int {
    kMenuBtnMenu = 0,
    kMenuBtnClose = 1,
    kMenuBtnHomePage = 2,
    kMenuBtnSound = 3,
    kMenuBtnCamera = 4,
    kMenuBtnMore = 5,
    kMenuBtnScene = 8,
};

// The node that carries a button's orbiting particle.
constexpr int kTagBtnEffect = 102984;

// The play scene's frame of buttons: the folding menu at the top left, the step arrows and
// Done at the bottom, the photograph room's take-photo button, the icon-ad gift spot and the
// gift box. The play menu, the room handlers and the pass screen drive the arrows, Done and
// the photograph buttons only through the arming, show, hide and fade operations.
class KVMenuFrame : public KVLayoutLogic {
public:
    // Takes the pressed widget.
    using BtnCallback = std::function<void(engine::Ref* sender)>;
    using Callback = std::function<void()>;

    // The thirteen holders, in order.
    enum Holder : int {
        kHolderMenu = 0,        // "Button_menu"
        kHolderClose = 1,       // "Button_close"
        kHolderHomePage = 2,    // "Button_map" (start over)
        kHolderSoundOn = 3,     // "Button_sound_on"
        kHolderSoundOff = 4,    // "Button_sound_off"
        kHolderCamera = 5,      // the panel's "Button_camera"
        kHolderMore = 6,        // "Button_more"
        kHolderScene = 7,       // "Button_scene"
        kHolderTakeCamera = 8,  // the root's "Button_camera", the photograph room's take-photo
        kHolderDone = 9,        // "Button_done"
        kHolderBack = 10,       // "Image_arrow_left"
        kHolderNext = 11,       // "Image_arrow_right"
        kHolderGift = 12,       // "Image_gift", the icon-ad spot
        kHolderCount = 13,
    };

    explicit KVMenuFrame(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVMenuFrame() override = default;
    void InitUI(engine::ui::Layout* root) override;
    // At every entry of the play scene (also after a mini-game): folds the menu, hides the
    // arrows, Done and the gift box.
    void RefreshData() override;
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    // Places Done by the room current at this moment and sets up the gift spot.
    void Open() override;
    void Close() override {}
    void Dispose() override {}

    // ---- touch listeners ----
    // Menu buttons act 0.6 s after the release, on the tag released last.
    void onMenuBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void DoMenuBtnAction(engine::Ref* sender);
    // The arrows act on touch began: the kept callback runs 0.25 s later.
    void onNextBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onBackBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onGiftBtnClick(engine::Ref* sender, engine::ui::TouchPhase phase);
    void onGiftBoxSelect(engine::Ref* sender, engine::ui::TouchPhase phase);

    // ---- menu ----
    void MenuOpen();
    void MenuClose();
    bool IsMenuOpen() const;

    // ---- arming ----
    // isDone: Done shown (its look unchanged: pair with DoneBtnOn/Off), next arrow hidden, a
    // non-empty callable becomes Done's click listener. Otherwise: next arrow shown and
    // active, Done hidden, a non-empty callable becomes the next callback. An empty callable
    // keeps what was there.
    void ActiveNextBtn(BtnCallback callback, bool isDone);
    void NextBtnOn();
    // Grey, but still shown and pressable: the kept callback still runs.
    void NextBtnOff();
    void DoneBtnOn();
    // Grey and disabled.
    void DoneBtnOff();
    // Fades the back arrow in; a non-empty callable replaces the back callback.
    void ActiveBackBtn(BtnCallback callback);

    // ---- shows, hides and fades (fades 0.2 s) ----
    void ShowBg();
    void HideBg();
    void FadeInBg();
    void FadeOutBg();
    void ShowBtnsMenu();
    void ShowNextBtn();
    void HideNextBtn();
    void FadeInNextBtn();
    void FadeOutNextBtn();
    void ShowBackBtn();
    void HideBackBtn();
    void FadeInBackBtn();
    void FadeOutBackBtn();
    void ShowDoneBtn();
    void HideDoneBtn();
    void FadeInDoneBtn();
    void FadeOutDoneBtn();
    void ShowTakeCameraBtn();
    void HideTakeCameraBtn();
    void FadeInTakeCameraBtn();
    void FadeOutTakeCameraBtn();
    // "Button_scene", the next-photo-scene button.
    void ShowMapBtn();
    void HideMapBtn();
    void FadeInMapBtn();
    void FadeOutMapBtn();

    // ---- photograph room ----
    // Index -1..4 -> +1, 5 -> 0; never reset.
    void SceneNext();
    void EffectTakeCameraBtn();
    // The on-closed step of a photograph: in the photograph state Done becomes active and
    // leads to the reward state.
    void OnSnapshotClosed();

    // ---- orbit effect ----
    void AddBtnEffect(engine::ui::Widget* widget);
    void HandleBtnEffect(engine::ui::Widget* widget);

    // ---- gift box ----
    // gameResId: the won look's game-resource row, 0 for an attempt that did not unlock.
    // onExit runs when the player closes a won gift (never for an empty one).
    void EnterGift(int gameResId, Callback onExit);
    void ExitGift(Callback onClosed);
    // The board 100 points below its place.
    void RefreshGiftLayoutForNative();
    void ShowGiftBoxes();
    void HideGiftBoxes();
    void ShowGift();
    void HideGift();
    void HideGiftBg();
    void HideGiftTitle();
    void HideGiftSelectWords();
    void HideGiftGetWords();
    void HideGiftEmptyWords();
    void ShowGiftAni();
    void HideGiftAni();
    void ShowGiftSkinGet();
    void HideGiftSkinGet();
    void FadeInGiftSkinGet();

    // ---- gift spot ----
    void ShowGiftBtn();
    void HideGiftBtn();

    // ---- state ----
    int clicked_tag() const { return clicked_tag_; }
    int photo_scene_index() const { return photo_scene_index_; }
    bool is_gift_empty() const { return is_gift_empty_; }
    const KVWidget& holder(Holder h) const { return holders_[h]; }
    engine::ui::Widget* widget(Holder h) const { return holders_[h].widget(); }
    engine::ui::ImageView* gift() const;
    engine::ui::Layout* root() const { return root_; }
    engine::ui::Layout* btns_panel() const { return btns_panel_; }
    engine::ui::Layout* gift_panel() const { return gift_panel_; }
    const KVWidget& gift_bg() const { return gift_bg_; }
    const KVWidget& gift_box(int k) const { return gift_boxes_[k]; }
    const KVWidget& gift_skin() const { return gift_skin_; }
    engine::ui::ImageView* gift_skin_bg() const { return gift_skin_bg_; }
    engine::ui::ImageView* gift_words_choose() const { return words_choose_; }
    engine::ui::ImageView* gift_words_get() const { return words_get_; }
    engine::ui::ImageView* gift_words_empty() const { return words_empty_; }
    engine::Armature* gift_armature() const { return gift_armature_; }

private:
    void SceneAction();
    void MenuOpenEnable();
    void MenuCloseEnable();
    void SetFoldedEnabled();
    void StartOverYes();
    void OpenGiftBox();
    void RevealGift();
    void RevealGiftGrow();
    void GiftSpotClicked();
    void ArrowBack(Holder h);
    // A delayed call on the current scene that keeps this logic alive until it runs.
    void Later(float t, Callback fn);

    engine::ui::Layout* root_ = nullptr;
    engine::ui::Layout* btns_panel_ = nullptr;
    KVWidget holders_[kHolderCount];
    int clicked_tag_ = -1;
    engine::Armature* effect_armature_ = nullptr;
    int photo_scene_index_ = -1;
    BtnCallback next_callback_;
    BtnCallback back_callback_;

    // gift box
    engine::ui::Layout* gift_panel_ = nullptr;
    KVWidget gift_bg_;
    engine::ui::ImageView* gift_title_ = nullptr;
    engine::ui::ImageView* words_choose_ = nullptr;
    engine::ui::ImageView* words_get_ = nullptr;
    engine::ui::ImageView* words_empty_ = nullptr;
    KVWidget gift_boxes_[3];
    engine::Armature* gift_armature_ = nullptr;
    engine::ui::ImageView* gift_skin_bg_ = nullptr;
    KVWidget gift_skin_;
    bool is_gift_empty_ = false;
    int chosen_box_ = -1;
};
