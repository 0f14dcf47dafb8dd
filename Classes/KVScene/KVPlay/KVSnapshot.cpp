/*
 * Renders the play screens into a texture, shows the result in a framed panel, and saves or
 * e-mails it on request. An opening flashes, captures and then locks the play screens, which stay
 * locked until the closing animation has ended. Saving takes two steps: the file is written at
 * once and handed to the host a second later, and an e-mail waits for that hand-over. Three values
 * carry this state: capture_path_ (empty until the picture is saved), is_picture_flushed_ and
 * is_email_pending_. Each capture resets them, so every opening saves its own picture.
 */
#include "KVScene/KVPlay/KVSnapshot.h"

#include <cmath>

#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVAudioTbl.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVUiLookup.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

const char* const kSavedText = "Success! The picture that created has been added into your Photos Album!";
const char* const kNotSavedText = "The picture could not be saved.";
const char* const kLogoFile = "snapshot/logo.png";

engine::ui::Layout* LayoutRoot(ELayoutId id) {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
    return layout ? layout->ui() : nullptr;
}

KVMessageBoxScreen* MessageBox() {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutMessageBox);
    return layout ? layout->logic_cast<KVMessageBoxScreen>() : nullptr;
}

}  // namespace

KVSnapshot::KVSnapshot(ELayoutId id) : KVLayoutLogic(id) {}

// The render texture was retained when it was created and is released here; the sprite belongs to
// the node tree and is just taken out of it.
KVSnapshot::~KVSnapshot() {
    if (capture_sprite_) capture_sprite_->removeFromParent();
    if (render_texture_) render_texture_->release();
}

void KVSnapshot::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVSnapshot: ui::Layout* null !");
    const engine::Size d = engine::Director::getInstance()->winSize();
    // The layout is drawn for 640 by 960, and each axis is stretched on its own: a 768 by 1024
    // window gives 1.2 across and about 1.07 up.
    const engine::Vec2 s(d.width / 640.0f, d.height / 960.0f);

    root_ = root;
    if (root_) root_->setVisible(false);
    img_bg_ = KVChild<engine::ui::ImageView>(root, "Image_bg");
    KV_ASSERT(img_bg_ != nullptr, "KVSnapshot: Image_bg missing");
    photo_panel_ = KVChild<engine::ui::Layout>(root, "Panel_photo");
    KV_ASSERT(photo_panel_ != nullptr, "KVSnapshot: Panel_photo missing");
    close_btn_ = KVChild<engine::ui::Button>(photo_panel_, "Button_close");
    KV_ASSERT(close_btn_ != nullptr, "KVSnapshot: Button_close missing");
    email_btn_ = KVChild<engine::ui::Button>(photo_panel_, "Button_email");
    KV_ASSERT(email_btn_ != nullptr, "KVSnapshot: Button_email missing");
    photo_btn_ = KVChild<engine::ui::Button>(photo_panel_, "Button_photo");
    KV_ASSERT(photo_btn_ != nullptr, "KVSnapshot: Button_photo missing");
    draw_panel_ = KVChild<engine::ui::Layout>(photo_panel_, "Panel_draw");
    KV_ASSERT(draw_panel_ != nullptr, "KVSnapshot: Panel_draw missing");

    if (img_bg_) img_bg_->setScale(s.x, s.y);
    if (draw_panel_) {
        const engine::Size size = draw_panel_->getContentSize();
        const engine::Vec2 pos = draw_panel_->getPosition();
        draw_panel_->setContentSize(engine::Size(size.width * s.x, size.height * s.y));
        draw_panel_->setPosition(engine::Vec2(pos.x * s.x, pos.y * s.y));
    }
    if (img_bg_ && close_btn_) {
        const engine::Size b(img_bg_->getContentSize().width * img_bg_->getScaleX(),
                             img_bg_->getContentSize().height * img_bg_->getScaleY());
        const engine::Vec2 a = img_bg_->getAnchorPoint();
        const engine::Size btn = close_btn_->getContentSize();
        // The offset is measured from the middle of the scaled background towards its top-right
        // corner. With a centre anchor, a 640 by 960 background and a 60 by 60 button, this gives
        // (320 - 60, 480 - 12) = (260, 468).
        close_btn_->setPosition(engine::Vec2(b.width * a.x - btn.width, b.height * a.y - 0.2f * btn.height));
    }
    for (engine::ui::Button* btn : {email_btn_, photo_btn_}) {
        if (btn) btn->setPosition(engine::Vec2(btn->getPositionX() * s.x, btn->getPositionY() * s.y));
    }
    FitResolution* fit = FitResolution::SharedFitResolution();
    if (img_bg_) fit->FitNodeRelativeEditor(img_bg_, FitResolution::kFitCenter, FitResolution::kFitCenter);
    if (photo_panel_) fit->FitNodeRelativeEditor(photo_panel_, FitResolution::kFitCenter, FitResolution::kFitCenter);

    if (close_btn_) {
        close_btn_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::TouchPhase type) { onCloseBtnClick(sender, type); });
    }
    if (email_btn_) {
        email_btn_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::TouchPhase type) { onEmailClick(sender, type); });
    }
    if (photo_btn_) {
        photo_btn_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::TouchPhase type) { onPhotoBtnClick(sender, type); });
    }
}

bool KVSnapshot::IsShowSnapShot() const { return root_ && root_->isVisible(); }

void KVSnapshot::ShowSnapshotWithAction(std::function<void()> onClosed) {
    on_closed_ = std::move(onClosed);
    if (root_) {
        root_->setVisible(true);
        // The frame stays hidden during the flash, so the last picture does not show through
        // before the new capture replaces it.
        if (img_bg_) img_bg_->setVisible(false);
        if (photo_panel_) photo_panel_->setVisible(false);
        // The reference in the call keeps this screen alive until the action has run or been
        // dropped.
        engine::RefPtr<engine::Ref> keep(this);
        root_->stopAllActions();
        root_->runAction(engine::Sequence::create({engine::FadeIn::create(0.1f), engine::FadeOut::create(0.1f),
                                                   engine::Call::create([this, keep] {
                                                       ShowSnapshot();
                                                       RefreshSnapshot();
                                                   })}));
    }
    KVDataLevel* host = KV::shareDataLevel();
    host->ShowPopADBegin(false);
    // The flash takes 0.2 s, so the capture normally comes before this second host call at 0.5 s.
    DelayTimeFunc(0.5f, engine::Call::create([] { KV::shareDataLevel()->ShowPopADEnd(false); }));
}

void KVSnapshot::ShowSnapshot() {
    if (root_) {
        root_->setVisible(true);
        // The flash ends with a fade-out, which leaves the root transparent; the opacity has to be
        // put back before anything can be seen.
        root_->setOpacity(255);
    }
    const engine::Size d = engine::Director::getInstance()->winSize();
    if (img_bg_) {
        img_bg_->setVisible(true);
        // Closing shrinks the background and the panel to 0.2. The background returns to its
        // window scale and the panel to 1, because the panel's contents were already sized for the
        // window in InitUI.
        img_bg_->setScale(d.width / 640.0f, d.height / 960.0f);
    }
    if (photo_panel_) {
        photo_panel_->setVisible(true);
        photo_panel_->setScale(1.0f);
    }
}

// Hides the root and nothing more: touches stay as they are and on_closed_ does not run. A normal
// close goes through HideSnapshotWithActionComplete, which does both.
void KVSnapshot::HideSnapshot() {
    if (root_) root_->setVisible(false);
}

void KVSnapshot::RefreshSnapshot() {
    KVSceneManager::SharedSceneManager()->CloseTouchble();

    const engine::Size w = engine::Director::getInstance()->winSize();
    engine::RefPtr<engine::Sprite> logo(engine::Sprite::create(kLogoFile));
    KV_ASSERT(logo != nullptr, "KVSnapshot: snapshot/logo.png missing");
    if (logo) {
        const engine::Size l = logo->getContentSize();
        // The logo's centre lies half its size in from the right and bottom edges: in a 640 wide
        // window a 100 by 40 logo is placed at (590, 20).
        logo->setPosition(engine::Vec2(w.width - l.width * 0.5f, l.height * 0.5f));
    }

    // The texture is made on the first capture, at window size, and used again for later ones;
    // beginWithClear wipes the previous picture.
    if (!render_texture_) {
        render_texture_ = engine::RenderTexture::create(static_cast<int>(w.width), static_cast<int>(w.height));
        KV_ASSERT(render_texture_ != nullptr, "KVSnapshot: no render texture for the photograph");
        if (render_texture_) render_texture_->retain();
    }
    if (render_texture_) {
        render_texture_->setPosition(engine::Vec2(w.width * 0.5f, w.height * 0.5f));
        render_texture_->beginWithClear(0.0f, 0.0f, 0.0f, 1.0f);
        // Only the background and the play area: the menus stay out of the picture.
        for (ELayoutId id : {kLayoutGameBackground, kLayoutGameContent}) {
            if (engine::Node* layer = LayoutRoot(id)) layer->visit();
        }
        if (logo) static_cast<engine::Node*>(logo.get())->visit();
        render_texture_->end();
    }

    if (capture_sprite_) {
        capture_sprite_->removeFromParent();
        capture_sprite_ = nullptr;
    }
    if (render_texture_ && draw_panel_) {
        capture_sprite_ = engine::Sprite::createWithTexture(render_texture_->texture());
        if (capture_sprite_) {
            const engine::Size panel = draw_panel_->getContentSize();
            capture_sprite_->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            capture_sprite_->setPosition(engine::Vec2(0.0f, 0.0f));
            // The rows of a render texture run bottom up, so without the flip the preview would
            // stand on its head.
            capture_sprite_->setFlippedY(true);
            // Shrinks the window-sized picture to fill the panel exactly: a 400 wide panel in a
            // 640 wide window gives 0.625 across.
            capture_sprite_->setScale(panel.width / w.width, panel.height / w.height);
            draw_panel_->addChild(capture_sprite_, 1);
        }
    }
    // An empty path marks the new picture as unsaved. With the old path left in place, the next
    // press would count as saved and the new picture would never be written.
    capture_path_.clear();
    is_email_pending_ = false;
    is_picture_flushed_ = false;
}

void KVSnapshot::onPhotoBtnClick(engine::Ref*, engine::ui::TouchPhase type) {
    if (type != engine::ui::TouchPhase::Ended) return;
    KV::shareSound()->playSound(kAudioClick, false);
    ShowSaveNotice(saveCapturePicture());
}

void KVSnapshot::onEmailClick(engine::Ref*, engine::ui::TouchPhase type) {
    if (type != engine::ui::TouchPhase::Ended) return;
    if (is_email_pending_) return;
    // Set before the save, because a picture that is already flushed is sent from inside
    // saveCapturePicture, and that step reads this flag. A failed save clears it again. Further
    // presses are ignored until the e-mail has gone out.
    is_email_pending_ = true;
    KV::shareSound()->playSound(kAudioClick, false);
    if (!saveCapturePicture()) ShowSaveNotice(false);
}

void KVSnapshot::ShowSaveNotice(bool saved) {
    KVMessageBoxScreen* box = MessageBox();
    KV_ASSERT(box != nullptr, "KVSnapshot: no message box");
    if (!box) return;
    box->ShowMsgWithOk(saved ? kSavedText : kNotSavedText,
                       [] { KVSceneManager::SharedSceneManager()->CloseTouchble(); }, false, false);
}

bool KVSnapshot::saveCapturePicture() {
    // The picture of this opening is already on file, so it is not written twice. A waiting e-mail
    // goes out now if the flush is done; otherwise FlushCapturePicture sends it when the second is
    // up.
    if (!capture_path_.empty()) {
        CapturePictureComplete();
        return true;
    }
    // A picture that cannot be written is forgotten, so the next press tries again and no
    // e-mail waits for a flush that will never come.
    const std::string path = KV::shareDataLevel()->GetCaptureImgPath();
    const bool saved = !path.empty() && render_texture_ && render_texture_->saveToFile(path, true);
    if (!saved) {
        engine::logError("KVSnapshot: the photograph could not be saved to \"%s\"", path.c_str());
        is_email_pending_ = false;
        return false;
    }
    capture_path_ = path;
    DelayTimeFunc(1.0f, this, &KVSnapshot::FlushCapturePicture);
    return true;
}

void KVSnapshot::FlushCapturePicture() {
    // A new capture within the second clears the path, and there is then nothing to hand over.
    if (capture_path_.empty()) return;
    KV::shareDataLevel()->FlushCapturePicture(capture_path_.c_str());
    is_picture_flushed_ = true;
    CapturePictureComplete();
}

void KVSnapshot::CapturePictureComplete() {
    // Reached both from the flush and from a repeated press, whichever comes last; the e-mail
    // needs both flags. After a photo press alone the first flag is set and the second is not, so
    // nothing is sent.
    if (!is_picture_flushed_ || !is_email_pending_) return;
    shareToEmailCallback(capture_path_);
    is_email_pending_ = false;
}

void KVSnapshot::shareToEmailCallback(const std::string& path) { KV::shareDataLevel()->ShareToEmail(path.c_str()); }

void KVSnapshot::onCloseBtnClick(engine::Ref*, engine::ui::TouchPhase type) {
    if (type != engine::ui::TouchPhase::Ended) return;
    KV::shareSound()->playSound(kAudioClick, false);
    HideSnapshotWithAction();
}

void KVSnapshot::HideSnapshotWithAction() {
    // Closing is refused while an e-mail waits, at most until the delayed flush has run; a press
    // on the close button then has no effect and must be repeated.
    if (is_email_pending_) return;
    if (photo_panel_) {
        photo_panel_->stopAllActions();
        photo_panel_->runAction(engine::Ease::create(engine::EaseKind::BackIn, engine::ScaleTo::create(0.5f, 0.2f)));
    }
    // Keeps the buttons from being pressed during the half-second shrink;
    // HideSnapshotWithActionComplete enables the root again for the next opening.
    if (root_) root_->setEnabled(false);
    if (img_bg_) {
        engine::RefPtr<engine::Ref> keep(this);
        img_bg_->stopAllActions();
        img_bg_->runAction(
            engine::Sequence::create({engine::Ease::create(engine::EaseKind::BackIn, engine::ScaleTo::create(0.5f, 0.2f)),
                                      engine::Call::create([this, keep] { HideSnapshotWithActionComplete(); })}));
    } else {
        HideSnapshotWithActionComplete();
    }
}

void KVSnapshot::HideSnapshotWithActionComplete() {
    KVSceneManager::SharedSceneManager()->OpenTouchble();
    if (root_) {
        root_->setEnabled(true);
        root_->setVisible(false);
    }
    // The callback is moved out before it runs, so it runs once and may itself open the screen
    // again with a new callback without that one being wiped.
    std::function<void()> closed = std::move(on_closed_);
    on_closed_ = nullptr;
    if (closed) closed();
}
