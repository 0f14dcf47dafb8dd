// The play menu's steps: completion, the frame's buttons, page turns, dots, hints, step back,
// the preparation of each page and the spa ordering rule.
#include <initializer_list>

#include "KV.h"
#include "KVData/KVAudioTbl.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Panel.h"

using engine::ui::Widget;

namespace {

// The recheck runs 0.4 s after a forward turn starts and the slide takes 0.5 s, so the new page's
// button is rewired about 0.1 s before the panel stops. A step forward tapped in that gap reaches
// TurnPage while the tagged move still runs and is refused.
constexpr float kPageTurnSeconds = 0.5f;
constexpr float kRecheckAfterTurn = 0.4f;
constexpr float kSubMenuCloseAfterHint = 0.5f;
constexpr int kSpaLastStep = kSpaPageCount - 1;
constexpr int kMakeoverLastStep = kMakeoverPageCount - 1;

// A step is complete when all of its items (or, for the "any" steps, one of them) are done.
struct StepRule {
    bool any;
    // The backing arrays live as long as the tables below only because each list is
    // brace-initialised in place. Assigning a list to an existing rule later would leave it
    // pointing at a dead temporary.
    std::initializer_list<int> items;
};
// Indexed by cur_progress_index_, with item ids that also index items_. Keep one row for each
// page: a missing row would be an empty "all" rule, and IsCurStepComplete takes that as complete
// because no item fails it.
const StepRule kSpaSteps[kSpaPageCount] = {
    {false, {0, 1}},   {false, {2, 3}},   {false, {4, 5}},          {false, {6, 7}},   {false, {8, 9}},
    {false, {10, 11, 12}}, {false, {13, 14, 15, 16}}, {false, {17, 18}}, {false, {19, 20}},
};
// Pages 3 and 4 share one rule over items 33 to 40, so a single item done on either page completes
// both. With 34 fulfilled on page 3, page 4 can be passed on arrival.
const StepRule kMakeoverSteps[kMakeoverPageCount] = {
    {false, {21, 22}},
    {false, {24, 26}},
    {true, {30, 31, 32}},
    {true, {33, 34, 35, 36, 37, 38, 39, 40}},
    {true, {33, 34, 35, 36, 37, 38, 39, 40}},
    {true, {41, 42, 43, 44, 45, 46, 47, 48}},
    {false, {49, 50}},
    {false, {51, 52}},
};
const StepRule kDressupStep = {false, {57, 58, 59, 60, 62}};  // the earrings are not needed

// The hint of an incomplete page: who hops and after how long (the first listed waits longest).
struct Hop {
    int item;
    float delay;
};
// Each page lists the same items as its row in kSpaSteps. An item named in the rule but left out
// here would keep the page incomplete without ever hopping to show the player why.
const std::initializer_list<Hop> kSpaHints[kSpaPageCount] = {
    {{0, 0.2f}, {1, 0}},
    {{2, 0.2f}, {3, 0}},
    {{4, 0.2f}, {5, 0}},
    {{6, 0.2f}, {7, 0}},
    {{8, 0.2f}, {9, 0}},
    {{10, 0.4f}, {11, 0.2f}, {12, 0}},
    {{13, 0.4f}, {14, 0.2f}, {15, 0.2f}, {16, 0}},
    {{17, 0.2f}, {18, 0}},
    {{19, 0.2f}, {20, 0}},
};
// Pages 3 and 4 have the same rule but split its items here, 33 to 36 and 37 to 40, so each page
// hops its own four.
const std::initializer_list<Hop> kMakeoverHints[kMakeoverPageCount] = {
    {{21, 0.2f}, {22, 0}},
    {{24, 0.2f}, {26, 0}},
    {{30, 0.4f}, {31, 0.2f}, {32, 0}},
    {{33, 0.6f}, {34, 0.4f}, {35, 0.2f}, {36, 0}},
    {{37, 0.6f}, {38, 0.4f}, {39, 0.2f}, {40, 0}},
    {{41, 0.7f}, {42, 0.6f}, {43, 0.5f}, {44, 0.4f}, {45, 0.3f}, {46, 0.2f}, {47, 0.1f}, {48, 0}},
    {{49, 0.2f}, {50, 0}},
    {{51, 0.2f}, {52, 0}},
};

// Items whose targets flash before they hop.
bool FlashesTargets(int t) { return t == kGameItemQudou || t == kGameItemMianqian || t == kGameItemXiumei; }

void PlayClick() { KV::shareSound()->playSound(kAudioClick, false); }

void ShowPopAD() { KVDataLevel::sharedInstance()->ShowPopAD(); }

// Accepts a null target and a target without a machine, so the page code can pass on what
// content->monster() returns without checking it.
void SendMonsterEvent(GameMonsterWidget* target, int event_id) {
    if (!target) return;
    if (Fsm* fsm = target->monster_fsm()) fsm->HandleEvent(event_id);
}

void ClearSlowly(GameMonsterWidget* target) {
    if (target) target->ClearBoardSlowly();
}

// Reset comes first, so the machine handles the ready event from the state that Reset leaves and
// not from where the last page left it.
void ResetReady(GameMonsterWidget* target) {
    if (!target) return;
    target->Reset();
    SendMonsterEvent(target, kMonsterEventTurnReady);
}

void ShowPicture(GameMonsterWidget* target) {
    if (target && target->ui_monster()) target->ui_monster()->setVisible(true);
}

}  // namespace

// ---- completion ----

bool KVGameMenu::IsCurStepComplete() const {
    // The rule stays null in a state without steps, such as photograph, and for an index outside
    // the room's pages. Both count as not complete, so the caller does not offer a way forward.
    const StepRule* rule = nullptr;
    switch (GameState()) {
        case kGameStateSpa:
            if (cur_progress_index_ >= 0 && cur_progress_index_ < kSpaPageCount) rule = &kSpaSteps[cur_progress_index_];
            break;
        case kGameStateMakeover:
            if (cur_progress_index_ >= 0 && cur_progress_index_ < kMakeoverPageCount)
                rule = &kMakeoverSteps[cur_progress_index_];
            break;
        case kGameStateDressup: rule = &kDressupStep; break;
        default: break;
    }
    if (!rule) return false;
    auto done = [this](int t) {
        // An id outside items_ counts as not done. A negative id fails the same test, since the
        // cast turns it into a huge unsigned value.
        return static_cast<std::size_t>(t) < items_.size() && items_[static_cast<std::size_t>(t)].is_fulfil();
    };
    // On makeover page 2, item 31 alone is enough and the loop stops there. On spa page 5, items
    // 10 and 11 without 12 still give false.
    if (rule->any) {
        for (int t : rule->items)
            if (done(t)) return true;
        return false;
    }
    for (int t : rule->items)
        if (!done(t)) return false;
    return true;
}

// Starts a room at its first page. The index is cleared before the frame is looked up, so it is
// reset even when there is no frame. The button handler set here can only hint;
// CheckCurProgressIndex replaces it once it has judged the page.
void KVGameMenu::ResetCurProgressIndex() {
    cur_progress_index_ = 0;
    KVMenuFrame* frame = menu_frame(__func__);
    if (!frame) return;
    frame->HideBackBtn();
    const int state = GameState();
    if (state == kGameStateSpa || state == kGameStateMakeover) {
        frame->HideDoneBtn();
        frame->FadeInNextBtn();
        // Passing kGameItemNone asks CheckItemLimit for hints, not for an ordering check. The
        // second argument of ActiveNextBtn is false where the Next button is in use and true where
        // Done is.
        frame->ActiveNextBtn(
            [this](engine::Ref*) {
                CheckItemLimit(kGameItemNone);
                PlayClick();
            },
            false);
        frame->NextBtnOff();
    } else if (state == kGameStateDressup || state == kGameStatePhotograph) {
        frame->HideNextBtn();
        frame->FadeInDoneBtn();
        // Neither of these rooms has a hint table, so here CheckItemLimit moves nothing and the
        // tap just clicks and turns Done off.
        frame->ActiveNextBtn(
            [this](engine::Ref*) {
                CheckItemLimit(kGameItemNone);
                PlayClick();
                if (KVMenuFrame* f = menu_frame("ResetCurProgressIndex")) f->DoneBtnOff();
            },
            true);
        frame->DoneBtnOff();
    }
}

// Judges the page again and gives the button the handler that fits the result: step on, finish the
// room, or hint. The step methods do not test completion themselves, so after an item's fulfilment
// changes this must run again, or the button keeps the handler of the earlier result.
void KVGameMenu::CheckCurProgressIndex() {
    // Done before IsCurStepComplete reads is_fulfil(), so that a change made to the held item
    // counts in this pass.
    if (current_item_) current_item_->CheckItemFulfil();
    KVMenuFrame* frame = menu_frame(__func__);
    if (!frame) return;
    frame->FadeInBg();
    const int state = GameState();
    if (state == kGameStateSpa || state == kGameStateMakeover) {
        const bool spa = state == kGameStateSpa;
        if (IsCurStepComplete()) {
            const bool last = cur_progress_index_ == (spa ? kSpaLastStep : kMakeoverLastStep);
            if (last) {
                frame->FadeOutNextBtn();
                frame->DoneBtnOn();
            }
            // The lambdas copy last, so the tap acts on the page as it was judged here and not on
            // the index at the time of the tap.
            if (spa)
                frame->ActiveNextBtn([this, last](engine::Ref*) { NextStepSpa(last); }, last);
            else
                frame->ActiveNextBtn([this, last](engine::Ref*) { NextStepMakeover(last); }, last);
        } else {
            // The same button stays live on an incomplete page, but a tap makes the unfinished
            // items hop instead of turning the page.
            frame->ActiveNextBtn([this](engine::Ref* s) { HintUnfinishedItems(s); }, false);
            frame->NextBtnOff();
        }
    } else if (state == kGameStateDressup) {
        // Dressup has a single step and no pages, so a complete step leads straight to the reward
        // state without a NextStep method.
        if (IsCurStepComplete()) {
            frame->FadeOutNextBtn();
            frame->FadeInDoneBtn();
            frame->DoneBtnOn();
            frame->ActiveNextBtn(
                [this](engine::Ref*) {
                    PlayClick();
                    if (Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm()) fsm->GoState(kStateIdRoot, kGameStateReward);
                    if (KVMenuFrame* f = menu_frame("CheckCurProgressIndex")) f->FadeOutDoneBtn();
                },
                true);
        } else {
            frame->FadeInDoneBtn();
            frame->DoneBtnOff();
            // DoneBtnOff stops the fade that FadeInDoneBtn starts on a hidden Done (the frame
            // hides it when a mini-game gives the scene back): show the grey button whole.
            frame->ShowDoneBtn();
        }
    } else if (state == kGameStatePhotograph) {
        frame->FadeInDoneBtn();
        frame->DoneBtnOff();
        // The empty handler replaces the one from ResetCurProgressIndex, so a tap on the grey Done
        // no longer clicks.
        frame->ActiveNextBtn([](engine::Ref*) {}, true);
    }
}

// ---- next and back ----

void KVGameMenu::NextStepSpa(bool last) {
    // A busy item blocks the tap before the click sound. A turn refused later, because the last
    // one is still sliding, has already clicked.
    if (ItemBusy()) return;
    PlayClick();
    if (last) {
        if (Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm()) fsm->GoState(kStateIdRoot, kGameStateReward);
        return;
    }
    // A dropped turn changes no step: the step always matches the page shown.
    if (!spaMenuActionLeft()) return;
    // By now the turn has run SpaFlipOver for the new page, while cur_progress_index_ still names
    // the old one. HandleDoneMenuLogic must stay ahead of StepCurProgressIndex if it is to see the
    // step just finished.
    HandleDoneMenuLogic();
    StepCurProgressIndex();
    DelayTimeFunc(kRecheckAfterTurn, this, &KVGameMenu::CheckCurProgressIndex);
}

void KVGameMenu::NextStepMakeover(bool last) {
    if (ItemBusy()) return;
    PlayClick();
    if (last) {
        if (Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm()) fsm->GoState(kStateIdRoot, kGameStateReward);
        if (KVMenuFrame* frame = menu_frame(__func__)) frame->FadeOutDoneBtn();
        return;
    }
    // Even a refused turn fades out the sub menu, because makeoverMenuActionLeft does that in
    // either case. The step itself changes only after an accepted turn.
    if (!makeoverMenuActionLeft()) return;
    HandleDoneMenuLogic();
    StepCurProgressIndex();
    DelayTimeFunc(kRecheckAfterTurn, this, &KVGameMenu::CheckCurProgressIndex);
}

void KVGameMenu::HintUnfinishedItems(engine::Ref*) {
    // With kGameItemNone CheckItemLimit returns true in every case, so the click plays whether or
    // not anything hopped.
    if (CheckItemLimit(kGameItemNone)) PlayClick();
    DelayTimeFunc(kSubMenuCloseAfterHint, this, &KVGameMenu::FadeOutSubMenu);
}

void KVGameMenu::BackStepSpa(engine::Ref*) {
    // Forgetting the current item while it is held or waiting would strand the item machine.
    if (ItemBusy()) return;
    PlayClick();
    // As in the forward step, a refused turn leaves the index alone. The recheck then runs at once
    // instead of after 0.4 s, and StepBackCurProgressIndex has cleared current_item_, so no item
    // is judged again on the way.
    if (!spaMenuActionRight()) return;
    StepBackCurProgressIndex();
    CheckCurProgressIndex();
}

void KVGameMenu::BackStepMakeover(engine::Ref*) {
    if (ItemBusy()) return;
    PlayClick();
    if (!makeoverMenuActionRight()) return;
    StepBackCurProgressIndex();
    CheckCurProgressIndex();
}

void KVGameMenu::StepCurProgressIndex() {
    const int state = GameState();
    if (state != kGameStateSpa && state != kGameStateMakeover) return;
    const bool spa = state == kGameStateSpa;
    // At the last page the index stays put and no ad is shown; for any earlier page it goes up by
    // one. The caller has already turned the page, so this must match that single turn.
    if (cur_progress_index_ <= (spa ? kSpaLastStep : kMakeoverLastStep) - 1) {
        ++cur_progress_index_;
        ShowPopAD();
    }
    if (cur_progress_index_ > 0) {
        if (KVMenuFrame* frame = menu_frame(__func__)) {
            if (spa)
                frame->ActiveBackBtn([this](engine::Ref* s) { BackStepSpa(s); });
            else
                frame->ActiveBackBtn([this](engine::Ref* s) { BackStepMakeover(s); });
        }
    }
}

void KVGameMenu::StepBackCurProgressIndex() {
    const int state = GameState();
    if (state == kGameStateSpa) {
        // Spa progress is cleared for the page being left and for the one returned to. Going back
        // from step 5 to 4 clears item 10, then items 8 and 9, so page 4 must be played again.
        // Makeover keeps its fulfilled items.
        ResetCurProgressForSpa(cur_progress_index_);
        if (cur_progress_index_ > 0) {
            --cur_progress_index_;
            ShowPopAD();
        }
        ResetCurProgressForSpa(cur_progress_index_);
    } else if (state == kGameStateMakeover) {
        if (cur_progress_index_ > 0) {
            --cur_progress_index_;
            ShowPopAD();
        }
    }
    CheckBackCurProgressIndex();
    // Cleared after the turn on purpose of order: SpaFlipOver(3) sets current_item_ to the Toujin
    // item, and on a step back that choice must not survive into the recheck.
    current_item_ = nullptr;
}

void KVGameMenu::CheckBackCurProgressIndex() {
    const int state = GameState();
    if (state != kGameStateSpa && state != kGameStateMakeover) return;
    KVMenuFrame* frame = menu_frame(__func__);
    if (!frame) return;
    if (cur_progress_index_ > 0)
        frame->FadeInBackBtn();
    else
        frame->FadeOutBackBtn();
}

void KVGameMenu::ResetCurProgressForSpa(int step) {
    struct Clear {
        std::initializer_list<int> fulfil;
        std::initializer_list<int> used;
    };
    // A list may be shorter than the page's rule. Step 5 clears item 10 but not 11 and 12, and
    // step 7 clears nothing, so those items stay fulfilled after a step back.
    static const Clear kClears[kSpaPageCount] = {
        {{0, 1}, {}},  {{2, 3}, {}},          {{4, 5}, {}}, {{6, 7}, {}},     {{8, 9}, {}},
        {{10}, {10}},  {{13, 14, 15, 16}, {}}, {{}, {}},     {{19, 20}, {19, 20}},
    };
    if (step < 0 || step >= kSpaPageCount) return;
    for (int t : kClears[step].fulfil) item(static_cast<EGameItemType>(t)).ResetItemFulfil();
    for (int t : kClears[step].used) item(static_cast<EGameItemType>(t)).ResetItemUsed();
}

// ---- page turns and dots ----

bool KVGameMenu::TurnPage(engine::ui::Layout* panel, int tag, float dx) {
    // The tag marks a turn in progress. Refusing a second one matters because the move is
    // relative: two overlapping moves would add up, and the dots would advance twice. The callers
    // change the step only when this returns true.
    if (!panel || panel->getActionByTag(tag)) return false;
    engine::Action* move = engine::Ease::create(engine::EaseKind::ExpoOut,
                                                engine::MoveBy::create(kPageTurnSeconds, engine::Vec2(dx, 0)));
    move->setTag(tag);
    panel->runAction(move);
    // Called as the slide starts, so the new page is prepared while it moves in. A positive dx
    // shifts the panel right and brings back the previous page.
    RefreshCurDots(dx > 0);
    return true;
}

bool KVGameMenu::spaMenuActionLeft() { return TurnPage(spa_items_panel_, kSpaPageTurnTag, -kMenuPageWidth); }
bool KVGameMenu::spaMenuActionRight() { return TurnPage(spa_items_panel_, kSpaPageTurnTag, kMenuPageWidth); }

bool KVGameMenu::makeoverMenuActionLeft() {
    // The result is stored first because the sub menu has to fade whether or not the turn was
    // accepted.
    const bool turned = TurnPage(makeover_items_panel_, kMakeoverPageTurnTag, -kMenuPageWidth);
    FadeOutSubMenu();
    return turned;
}

bool KVGameMenu::makeoverMenuActionRight() {
    return TurnPage(makeover_items_panel_, kMakeoverPageTurnTag, kMenuPageWidth);
}

// Moves the selected dot by one and prepares the page it lands on. The page number comes from the
// dots, since cur_progress_index_ is not updated until after the turn. The dots must carry the
// tags 0 to n - 1 and agree with the step. Without a dot panel or a selected dot, page 0 is
// prepared.
void KVGameMenu::RefreshCurDots(bool back) {
    int p = 0;
    if (dot_panel_) {
        const int n = static_cast<int>(dot_panel_->childrenCount());
        for (int i = 0; i < n; ++i) {
            auto* dot = dynamic_cast<engine::ui::CheckBox*>(dot_panel_->getChildByTag(i));
            KV_ASSERT(dot != nullptr, "");
            if (!dot || !dot->isSelected()) continue;
            p = i;
            const int to = back ? i - 1 : i + 1;
            // With nine dots and dot 3 selected, a forward turn gives to = 4 and page 4. From dot
            // 8 it gives 9, which is out of range, so the selection stays and page 8 is prepared
            // again.
            auto* next = to >= 0 && to < n ? dynamic_cast<engine::ui::CheckBox*>(dot_panel_->getChildByTag(to)) : nullptr;
            if (next) {
                next->setSelected(true);
                dot->setSelected(false);
                p = to;
            }
            // Without this break a forward turn would meet the newly selected dot on the next pass
            // and push the selection on to the last one.
            break;
        }
    }
    const int state = GameState();
    if (state == kGameStateSpa)
        SpaFlipOver(p);
    else if (state == kGameStateMakeover)
        MakeoverFlipOver(p);
}

// ---- hints and the ordering rule ----

void KVGameMenu::HopItemHome(EGameItemType type, float delay) {
    GameItemWidget& it = item(type);
    if (FlashesTargets(type)) it.EffectTargetsTips();
    it.GoInitialPos();
    if (it.item_ui()) JeteNode(it.item_ui(), false, delay);
}

// Not a plain query: an unfulfilled predecessor is sent home and hops, to show the player what has
// to come first.
bool KVGameMenu::CheckPredecessor(EGameItemType type) {
    if (item(type).is_fulfil()) return true;
    HopItemHome(type, 0);
    return false;
}

// Has two uses. With kGameItemNone it makes the page's unfinished items hop and returns true; with
// a real item it tells whether the spa order allows it now, and a refusal makes the missing
// predecessor hop and the item blink.
bool KVGameMenu::CheckItemLimit(EGameItemType const& type) {
    const int state = GameState();
    if (type == kGameItemNone) {
        const std::initializer_list<Hop>* hops = nullptr;
        if (state == kGameStateSpa && cur_progress_index_ >= 0 && cur_progress_index_ < kSpaPageCount)
            hops = &kSpaHints[cur_progress_index_];
        else if (state == kGameStateMakeover && cur_progress_index_ >= 0 && cur_progress_index_ < kMakeoverPageCount)
            hops = &kMakeoverHints[cur_progress_index_];
        if (hops) {
            for (const Hop& hop : *hops) {
                const EGameItemType t = static_cast<EGameItemType>(hop.item);
                if (!item(t).is_fulfil()) HopItemHome(t, hop.delay);
            }
        }
        return true;
    }
    // The order applies just to the spa items from Xiangbo to Bbshuang; any other item or room
    // passes.
    if (state != kGameStateSpa || type < kGameItemXiangbo || type > kGameItemBbshuang) return true;

    bool passed = true;
    // Either of the two predecessors will do. The first is tried first, so an unfulfilled Tiepian1
    // hops even when Tiepian2 then lets the item pass; if neither is fulfilled, both hop.
    if (type == kGameItemHuasa5) {
        passed = CheckPredecessor(kGameItemTiepian1) || CheckPredecessor(kGameItemTiepian2);
    } else if (type == kGameItemTiepian2) {
        passed = CheckPredecessor(kGameItemMianmo2);
    } else if (type != kGameItemXiangbo) {
        // The other items need the one whose id is just below theirs, so the enum order in this
        // range is the playing order, and inserting or moving an id changes the rule. Xiangbo
        // opens the range and is exempt, or it would depend on an id outside it.
        passed = CheckPredecessor(static_cast<EGameItemType>(type - 1));
    }
    if (passed) return true;

    // The refused item blinks, then stands fully opaque again.
    if (Widget* picture = item(type).item_ui()) {
        FadeFromTo(picture, 240, 120, false, 2, 0.24f, true);
        // Holds a reference until the timer fires, so the raw pointer in the lambda is still valid
        // if the picture leaves the scene during the half second.
        engine::RefPtr<engine::Ref> keep(picture);
        Later(0.5f, [keep, picture](KVGameMenu*) { picture->setOpacity(255); });
    }
    return false;
}

// ---- page preparation ----

void KVGameMenu::SpaFlipOver(int page) {
    // The page is the one being shown, reached from either side, so a case has to put right what
    // both the earlier and the later page may have left behind.
    KVGameContent* content = game_content(__func__);
    if (!content) return;
    auto target = [content](EGameMonsterType t) { return content->monster(t); };
    auto showItem = [this](EGameItemType t) {
        GameItemWidget& it = item(t);
        if (it.item_ui()) it.item_ui()->setVisible(true);
        it.ItemShowImg();
    };
    switch (page) {
        case 0: ClearSlowly(target(kMonsterHairOil)); break;
        case 1:
            // Relies on the ids from Foam1 to Foam38 being consecutive, with no other target
            // between them.
            for (int t = kMonsterFoam1; t <= kMonsterFoam38; ++t)
                SendMonsterEvent(target(static_cast<EGameMonsterType>(t)), kMonsterEventTurnGone);
            ResetReady(target(kMonsterTowel));
            SendMonsterEvent(target(kMonsterDirtyHair), kMonsterEventTurnGone);
            SendMonsterEvent(target(kMonsterDryHair), kMonsterEventTurnGone);
            SendMonsterEvent(target(kMonsterWetHair), kMonsterEventTurnIdle);
            ShowPicture(target(kMonsterWetHair));
            showItem(kGameItemToujin);
            break;
        case 2:
            ClearSlowly(target(kMonsterHairOil));
            ClearSlowly(target(kMonsterCleanser));
            break;
        case 3: {
            // On a forward turn this item is still current at the recheck 0.4 s later, which then
            // judges it. On a step back StepBackCurProgressIndex clears it again.
            current_item_ = &item(kGameItemToujin);
            if (GameMonsterWidget* towel = target(kMonsterTowel)) towel->OnAppear(current_item_);
            ClearSlowly(target(kMonsterFaceMask1));
            break;
        }
        case 4:
            // Pages 4 and 6 make the eye patches ready, while pages 5 and 7 send them the hit
            // event. Leaving page 5 therefore restores them whether the player goes on to 6 or
            // back to 4.
            ClearSlowly(target(kMonsterCleanser));
            ResetReady(target(kMonsterEyePatchLeft));
            ResetReady(target(kMonsterEyePatchRight));
            showItem(kGameItemTiepian1);
            showItem(kGameItemTiepian2);
            break;
        case 5:
            ClearSlowly(target(kMonsterFaceMask1));
            ClearSlowly(target(kMonsterFaceMask2));
            SendMonsterEvent(target(kMonsterEyePatchLeft), kMonsterEventTurnHit);
            SendMonsterEvent(target(kMonsterEyePatchRight), kMonsterEventTurnHit);
            break;
        case 6:
            ResetReady(target(kMonsterEyePatchLeft));
            ResetReady(target(kMonsterEyePatchRight));
            showItem(kGameItemTiepian1);
            showItem(kGameItemTiepian2);
            break;
        case 7:
            ClearSlowly(target(kMonsterFaceMask2));
            SendMonsterEvent(target(kMonsterEyePatchLeft), kMonsterEventTurnHit);
            SendMonsterEvent(target(kMonsterEyePatchRight), kMonsterEventTurnHit);
            break;
        case 8: ClearSlowly(target(kMonsterEyeBags)); break;
        default: break;
    }
}

void KVGameMenu::PopInClearItem(EGameItemType type) {
    GameItemWidget& it = item(type);
    it.set_visible(false);
    if (it.item_ui()) NodeElasticAppear(it.item_ui(), nullptr, 0);
}

void KVGameMenu::MakeoverFlipOver(int page) {
    // All clear items go first, then the page pops in its own. Pages 0, 6 and 7 pop in none, and
    // pages 3 and 4 share kGameItemClear3, which makes its entrance again on a turn between them.
    HideMakeoverClearItem();
    // Looked up just for the two pages that use it. If it is missing, page 5 still shows its clear
    // item.
    KVGameContent* content = (page == 5 || page == 7) ? game_content(__func__) : nullptr;
    switch (page) {
        case 1: PopInClearItem(kGameItemClear1); break;
        case 2: PopInClearItem(kGameItemClear2); break;
        case 3:
        case 4: PopInClearItem(kGameItemClear3); break;
        case 5:
            if (content) ClearSlowly(content->monster(kMonsterEyeBags));
            PopInClearItem(kGameItemClear4);
            break;
        case 7:
            if (content) ClearSlowly(content->monster(kMonsterEyeBags));
            break;
        default: break;
    }
}
