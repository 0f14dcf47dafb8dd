/*
 * Runs the panel shown when a stage of play is finished, offering a replay, the next stage or a
 * fresh start. InitUI must come first: it binds the widgets and their touch callbacks, and the
 * other methods work on those shared pointers. EnterGamePass hides everything, then brings the
 * parts in on timers, picks the next button from the state machine's previous state and finally
 * fits the board around a native ad. A tap passes through PressThen for its animation, then
 * through ExitGamePass, whose continuation moves the state machine or changes the scene.
 */
#include "KVScene/KVPlay/KVGamePass.h"

#include "FSM/Fsm.h"
#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVParticleTbl.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVUiLookup.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

const char* const kStartOverText = "Are you sure to start over? All changes will be lost.";

// Accepts null, so the show and hide methods at the end of the file need no checks of their own.
void SetShown(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}

// Null means either that the layout is absent or that its logic is not a T; callers cannot tell
// the two apart.
template <class T>
T* LogicOfLayout(ELayoutId id) {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
    return layout ? layout->logic_cast<T>() : nullptr;
}

// A position from the file counted from the root's centre.
void FromCentre(engine::Node* node, const engine::Size& root) {
    // With a root of 640 by 960, a file position of (10, -20) becomes (330, 460). The offset is
    // added to the current position, so a second call on the same node would shift it again.
    if (node) node->setPosition(engine::Vec2(root.width * 0.5f, root.height * 0.5f) + node->getPosition());
}

}  // namespace

// The lookups are nested: the board must be found before the title and buttons, and the title
// before its words.
void KVGamePass::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVGamePass: ui::Layout* null !");
    root_ = root;
    img_bg_ = KVChild<engine::ui::ImageView>(root, "ImageView_bg");
    KV_ASSERT(img_bg_ != nullptr, "KVGamePass: ImageView_bg missing");
    shadow_bg_ = KVChild<engine::ui::ImageView>(root, "Image_shadow");
    KV_ASSERT(shadow_bg_ != nullptr, "KVGamePass: Image_shadow missing");
    title_img_ = KVChild<engine::ui::ImageView>(img_bg_, "Image_title");
    KV_ASSERT(title_img_ != nullptr, "KVGamePass: Image_title missing");
    title_words_ = KVChild<engine::ui::ImageView>(title_img_, "Image_words");
    KV_ASSERT(title_words_ != nullptr, "KVGamePass: Image_words missing");
    reset_btn_ = KVChild<engine::ui::Button>(img_bg_, "Button_reset");
    KV_ASSERT(reset_btn_ != nullptr, "KVGamePass: Button_reset missing");
    spa_btn_ = KVChild<engine::ui::Button>(img_bg_, "Button_spa");
    KV_ASSERT(spa_btn_ != nullptr, "KVGamePass: Button_spa missing");
    makeover_btn_ = KVChild<engine::ui::Button>(img_bg_, "Button_makeover");
    KV_ASSERT(makeover_btn_ != nullptr, "KVGamePass: Button_makeover missing");
    dressup_btn_ = KVChild<engine::ui::Button>(img_bg_, "Button_dressup");
    KV_ASSERT(dressup_btn_ != nullptr, "KVGamePass: Button_dressup missing");
    photograph_btn_ = KVChild<engine::ui::Button>(img_bg_, "Button_photograph");
    KV_ASSERT(photograph_btn_ != nullptr, "KVGamePass: Button_photograph missing");
    select_btn_ = KVChild<engine::ui::Button>(img_bg_, "Button_select");
    KV_ASSERT(select_btn_ != nullptr, "KVGamePass: Button_select missing");
    ad_panel_ = KVChild<engine::ui::Layout>(root, "Panel_ad");
    KV_ASSERT(ad_panel_ != nullptr, "KVGamePass: Panel_ad missing");
    if (!root_) return;

    // Read once before the fit, so the shadow, the board and the ad panel are all centred with the
    // same measure even if the fit alters the root.
    const engine::Size size = root_->getContentSize();
    FromCentre(shadow_bg_, size);
    SetShown(ad_panel_, false);
    FitResolution::SharedFitResolution()->FitNodeRelativeEditor(root_, FitResolution::kFitCenter,
                                                                 FitResolution::kFitCenter);
    FromCentre(img_bg_, size);
    FromCentre(ad_panel_, size);

    if (reset_btn_) {
        reset_btn_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::TouchPhase type) { onReplayBtnTouchCallback(sender, type); });
    }
    // Tags 0 to 4 follow the order of this list, and onNextBtnTouchCallback decodes them: 0 to 3
    // index its state table and 4 means starting over. Reordering the list requires the same
    // change there.
    int tag = 0;
    for (engine::ui::Button* btn : {spa_btn_, makeover_btn_, dressup_btn_, photograph_btn_, select_btn_}) {
        if (btn) {
            btn->setTag(tag);
            btn->addTouchEventListener(
                [this](engine::Ref* sender, engine::ui::TouchPhase type) { onNextBtnTouchCallback(sender, type); });
        }
        // Advances for a missing button too, so that the remaining buttons keep their numbers.
        ++tag;
    }
    if (img_bg_) {
        const engine::Size board = img_bg_->getContentSize();
        // Centred horizontally and 30 below the top edge: a board of 600 by 400 puts it at (300,
        // 370). The z-order of 50 draws it above siblings with lower values.
        engine::ParticleSystem* glitter =
            AddParticle(kParticleGamePass, img_bg_, engine::Vec2(board.width * 0.5f, board.height - 30.0f), true);
        KV_ASSERT(glitter != nullptr, "KVGamePass: pass particle missing");
        if (glitter) glitter->setLocalZOrder(50);
    }
}

// Asks for the state before the current one, which is the stage just finished: after makeover it
// gives the dressup button. With no state machine or any other previous state it gives null, and
// EnterGamePass then shows only the reset button.
engine::ui::Button* KVGamePass::NextButton() const {
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    if (!fsm) return nullptr;
    switch (fsm->previous_state_id()) {
        case kGameStateSpa: return makeover_btn_;
        case kGameStateMakeover: return dressup_btn_;
        case kGameStateDressup: return photograph_btn_;
        case kGameStatePhotograph: return select_btn_;
        default: return nullptr;
    }
}

// The root is shown while its parts are hidden, so each part can appear in its turn and a next
// button left visible by an earlier visit does not remain beside the new one.
void KVGamePass::EnterGamePass() {
    ShowGamePass();
    HideImgBg();
    HideTitleImg();
    HideTitleWords();
    HideShadowBg();
    HideResetBtn();
    HideSpaBtn();
    HideMakeoverBtn();
    HideDressupBtn();
    HidePhotographBtn();
    HideSelectBtn();

    // Board, title and words start 0.1 seconds apart.
    NodeElasticAppear(img_bg_, nullptr, 0.0f);
    NodeElasticAppear(title_img_, nullptr, 0.1f);
    NodeElasticAppear(title_words_, nullptr, 0.2f);

    // Paired with ShowPopADEnd in the 0.8 second step below; the native ad is decided between the
    // two calls.
    KV::shareDataLevel()->ShowPopADBegin(false);
    KV::shareSound()->playSound(kAudioGamePass, false);
    KVRuntimeInfo::SharedRuntimeInfo()->PlayRoleWellDone();

    // The delayed steps capture a plain this, and this reference keeps the panel alive until they
    // have run.
    engine::RefPtr<engine::Ref> keep(this);
    DelayTimeFunc(0.3f, engine::Call::create([this, keep] {
        ShowShadowBg();
        FadeInNode(shadow_bg_, true, 0.2f, nullptr, true);
        if (shadow_bg_) {
            // One full turn takes 4 seconds, which is 90 degrees a second.
            shadow_bg_->runAction(engine::RepeatForever::create(
                engine::RotateBy3D::create(4.0f, engine::Vec3(0.0f, 0.0f, 360.0f))));
        }
        ShowResetBtn();
        RotateScaleIn(reset_btn_, nullptr);
        if (engine::ui::Button* next = NextButton()) {
            next->setVisible(true);
            RotateScaleIn(next, nullptr);
        }
    }));
    // Both delays count from this call, so this step comes 0.5 seconds after the shadow and
    // buttons begin to appear.
    DelayTimeFunc(0.8f, engine::Call::create([this, keep] {
        HandleNativeAd();
        KV::shareDataLevel()->ShowPopADEnd(false);
    }));
}

// Chooses between two layouts: with a native ad the board moves above the ad panel, without one it
// sits near the centre. It is run again when the player declines to start over.
void KVGamePass::HandleNativeAd() {
    if (!ad_panel_) return;
    ad_panel_->setContentSize(engine::Size(400.0f, 300.0f));
    KVDataLevel* host = KV::shareDataLevel();
    // When a pop ad can show, the native ad must also be allowed together with it; otherwise
    // having one is enough.
    const bool show = host->can_pop_ad_show() ? host->HaveNativeAd() && host->IsNativeWithPop() : host->HaveNativeAd();
    if (!show) {
        RefreshLayoutForNative();
        return;
    }
    // The origin is the panel's local zero point in world space; the size is the same fixed 400 by
    // 300 given to the panel above.
    engine::Rect rect(ad_panel_->convertToWorldSpace(engine::Vec2(0.0f, 0.0f)), engine::Size(400.0f, 300.0f));
    host->ShowNativeAd(rect);
    // The banner gives way while the native ad is on screen.
    host->HideBannerAD();
    RefreshLayoutForAd();
}

// On a root 960 high the board goes to y = 530 and the shadow to 550; the shadow stays 20 above
// the board, as in RefreshLayoutForAd.
void KVGamePass::RefreshLayoutForNative() {
    if (!root_) return;
    const engine::Size size = root_->getContentSize();
    const engine::Vec2 c(size.width * 0.5f, size.height * 0.5f);
    if (img_bg_) img_bg_->setPosition(c + engine::Vec2(0.0f, 50.0f));
    if (shadow_bg_) shadow_bg_->setPosition(c + engine::Vec2(0.0f, 70.0f));
}

void KVGamePass::RefreshLayoutForAd() {
    if (!img_bg_ || !ad_panel_) return;
    // Stacks the board on the ad panel from their half heights, which leaves a gap of 40 when both
    // are anchored at their centres. A panel at y = 200 and 300 high with a board 400 high gives
    // 200 + 150 + 200 + 40 = 590, and the shadow goes to 610.
    img_bg_->setPositionY(ad_panel_->getPositionY() + ad_panel_->getContentSize().height * 0.5f +
                          img_bg_->getContentSize().height * 0.5f + 40.0f);
    if (shadow_bg_) shadow_bg_->setPositionY(img_bg_->getPositionY() + 20.0f);
}

// Plays the click and the press animation, and runs the action when the animation ends. With a
// null button only the click is heard and the action is dropped.
void KVGamePass::PressThen(engine::ui::Button* button, Callback action) {
    KV::shareSound()->playSound(kAudioClick, false);
    if (!button) return;
    // Disabled during the animation so that a second tap cannot start the action twice; enabled
    // again before the action runs, so the button is usable on the next visit.
    button->setEnabled(false);
    engine::RefPtr<engine::Ref> keep(this);
    engine::RefPtr<engine::Ref> held(button);
    NodeCute(
        button,
        [keep, held, button, action = std::move(action)] {
            button->setEnabled(true);
            if (action) action();
        },
        true, true);
}

// The tag is read at once and carried by value, so the action does not depend on the button after
// its animation.
void KVGamePass::onNextBtnTouchCallback(engine::Ref* sender, engine::ui::TouchPhase type) {
    if (type != engine::ui::TouchPhase::Ended) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    engine::RefPtr<engine::Ref> keep(this);
    PressThen(button, [this, keep, tag] {
        static const int kStates[] = {kGameStateSpa, kGameStateMakeover, kGameStateDressup, kGameStatePhotograph};
        // A stage button leaves straight away, hides the native ad and sends the machine to the
        // chosen state: tag 2 gives dressup.
        if (tag >= 0 && tag < 4) {
            const int state = kStates[tag];
            ExitGamePass(true, [state] {
                Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
                KV_ASSERT(fsm != nullptr, "KVGamePass: no game state machine");
                if (fsm) fsm->GoState(kStateIdRoot, state);
            });
            return;
        }
        if (tag != 4) return;
        KVMessageBoxScreen* box = LogicOfLayout<KVMessageBoxScreen>(kLayoutMessageBox);
        KV_ASSERT(box != nullptr, "KVGamePass: no message box");
        if (!box) return;
        // Starting over discards progress, so nothing closes until the player confirms; a refusal
        // keeps the panel and lays out the ad again.
        box->ShowMsgWithYN(
            kStartOverText,
            [this, keep] {
                ExitGamePass(false, [this, keep] {
                    KVMenuFrame* frame = LogicOfLayout<KVMenuFrame>(kLayoutMenuFrame);
                    KV_ASSERT(frame != nullptr, "KVGamePass: no menu frame");
                    if (frame) {
                        // The frame's play buttons are hidden before the level selection opens, so
                        // they do not carry over to it.
                        frame->HideNextBtn();
                        frame->HideDoneBtn();
                        frame->HideBackBtn();
                        frame->HideMapBtn();
                        frame->HideTakeCameraBtn();
                    }
                    KVSceneManager::SharedSceneManager()->GoToLevelSelectScreen();
                    HandleNativeAd();
                });
            },
            [this, keep] { HandleNativeAd(); });
    });
}

// Sends the machine a replay event instead of naming a state, which leaves the choice of the state
// to the machine.
void KVGamePass::onReplayBtnTouchCallback(engine::Ref* sender, engine::ui::TouchPhase type) {
    if (type != engine::ui::TouchPhase::Ended) return;
    engine::RefPtr<engine::Ref> keep(this);
    PressThen(dynamic_cast<engine::ui::Button*>(sender), [this, keep] {
        ExitGamePass(true, [] {
            Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
            KV_ASSERT(fsm != nullptr, "KVGamePass: no game state machine");
            if (fsm) fsm->HandleEvent(kRewardEventReplay);
        });
    });
}

// Plays the board's exit first; the rest waits for its end. The continuation may be empty, in
// which case the panel just closes.
void KVGamePass::ExitGamePass(bool hideNativeAd, Callback then) {
    engine::RefPtr<engine::Ref> keep(this);
    NodeElasticDisAppear(
        img_bg_,
        [this, keep, hideNativeAd, then = std::move(then)] {
            // Scheduled before the panel is hidden but run 0.1 seconds later, so the continuation
            // finds the panel already hidden.
            if (then) DelayTimeFunc(0.1f, engine::Call::create(then));
            HideGamePass();
            if (hideNativeAd) KV::shareDataLevel()->HideNativeAd();
        },
        0.0f);
}

// Reads the root's visibility alone, so it still answers true while the exit animation is playing.
bool KVGamePass::IsShowGamePass() const { return root_ && root_->isVisible(); }
void KVGamePass::ShowGamePass() { SetShown(root_, true); }
void KVGamePass::HideGamePass() { SetShown(root_, false); }
void KVGamePass::HideImgBg() { SetShown(img_bg_, false); }
void KVGamePass::HideTitleImg() { SetShown(title_img_, false); }
void KVGamePass::HideTitleWords() { SetShown(title_words_, false); }
void KVGamePass::ShowShadowBg() { SetShown(shadow_bg_, true); }
void KVGamePass::HideShadowBg() { SetShown(shadow_bg_, false); }
void KVGamePass::ShowResetBtn() { SetShown(reset_btn_, true); }
void KVGamePass::HideResetBtn() { SetShown(reset_btn_, false); }
void KVGamePass::HideSpaBtn() { SetShown(spa_btn_, false); }
void KVGamePass::ShowMakeoverBtn() { SetShown(makeover_btn_, true); }
void KVGamePass::HideMakeoverBtn() { SetShown(makeover_btn_, false); }
void KVGamePass::ShowDressupBtn() { SetShown(dressup_btn_, true); }
void KVGamePass::HideDressupBtn() { SetShown(dressup_btn_, false); }
void KVGamePass::ShowPhotographBtn() { SetShown(photograph_btn_, true); }
void KVGamePass::HidePhotographBtn() { SetShown(photograph_btn_, false); }
void KVGamePass::ShowSelectBtn() { SetShown(select_btn_, true); }
void KVGamePass::HideSelectBtn() { SetShown(select_btn_, false); }
