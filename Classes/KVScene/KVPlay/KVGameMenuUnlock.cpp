// The unlock prompts of a locked variant: rate, video or mini-games, and the grant.
#include "KV.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVParticleTbl.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVUnlockInfo.h"
#include "KVData/KVUnlockList.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVSceneManager.h"
#include "KVSound/KVSoundManage.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

namespace {

const char* const kRateText = "Rate the game to get props.";
const char* const kVideoText = "Get props after watch video & install the App.";
const char* const kMiniGameText = "Play mini games to get props";
const char* const kVideoNotReadyText = "The video is not ready, please try it later.";
const char* const kVideoInterruptedText = "The video was interrupted involuntarily, try it again.";
const char* const kUnlockedText = "Congratulations, props unlocked.";

// Gives null when the layout is absent or its logic is of another type. Callers then release the
// menu lock, since no button of the box could do it later.
KVMessageBoxScreen* MessageBox() {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutMessageBox);
    KVMessageBoxScreen* box = layout ? layout->logic_cast<KVMessageBoxScreen>() : nullptr;
    KV_ASSERT(box != nullptr, "");
    return box;
}

// In the node's own coordinates, as needed for a particle added as its child: a size of 200 by 80
// gives (100, 40).
engine::Vec2 Centre(engine::Node* n) {
    const engine::Size s = n->getContentSize();
    return engine::Vec2(s.width * 0.5f, s.height * 0.5f);
}

}  // namespace

// Entered with the menu already locked by submenuItemTouchCallback. Each refusal callback must
// therefore call UnlockMenu, while acceptance leaves the lock on for the next step.
void KVGameMenu::HandleUnlock() {
    KVMessageBoxScreen* box = MessageBox();
    // Read before any prompt or scene change can move the list, and carried by value through the
    // video and mini-game callbacks to put the list back where the player left it.
    const engine::Vec2 saved =
        submenu_scroll_view_ ? submenu_scroll_view_->innerContainerPosition() : engine::Vec2::ZERO;
    const int request = KVUserInfo::SharedUserInfo()->CheckUnlockRequest();
    if (!box) {
        UnlockMenu();
        return;
    }
    // The callbacks capture a plain this; keep holds the menu alive for as long as they exist.
    // When isHeapOwned is false, keep stays empty and the callbacks rely on the owner's lifetime.
    engine::RefPtr<engine::Ref> keep;
    if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
    switch (request) {
        case kUnlockRequestVideo:
            box->ShowVideoMsg(kVideoText, [this, keep, saved] { PlayUnlockVideo(saved); },
                              [this, keep] { UnlockMenu(); });
            break;
        case kUnlockRequestMiniGame:
            box->ShowMiniGameMsg(kMiniGameText, [this, keep, saved] { PlayUnlockMiniGame(saved); },
                                 [this, keep, saved] {
                                     UnlockMenu();
                                     if (submenu_scroll_view_) submenu_scroll_view_->setInnerContainerPosition(saved);
                                 });
            break;
        // Any request other than video or mini-game falls back to the rating prompt.
        default:
            box->ShowRateMsg(kRateText, [this, keep] { RateForUnlock(); }, [this, keep] { UnlockMenu(); });
            break;
    }
}

// This path does not go through GrantSubItemUnlock. It shows the congratulation directly, and the
// rating is recorded when that box is confirmed.
void KVGameMenu::RateForUnlock() {
    KV::shareDataLevel()->Comment();
    Later(0.1f, [](KVGameMenu* menu) { menu->ShowUnlockCongratulation(true); });
}

// Starts a video only if none is marked as playing and one is available; otherwise the player gets
// the not-ready message, whose button releases the menu.
void KVGameMenu::PlayUnlockVideo(const engine::Vec2& savedScroll) {
    if (!is_video_playing_ && KV::shareDataLevel()->CanPlayVideo()) {
        engine::log("------c++-------CanPlayVideo %d", is_video_playing_ ? 0 : 1);
        // Set before the call, so that a second request arriving during playback takes the
        // not-ready path.
        is_video_playing_ = true;
        engine::RefPtr<engine::Ref> keep;
        if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
        KV::shareDataLevel()->PlayVideoAD([this, keep, savedScroll] { HandleVideoAdComplete(savedScroll); },
                                          [this, keep] { ShowVideoInterrupted(); });
        return;
    }
    if (KVMessageBoxScreen* box = MessageBox()) {
        engine::RefPtr<engine::Ref> keep;
        if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
        box->ShowMsgWithOk(kVideoNotReadyText, [this, keep] { UnlockMenu(); }, false, false);
    } else {
        UnlockMenu();
    }
}

// The result is handled 0.1 seconds later through Later, which hands the menu to the lambda, so
// the lambda need not capture this.
void KVGameMenu::HandleVideoAdComplete(const engine::Vec2& savedScroll) {
    engine::log("------c++-------HandleVideoAdComplete %d", is_video_playing_ ? 0 : 1);
    Later(0.1f, [savedScroll](KVGameMenu* menu) {
        menu->is_video_playing_ = false;
        // The video was watched: the attempt counts even when the player has left the room,
        // but nothing is shown on a screen that no longer holds the menu.
        const bool gone = KVSceneManager::SharedSceneManager()->current_scene_id() != kSceneGame ||
                          GameState() == kGameStateReset;
        // The second argument is the quiet flag: the grant is still attempted, but its visible
        // part is skipped when the player has left.
        menu->GrantSubItemUnlock(savedScroll, gone);
    });
}

void KVGameMenu::ShowVideoInterrupted() {
    KVMessageBoxScreen* box = MessageBox();
    if (!box) {
        UnlockMenu();
        return;
    }
    engine::RefPtr<engine::Ref> keep;
    if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
    box->ShowMsgWithOk(kVideoInterruptedText, [this, keep] { UnlockMenu(); }, false, false);
}

// Both outcomes wait 0.1 seconds and restore sound and banner first. The first callback then
// grants the unlock, which also refreshes the progress; the second grants nothing, so it refreshes
// the progress, releases the menu and restores the scroll position itself.
void KVGameMenu::PlayUnlockMiniGame(const engine::Vec2& savedScroll) {
    engine::RefPtr<engine::Ref> keep;
    if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
    KVSceneManager::SharedSceneManager()->EnterMiniGame(
        [this, keep, savedScroll] {
            Later(0.1f, [savedScroll](KVGameMenu* menu) {
                menu->ReturnFromUnlockMiniGame();
                menu->GrantSubItemUnlock(savedScroll);
            });
        },
        [this, keep, savedScroll] {
            Later(0.1f, [savedScroll](KVGameMenu* menu) {
                menu->ReturnFromUnlockMiniGame();
                menu->CheckCurProgressIndex();
                menu->CheckBackCurProgressIndex();
                menu->UnlockMenu();
                if (menu->submenu_scroll_view_) menu->submenu_scroll_view_->setInnerContainerPosition(savedScroll);
            });
        });
}

void KVGameMenu::ReturnFromUnlockMiniGame() {
    KVSoundManage* sound = KV::shareSound();
    // The test keeps a muted game muted, because the off-and-on switch below would otherwise turn
    // the sound on. The banner returns in either case.
    if (sound->isSoundOn()) {
        // The mini-game stopped the music behind the sound manager's back.
        sound->setSoundOn(false);
        sound->setSoundOn(true);
        sound->playMusic(kAudioMusicHome);
    }
    KV::shareDataLevel()->ShowBannerAD();
}

// Follows the chosen index to an icon id, then to its resource, then to its unlock entry. Each
// step tolerates a missing predecessor, so a gap anywhere ends with a null entry. Depends on
// current_item_ and current_sub_item_ still describing the cell that was tapped.
void KVGameMenu::GrantSubItemUnlock(const engine::Vec2& savedScroll, bool quietly) {
    // Missing data makes no attempt and writes no record: the grant counts as refused.
    const int k = current_sub_item_;
    KV_ASSERT(k >= 0, "");
    StaticItem* record = current_item_ ? current_item_->static_item() : nullptr;
    const int iconId = record && k >= 0 ? record->icon_res_id(k) : -1;
    KV_ASSERT(iconId != -1, "");
    KVStaticResTbl* resources = KVStaticResTbl::SharedStaticResTbl();
    StaticRes* res = iconId != -1 ? resources->static_icon_res(iconId) : nullptr;
    KV_ASSERT(iconId == -1 || res != nullptr, "");
    KVUnlockList* unlocks = KVUserInfo::SharedUserInfo()->GetUnlockList();
    KVUnlockInfo* entry = res && unlocks ? unlocks->unlock_info(res->id()) : nullptr;
    KV_ASSERT(!res || entry != nullptr, "");

    // Stays 0 unless UnlockForever returns true and the resource's map has content; then its first
    // element is used, so a map of 7 and 9 gives 7.
    int gift = 0;
    if (entry && unlocks->UnlockForever(res->id())) {
        resources->AddUnlockRecord(iconId);
        if (!res->map().empty()) gift = res->map()[0];
    } else {
        UnlockMenu();
    }
    // Placed after the record is written and before the first step that touches the screen.
    if (quietly) return;
    if (submenu_scroll_view_) submenu_scroll_view_->setInnerContainerPosition(savedScroll);
    if (KVMenuFrame* frame = menu_frame(__func__)) {
        engine::RefPtr<engine::Ref> keep;
        if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
        frame->EnterGift(gift, [this, keep] { ShowUnlockCongratulation(false); });
    }
    CheckCurProgressIndex();
    CheckBackCurProgressIndex();
}

// Reached from the rating path with true and from the gift callback with false; the flag only
// decides whether confirming also records the rating.
void KVGameMenu::ShowUnlockCongratulation(bool afterRating) {
    KVMessageBoxScreen* box = MessageBox();
    if (!box) {
        UnlockMenu();
        return;
    }
    if (engine::Node* bg = box->img_bg().widget()) {
        AddParticle(kParticleUnlock, bg, Centre(bg), true);
        // Keeps the background node alive through the 0.4 second wait before the second particle
        // is attached to it.
        engine::RefPtr<engine::Ref> held(bg);
        Later(0.4f, [held](KVGameMenu* menu) {
            engine::Node* node = static_cast<engine::Node*>(held.get());
            menu->AddParticle(kParticleUnlockMessage, node, Centre(node), true);
        });
    }
    engine::RefPtr<engine::Ref> keep;
    if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
    box->ShowMsgWithOk(
        kUnlockedText,
        [this, keep, afterRating] {
            // Recorded before the choice is repeated, so the user data is up to date when the item
            // changes.
            if (afterRating) KVUserInfo::SharedUserInfo()->UserRate();
            HandleUnlockComplete();
        },
        false, false);
}

// Hides the mark first, then repeats the tap. With the mark still visible, the repeated call would
// open the unlock prompt again instead of applying the variant.
void KVGameMenu::HandleUnlockComplete() {
    // The cell is found again when the choice runs: the list may have been rebuilt meanwhile.
    const int k = current_sub_item_;
    GameItemWidget* chosenFor = current_item_;
    engine::ui::ImageView* cell = GetCurSubItem(k);
    KV_ASSERT(cell != nullptr, "");
    engine::Node* lock = cell ? cell->getChildByName("Image_lock") : nullptr;
    KV_ASSERT(!cell || lock != nullptr, "");
    if (lock && lock->isVisible()) {
        lock->setVisible(false);
        AddParticle(kParticleUnlock, cell, Centre(cell), true);
    }
    // The index and the item are captured by value to compare with the state 0.4 seconds later, by
    // which time the particle has had time to show.
    Later(0.4f, [k, chosenFor](KVGameMenu* menu) {
        engine::ui::ImageView* again = menu->GetCurSubItem(k);
        // If the cell is gone or another item is in use, the old choice is dropped and only the
        // lock is released, so a variant index is not applied to the wrong item.
        if (!again || menu->current_item_ != chosenFor) {
            menu->UnlockMenu();
            return;
        }
        menu->submenuItemTouchCallback(again, engine::ui::TouchPhase::Ended);
    });
}
