/*
 * Runs a curtain in two modes that share step_, the dots and the picture. Open resets step_ and,
 * while the real-loading flag is set, starts LoadGame, which does one piece of work per call and
 * reschedules itself until the home page opens. ShowNativeAdLoading places the host's ad, and
 * HandleNativeAdLoading then counts beats on step_ before running the kept callback. InitUI must
 * come first, because it finds the widgets and records the picture position that both ad layouts
 * start from.
 */
#include "KVScene/KVLoading/KVLoadingScreen.h"

#include "KVAssert.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVUiLookup.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {
// LoadGame reads entry step_ - 1 at steps 1 to 6, so an added or removed atlas also needs its case
// labels and kLoadSteps changed.
constexpr const char* kAtlases[] = {
    "ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist", "ani/ItemAnimation/game_ani.plist",
    "ui/ui_part_0.plist",                     "ui/ui_part_1.plist",              "ui/ui_part_2.plist",
};
}  // namespace

void KVLoadingScreen::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !");
    layout_loading_ = KVChild<engine::ui::Layout>(root, "Panel_loading");
    KV_ASSERT(layout_loading_ != nullptr, "");
    img_loading_bg_ = KVChild<engine::ui::ImageView>(layout_loading_, "Image_loading_bg");
    KV_ASSERT(img_loading_bg_ != nullptr, "");
    const engine::Size curtain = layout_loading_ ? layout_loading_->getContentSize() : engine::Size();
    if (img_loading_bg_) {
        // The file holds the picture's offset from the curtain's centre.
        const engine::Vec2 p = img_loading_bg_->getPosition();
        // With a curtain of 640 by 960, an offset of (10, 20) becomes the position (330, 500).
        img_loading_bg_->setPosition(p.x + curtain.width / 2, p.y + curtain.height / 2);
        // This is the unshifted base: RefreshLayoutForAd adds to it instead of to the current
        // position, so repeated ads don't push the picture ever higher.
        loading_bg_pos_ = img_loading_bg_->getPosition();
    }
    const char* dot_names[3] = {"Image_dot1", "Image_dot2", "Image_dot3"};
    for (int i = 0; i < 3; ++i) {
        dots_[i] = KVChild<engine::ui::ImageView>(img_loading_bg_, dot_names[i]);
        KV_ASSERT(dots_[i] != nullptr, "");
    }
    layout_ad_ = KVChild<engine::ui::Layout>(layout_loading_, "Panel_ad");
    KV_ASSERT(layout_ad_ != nullptr, "");
    if (layout_ad_) {
        // The panel stays hidden and serves as a placeholder: its world origin and size give the
        // rectangle handed to the host's ad.
        layout_ad_->setPosition(curtain.width / 2, curtain.height / 2 - 160);
        layout_ad_->setVisible(false);
    }
    if (layout_loading_) {
        FitResolution::SharedFitResolution()->FitNodeRelativeEditor(layout_loading_, FitResolution::kFitCenter,
                                                                    FitResolution::kFitCenter);
    }
}

void KVLoadingScreen::Open() {
    // Hidden first, so an opening after the game has loaded leaves the curtain down until
    // something shows it.
    HideLoading();
    step_ = 0;
    if (KVRuntimeInfo::SharedRuntimeInfo()->is_real_loading()) {
        ShowLoading();
        DelayTimeFunc(0.5f, this, &KVLoadingScreen::LoadGame);
    }
}

void KVLoadingScreen::LoadGame() {
    ShowLoading();
    LoadingEffect();
    KVLayoutManager* layouts = KVLayoutManager::SharedLayoutManager();
    switch (step_) {
        case 0:
            if (!KVUserInfo::SharedUserInfo()->Initialize()) {
                KV_ASSERT(false, "KVUserInfo::SharedUserInfo()->Initialize() error !");
            }
            break;
        case 1: case 2: case 3: case 4: case 5: case 6:
            // Step 1 loads entry 0 and step 6 entry 5, so the atlases are in the frame cache
            // before step 7 builds the first layout.
            engine::FrameCache::getInstance()->addFromPlist(kAtlases[step_ - 1]);
            break;
        // The result is not needed here: the manager caches the layout, and one that could not be
        // built is tried again at its next demand.
        case 7: layouts->AddLayout(kLayoutRoomSelect); break;
        case 8: layouts->AddLayout(kLayoutGameBackground); break;
        case 9: layouts->AddLayout(kLayoutGameContent); break;
        case 10: layouts->AddLayout(kLayoutGameMenu); break;
        case 11: layouts->AddLayout(kLayoutMenuFrame); break;
        case 12:
            layouts->AddLayout(kLayoutMessageBox);
            layouts->AddLayout(kLayoutSnapshot);
            break;
        case 13: layouts->AddLayout(kLayoutHomePage); break;
        case 14:
            GoToHomePageScreen();
            // With the flag cleared, a later Open no longer starts LoadGame.
            KVRuntimeInfo::SharedRuntimeInfo()->set_is_real_loading(false);
            break;
        default: break;
    }
    ++step_;
    // Step 14 raises step_ to 15, which ends the chain.
    if (step_ < kLoadSteps) DelayTimeFunc(0.0f, this, &KVLoadingScreen::LoadGame);
}

void KVLoadingScreen::LoadingEffect() {
    // The number of lit dots cycles through 0, 1, 2 and 3: step 6 lights two. Adding 4 before the
    // second remainder keeps the result in range even for a negative step_.
    const int shown = ((step_ % 4) + 4) % 4;
    for (int i = 0; i < 3; ++i) {
        if (dots_[i]) dots_[i]->setVisible(i < shown);
    }
}

void KVLoadingScreen::ShowLoading() {
    if (layout_loading_) layout_loading_->setVisible(true);
}

void KVLoadingScreen::HideLoading() {
    if (layout_loading_) layout_loading_->setVisible(false);
}

// Beats count on from the current step_, which this method does not reset; Open has to run before
// it for the full fifteen.
void KVLoadingScreen::ShowNativeAdLoading(std::function<void()> callback) {
    after_ad_ = std::move(callback);
    // An earlier ad may have left its own size on the panel, so each run starts again from 400 by
    // 300.
    if (layout_ad_) layout_ad_->setContentSize(engine::Size(400, 300));
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    bridge->HideNativeAd();
    if (layout_ad_ && bridge->HaveNativeAd()) {
        const engine::Vec2 origin = layout_ad_->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Size size = layout_ad_->getContentSize();
        engine::Rect r(origin.x, origin.y, size.width, size.height);
        bridge->ShowNativeAd(r);
        bridge->HideBannerAD();
        // The panel takes the size held in r after the call, and this must precede
        // RefreshLayoutForAd, which raises the picture by half the panel's height: 150 for a
        // height of 300.
        layout_ad_->setContentSize(r.size);
        RefreshLayoutForAd();
    } else {
        RefreshLayoutForNative();
    }
    DelayTimeFunc(0.5f, this, &KVLoadingScreen::HandleNativeAdLoading);
}

void KVLoadingScreen::HandleNativeAdLoading() {
    ShowLoading();
    LoadingEffect();
    ++step_;
    // From 0, the first fourteen calls reschedule and the fifteenth ends the wait, about 4.7 s
    // after the start (0.5 + 14 x 0.3). The curtain is still visible when the callback runs.
    if (step_ <= 14) {
        DelayTimeFunc(0.3f, this, &KVLoadingScreen::HandleNativeAdLoading);
        return;
    }
    KVDataLevel::sharedInstance()->HideNativeAd();
    // Assigning after_ad_ while it was being called would destroy the running closure; the copy
    // keeps it alive.
    std::function<void()> then = after_ad_;  // the callback may start another curtain
    if (then) then();
}

void KVLoadingScreen::RefreshLayoutForAd() {
    if (!img_loading_bg_ || !layout_ad_) return;
    img_loading_bg_->setPosition(loading_bg_pos_.x, loading_bg_pos_.y + layout_ad_->getContentSize().height / 2);
}

void KVLoadingScreen::RefreshLayoutForNative() {
    if (img_loading_bg_) img_loading_bg_->setPosition(loading_bg_pos_);
}

void KVLoadingScreen::GoToHomePageScreen() { KVSceneManager::SharedSceneManager()->GoToHomePageScreen(); }

void KVLoadingScreen::Dispose() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->removeForKey("loading.jpg");
    cache->removeForKey("loading/loading_bg.png");
    cache->removeForKey("loading/loading.png");
    cache->removeForKey("loading/dot.png");
}
