/*
 * Shows one full-screen picture and swaps its texture when the scene or room changes. InitUI finds
 * and fits the image; RefreshData and callers of RefreshScreenBg choose an id, and
 * RefreshScreenBgComplete turns the stored id into a texture through the background table.
 */
#include "KVScene/KVBackground/KVGameBackground.h"

#include "KVAssert.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVUiLookup.h"
#include "engine/actions/Action.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {
}

void KVGameBackground::InitUI(engine::ui::Layout* root) {
    if (!root) {
        KV_ASSERT(false, "KVGameBackground: ui::Layout* null !");
        return;
    }
    img_bg_ = KVChild<engine::ui::ImageView>(root, "Image_bg");
    KV_ASSERT(img_bg_ != nullptr, "");
    current_bg_ = kUIBackgroundHomePage;  // what the file shows; nothing is loaded here
    if (img_bg_) {
        FitResolution* fit = FitResolution::SharedFitResolution();
        // The picture is stretched to the whole design size and its position kept relative to the
        // centre, so no border shows on other aspects.
        fit->FitNodeResolutionScale(img_bg_);
        fit->FitNodeRelativeEditor(img_bg_, FitResolution::kFitCenter, FitResolution::kFitCenter);
    }
}

// Reads the scene manager's current id, which must already be that of the scene being entered.
void KVGameBackground::RefreshData() {
    switch (KVSceneManager::SharedSceneManager()->current_scene_id()) {
        case kSceneHomePage: RefreshScreenBg(kUIBackgroundHomePage, false); break;
        case kSceneLevelSelect: RefreshScreenBg(kUIBackgroundRoomSelect, false); break;
        default: break;  // the play scene keeps its picture until a room sets one
    }
}

void KVGameBackground::RefreshScreenBg(const EUIBackgroundId& id, bool animated) {
    // Stored even without an image, and read again when the texture is loaded: a newer id set
    // during a fade-out is the one that appears.
    current_bg_ = id;
    if (!img_bg_) return;
    if (!animated) {
        // A fade cut short by a scene switch must not leave the picture see-through.
        img_bg_->stopAllActions();
        img_bg_->setVisible(true);
        img_bg_->setOpacity(255);
        RefreshScreenBgComplete();
        return;
    }
    // The texture changes after 1 s, while the picture is fully transparent. The callback holds
    // this, so the object must outlive the running action.
    img_bg_->runAction(engine::Sequence::create(
        {engine::FadeOut::create(1.0f), engine::Call::create([this] { RefreshScreenBgComplete(); }),
         engine::FadeIn::create(1.0f)}));
}

void KVGameBackground::RefreshScreenBgComplete() {
    // kUIBackgroundNone keeps the texture already shown.
    if (current_bg_ == kUIBackgroundNone || !img_bg_) return;
    StaticUIBackground* row = KVStaticUIBackgroundTbl::SharedStaticUIBackgroundTbl()->static_ui_background(current_bg_);
    if (!row) {
        KV_ASSERT(false, "");
        return;
    }
    img_bg_->loadTexture(row->bg_file(), engine::ui::TextureKind::File);
}
