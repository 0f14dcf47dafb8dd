/*
 * Runs the play area: three room panels with a heroine each, the list of targets bound to images
 * below them, and the reactions to the game machine's states. InitUI has to come first; it finds
 * the panels, fills the list and then registers the handlers, which from then on drive everything.
 * On entering a room its handler changes the background, fades the panel in and lets RoleIn slide
 * the heroine in a little later; on leaving, RoleOut slides her out before the panel fades. The
 * photograph state has no panel of its own and borrows the dress-up panel and heroine. Delayed
 * steps go through Later, which keeps a heap-owned object alive until they have run.
 */
#include "KVScene/KVPlay/KVGameContent.h"

#include <string>
#include <utility>

#include "FSM/Fsm.h"
#include "FSM/NativeState.h"
#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVBackground/KVGameBackground.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVUiLookup.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

using engine::ui::ImageView;
using engine::ui::Layout;

namespace {

// The image each target is bound to, under the heroine of its own room's panel.
std::string TargetImageName(int t) {
    // Holds only the names that do not follow a numbered pattern, packed without gaps. The groups
    // start at 0, 3, 9 and 13, the offsets used in the returns below, so adding or removing a name
    // means changing the offsets after it.
    static const char* const kNamed[] = {
        // 4-6
        "Image_zangtoufa", "Image_shitoufa", "Image_gantoufa",
        // 45-50
        "Image_juyou", "Image_toujin", "Image_zangdongxi", "Image_ximiannai", "Image_mianmo1", "Image_mianmo2",
        // 65-68
        "Image_biyan", "Image_tiepian_left", "Image_tiepian_right", "Image_yandai",
        // 77-87
        "Image_toufa", "Image_yangjing", "Image_yanxian", "Image_yanying", "Image_jiemao", "Image_saihong",
        "Image_kouhong", "Image_erhuan", "Image_xianglian", "Image_yifu", "Image_toushi",
        // 88-100
        "Image_yifu", "Image_xie", "Image_toushi", "Image_xianglian", "Image_erhuan", "Image_mojing", "Image_toufa",
        "Image_yangjing", "Image_yanxian", "Image_yanying", "Image_jiemao", "Image_saihong", "Image_kouhong"};
    // The tests run upwards and each relies on the ones before it. Id 10 gives "Image_xiangbo4";
    // id 47 passes the test for 44, stops at 50 and reads entry 3 + 47 - 45 = 5,
    // "Image_zangdongxi". The table ends at id 100, so t must lie between 0 and 100.
    if (t <= 3) return "Image_shuizhu" + std::to_string(t + 1);
    if (t <= 6) return kNamed[t - 4];
    if (t <= 44) return "Image_xiangbo" + std::to_string(t - 6);
    if (t <= 50) return kNamed[3 + t - 45];
    if (t <= 57) return "Image_dou_" + std::to_string(t - 50);
    if (t <= 64) return "Image_dou_shang_" + std::to_string(t - 57);
    if (t <= 68) return kNamed[9 + t - 65];
    if (t <= 72) return "Image_left_brow" + std::to_string(t - 68);
    if (t <= 76) return "Image_right_brow" + std::to_string(t - 72);
    return kNamed[13 + t - 77];
}

// Resource type 1 is loaded as a frame and other types as a file. res must not be null.
engine::ui::TextureKind KindOf(const StaticRes* res) {
    return res->res_type() == 1 ? engine::ui::TextureKind::Frame : engine::ui::TextureKind::File;
}

// Accepts null, so the show and hide methods also work for a panel or heroine that the layout
// lacks.
void SetShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

KVGameContent::KVGameContent(ELayoutId id) : KVLayoutLogic(id) {}

KVGameContent::~KVGameContent() = default;

// Runs fn on this object after t. The object is handed to fn as its argument, so callers' lambdas
// need not capture it.
template <class F>
void KVGameContent::Later(float t, F fn) {
    engine::RefPtr<engine::Ref> keep;
    // A delayed call may fire after the last outside owner has let go, so it carries a reference
    // of its own. An object that is not heap-owned must not be reference counted and is left
    // without one.
    if (isHeapOwned()) keep = engine::RefPtr<engine::Ref>(this);
    DelayTimeFunc(t, engine::Call::create([keep, this, fn = std::move(fn)] { fn(this); }));
}

// With a null root the list is still filled and the handlers are still registered, just with
// nothing bound, so monster() and the state handlers keep working without pictures.
void KVGameContent::InitUI(Layout* root) {
    if (!root) KV_ASSERT(false, "KVGameBackground: ui::Layout* null !");

    // Panels and heroines first; a missing one leaves what hangs below it unbound.
    ImageView* heroines[3] = {nullptr, nullptr, nullptr};
    if (root) {
        spa_panel_ = KVChild<Layout>(root, "Panel_spa");
        KV_ASSERT(spa_panel_, "");
        heroines[0] = KVChild<ImageView>(spa_panel_, "Image_role");
        KV_ASSERT(heroines[0], "");
        spa_role_.set_widget(heroines[0], true);

        makeover_panel_ = KVChild<Layout>(root, "Panel_make_over");
        KV_ASSERT(makeover_panel_, "");
        heroines[1] = KVChild<ImageView>(makeover_panel_, "Image_role");
        KV_ASSERT(heroines[1], "");
        makeover_role_.set_widget(heroines[1], true);

        dressup_panel_ = KVChild<Layout>(root, "Panel_dress_up");
        KV_ASSERT(dressup_panel_, "");
        role_shadow_ = KVChild<ImageView>(dressup_panel_, "Image_shadow");
        KV_ASSERT(role_shadow_, "");
        heroines[2] = KVChild<ImageView>(dressup_panel_, "Image_role");
        KV_ASSERT(heroines[2], "");
        dressup_role_.set_widget(heroines[2], true);

        // Only the panels move: the remembered heroine positions stay valid inside them.
        FitResolution* fit = FitResolution::SharedFitResolution();
        for (Layout* panel : {spa_panel_, makeover_panel_, dressup_panel_})
            if (panel) fit->FitNodeRelativeEditor(panel, FitResolution::kFitCenter, FitResolution::kFitBottom);
    }

    // The list reaches its full size before any element is bound: Init hands each
    // element's address to its machine, so no element may move afterwards.
    monsters_.clear();
    monsters_.reserve(kGameMonsterCount);
    const GameMonsterWidget blank;
    for (int t = 0; t < kGameMonsterCount; ++t) monsters_.push_back(blank);

    for (int t = 0; t < kGameMonsterCount; ++t) {
        // The ids are sorted by room: those below the makeover hair belong to the spa, those below
        // the dress-up clothes to the makeover, the rest to the dress-up. Searching below the
        // right heroine matters, since names such as "Image_yifu" occur in two rooms.
        ImageView* heroine = heroines[t < kMonsterMakeoverHair ? 0 : t < kMonsterDressClothes ? 1 : 2];
        ImageView* image = KVChild<ImageView>(heroine, TargetImageName(t));
        // A missing heroine has been reported already, so her targets do not each report a missing
        // image as well.
        if (heroine) KV_ASSERT(image, "");
        monsters_[t].Init(this, static_cast<EGameMonsterType>(t), image, true);
    }

    // Comes last because the handlers use the panels and the targets set up above.
    regist_game_fsm();
}

// The machines belong to KVRuntimeInfo, and the game machine was given handlers bound to this
// object, so both are reset when the play area closes.
void KVGameContent::Close() {
    KVRuntimeInfo* runtime = KVRuntimeInfo::SharedRuntimeInfo();
    runtime->reset_game_fsm();
    runtime->reset_item_fsm();
}

// Returns null for an id out of range and also before InitUI has filled the list. The pointer
// leads into the list itself and stays good until InitUI runs again.
GameMonsterWidget* KVGameContent::monster(EGameMonsterType t) {
    const bool inside = t >= 0 && t < kGameMonsterCount;
    KV_ASSERT(inside, "");
    if (!inside || static_cast<std::size_t>(t) >= monsters_.size()) return nullptr;
    return &monsters_[t];
}

// Puts the current role's pictures on the heroines and on the targets that look different for each
// role. Without a role nothing changes; a missing body or dress picture skips only the heroines
// that use it.
void KVGameContent::RefreshRole() {
    KVRoleInfo* info = KVRuntimeInfo::SharedRuntimeInfo()->current_role();
    StaticRole* role = info ? info->static_role() : nullptr;
    KV_ASSERT(role, "");
    if (!role) return;
    KVStaticResTbl* res = KVStaticResTbl::SharedStaticResTbl();
    StaticRes* body = res->static_game_res(role->res_id(kRoleResBody));
    KV_ASSERT(body, "");
    StaticRes* dress = res->static_game_res(role->res_id(kRoleResDressBody));
    KV_ASSERT(dress, "");

    if (body) {
        // The spa and the makeover show the same body picture, while the dress-up heroine has her
        // own.
        if (ImageView* img = spa_role_.img_widget()) img->loadTexture(body->res_file(), KindOf(body));
        if (ImageView* img = makeover_role_.img_widget()) img->loadTexture(body->res_file(), KindOf(body));
    }
    if (dress) {
        if (ImageView* img = dressup_role_.img_widget()) img->loadTexture(dress->res_file(), KindOf(dress));
    }

    // Pairs a target with the role's picture slot. The seven pimples share one picture and so do
    // the seven pimple marks.
    const std::pair<int, ERoleRes> pictures[] = {
        {kMonsterPimple1, kRoleResPimple},     {kMonsterPimple1 + 1, kRoleResPimple},
        {kMonsterPimple1 + 2, kRoleResPimple}, {kMonsterPimple1 + 3, kRoleResPimple},
        {kMonsterPimple1 + 4, kRoleResPimple}, {kMonsterPimple1 + 5, kRoleResPimple},
        {kMonsterPimple7, kRoleResPimple},     {kMonsterPimpleMark1, kRoleResPimpleMark},
        {kMonsterPimpleMark1 + 1, kRoleResPimpleMark}, {kMonsterPimpleMark1 + 2, kRoleResPimpleMark},
        {kMonsterPimpleMark1 + 3, kRoleResPimpleMark}, {kMonsterPimpleMark1 + 4, kRoleResPimpleMark},
        {kMonsterPimpleMark1 + 5, kRoleResPimpleMark}, {kMonsterPimpleMark7, kRoleResPimpleMark},
        {kMonsterEyeBags, kRoleResEyeBags},    {kMonsterClosedEyes, kRoleResClosedEyes},
    };
    for (const auto& [type, slot] : pictures) {
        GameMonsterWidget* target = monster(static_cast<EGameMonsterType>(type));
        // A target counts only if it is bound to an image; an unbound one or one on another kind
        // of widget is reported and skipped, and the rest still get their pictures.
        const bool image = target && dynamic_cast<ImageView*>(target->ui_monster());
        KV_ASSERT(image, "");
        if (image) target->RefreshImgRes(role->res_id(slot));
    }
}

// Panel and heroine are switched separately, which lets a room fade in while its heroine stays
// hidden until RoleIn shows her.
void KVGameContent::ShowSpa() { SetShown(spa_panel_, true); }
void KVGameContent::HideSpa() { SetShown(spa_panel_, false); }
void KVGameContent::ShowMakeover() { SetShown(makeover_panel_, true); }
void KVGameContent::HideMakeover() { SetShown(makeover_panel_, false); }
void KVGameContent::ShowDressup() { SetShown(dressup_panel_, true); }
void KVGameContent::HideDressup() { SetShown(dressup_panel_, false); }
void KVGameContent::ShowSpaRole() { SetShown(spa_role_.widget(), true); }
void KVGameContent::HideSpaRole() { SetShown(spa_role_.widget(), false); }
void KVGameContent::ShowMakeoverRole() { SetShown(makeover_role_.widget(), true); }
void KVGameContent::HideMakeoverRole() { SetShown(makeover_role_.widget(), false); }
void KVGameContent::ShowDressupRole() { SetShown(dressup_role_.widget(), true); }
void KVGameContent::HideDressupRole() { SetShown(dressup_role_.widget(), false); }
void KVGameContent::ShowRoleShadow() { SetShown(role_shadow_, true); }
void KVGameContent::HideRoleShadow() { SetShown(role_shadow_, false); }

bool KVGameContent::onTouchBeginListener(engine::Touch*, engine::Event*) { return true; }
void KVGameContent::onTouchMoveListener(engine::Touch*, engine::Event*) {}
void KVGameContent::onTouchEndListener(engine::Touch*, engine::Event*) {}
void KVGameContent::user_touch_begin(engine::Touch*, engine::Event*) {}
void KVGameContent::user_touch_move(engine::Touch*, engine::Event*) {}
void KVGameContent::user_touch_end(engine::Touch*, engine::Event*) {}

// ---- on the game machine ----

void KVGameContent::regist_game_fsm() {
    using Active = void (KVGameContent::*)(BaseState*);
    using Handler = void (KVGameContent::*)(int);
    // What the play area does in one game state. A state without an event has a null on_event, and
    // it is this pointer, not the -1, that registration tests.
    struct Row {
        Active enter, exit;
        int event_id;  // -1: none
        Handler on_event;
    };
    // Indexed by the game state id.
    static const Row kRows[kGameStateCount] = {
        {&KVGameContent::game_reset_on_enter, &KVGameContent::game_reset_on_exit, -1, nullptr},
        {&KVGameContent::menu_spa_on_enter, &KVGameContent::menu_spa_on_exit, kRewardEventNext,
         &KVGameContent::menu_spa_done_btn_click},
        {&KVGameContent::menu_dressup_on_enter, &KVGameContent::menu_dressup_on_exit, kRewardEventNext,
         &KVGameContent::menu_dressup_done_btn_click},
        {&KVGameContent::menu_makeover_on_enter, &KVGameContent::menu_makeover_on_exit, kRewardEventNext,
         &KVGameContent::menu_makeover_done_btn_click},
        {&KVGameContent::reward_on_enter, &KVGameContent::reward_on_exit, kRewardEventReplay,
         &KVGameContent::reward_event_replay},
        {&KVGameContent::photograph_on_enter, &KVGameContent::photograph_on_exit, -1, nullptr},
    };

    // The machine is shared and lives outside this object; without it the play area has its
    // pictures but reacts to no state.
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    KV_ASSERT(fsm, "");
    if (!fsm) return;
    // The machine stays off: the play menu switches it on once its own handlers follow these.
    for (int id = 0; id < kGameStateCount; ++id) {
        NativeState* state = fsm->FindNativeState(id);
        KV_ASSERT(state, "");
        // A state the machine lacks is skipped and the others are still registered.
        if (!state) continue;
        StateInfo& info = state->state_info();
        info.AddOnEnterInfo(this, kRows[id].enter);
        info.AddOnExitInfo(this, kRows[id].exit);
        if (kRows[id].on_event) info.AddEventInfo(kRows[id].event_id, this, kRows[id].on_event);
    }
}

// Looked up again on each use, so no pointer to the background is kept. Null when its layout is
// not there, which callers check.
KVGameBackground* KVGameContent::background_screen() {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameBackground);
    return layout ? layout->logic_cast<KVGameBackground>() : nullptr;
}

// Both ends are included, so a full reset passes the count minus one.
void KVGameContent::ResetMonsters(int first, int last) {
    for (int t = first; t <= last; ++t)
        if (GameMonsterWidget* target = monster(static_cast<EGameMonsterType>(t))) target->Reset();
}

// Returns the whole play area to its starting look: stored target data, targets, panels and
// shadow. No panel is left showing; the next room's enter handler brings its own back.
void KVGameContent::GameReset() {
    KVUserInfo::SharedUserInfo()->GetMonsterList()->Reset();
    ResetMonsters(0, kGameMonsterCount - 1);
    HideSpa();
    // A fade may have left the panel partly transparent, so its full opacity is restored while it
    // is hidden.
    if (spa_panel_) spa_panel_->setOpacity(255);
    HideDressup();
    if (dressup_panel_) dressup_panel_->setOpacity(255);
    HideMakeover();
    if (makeover_panel_) makeover_panel_->setOpacity(255);
    HideRoleShadow();
}

// Lets the dress-up targets from the clothes to the lipstick take over the makeover look. Where a
// target copies from is its own matter.
void KVGameContent::refresh_res_makeover2dressup() {
    for (int t = kMonsterDressClothes; t <= kMonsterDressLipstick; ++t)
        if (GameMonsterWidget* target = monster(static_cast<EGameMonsterType>(t))) target->CopyFromMonsterEvent();
}

void KVGameContent::game_reset_on_enter(BaseState*) { GameReset(); }
void KVGameContent::game_reset_on_exit(BaseState*) {}

// Resets only the spa's targets, those up to the last right brow, and leaves the makeover and
// dress-up ones alone.
void KVGameContent::menu_spa_on_enter(BaseState*) {
    ResetMonsters(0, kMonsterRightBrow4);
    KVGameBackground* bg = background_screen();
    KV_ASSERT(bg, "");
    if (bg) bg->RefreshScreenBg(kUIBackgroundSpa, false);
    // Hidden before the panel fades in; otherwise she would be seen standing in place and then
    // jump aside to start her slide.
    HideSpaRole();
    FadeInNode(spa_panel_, true, kPanelFade, nullptr, true);
    // RoleIn waits another 0.5 before it has the role greet, so the greeting comes about 1.0 after
    // the state is entered.
    Later(0.5f, [](KVGameContent* self) { self->RoleIn(kRoomSpa); });
}

void KVGameContent::menu_spa_on_exit(BaseState*) {
    RoleOut(kRoomSpa);
    // The heroine gets 0.5 to slide away before the panel starts to fade. HideSpa goes along with
    // the fade, since a panel that is merely transparent would still count as visible.
    Later(0.5f, [](KVGameContent* self) {
        self->FadeOutNode(self->spa_panel_, kPanelFade, &KVGameContent::HideSpa, true);
    });
}

void KVGameContent::menu_makeover_on_enter(BaseState*) {
    // Begins at the makeover hair and ends at the makeover headwear, so what was done in the spa
    // stays as it is.
    ResetMonsters(kMonsterMakeoverHair, kMonsterMakeoverHeadwear);
    KVGameBackground* bg = background_screen();
    KV_ASSERT(bg, "");
    if (bg) bg->RefreshScreenBg(kUIBackgroundMakeover, false);
    HideMakeoverRole();
    FadeInNode(makeover_panel_, true, kPanelFade, nullptr, true);
    Later(0.5f, [](KVGameContent* self) { self->RoleIn(kRoomMakeover); });
}

void KVGameContent::menu_makeover_on_exit(BaseState*) {
    RoleOut(kRoomMakeover);
    // Same order as when leaving the spa: heroine first, panel 0.5 later.
    Later(0.5f, [](KVGameContent* self) {
        self->FadeOutNode(self->makeover_panel_, kPanelFade, &KVGameContent::HideMakeover, true);
    });
}

void KVGameContent::menu_dressup_on_enter(BaseState*) {
    // No dress-up target is reset: the room carries the makeover look over.
    KVGameBackground* bg = background_screen();
    KV_ASSERT(bg, "");
    if (bg) bg->RefreshScreenBg(kUIBackgroundDressup, false);
    HideDressupRole();
    FadeInNode(dressup_panel_, true, kPanelFade, nullptr, true);
    // Done while the heroine is still hidden, so the player does not see her pictures change. It
    // must come before the delayed RoleIn that shows her.
    refresh_res_makeover2dressup();
    Later(0.5f, [](KVGameContent* self) { self->RoleIn(kRoomDressup); });
}

void KVGameContent::menu_dressup_on_exit(BaseState*) {
    RoleOut(kRoomDressup);
    Later(0.5f, [](KVGameContent* self) {
        self->FadeOutNode(self->dressup_panel_, kPanelFade, &KVGameContent::HideDressup, true);
    });
}

void KVGameContent::reward_on_enter(BaseState*) {}
void KVGameContent::reward_on_exit(BaseState*) {}

void KVGameContent::photograph_on_enter(BaseState*) {
    // The dress-up look as it was left: nothing is reset or copied.
    KVGameBackground* bg = background_screen();
    KV_ASSERT(bg, "");
    KV::shareSound()->playMusic(kAudioMusicPhotoScene1);
    if (bg) bg->RefreshScreenBg(kUIBackgroundPhotoScene1, false);
    // The panel is the dress-up one, which that room's exit or a game reset has hidden.
    ShowDressup();
    HideDressupRole();
    FadeInNode(dressup_panel_, true, kPanelFade, nullptr, true);
    // The slide starts 0.9 after entry, not 0.5 as in the other rooms, so this room's opening
    // words come at about 1.4.
    Later(0.9f, [](KVGameContent* self) { self->RoleIn(kRoomPhotograph); });
}

void KVGameContent::photograph_on_exit(BaseState*) {
    RoleOut(kRoomPhotograph);
    // Hides the dress-up panel, since this state has borrowed it.
    Later(0.5f, [](KVGameContent* self) {
        self->FadeOutNode(self->dressup_panel_, kPanelFade, &KVGameContent::HideDressup, true);
    });
}

// Next and Replay belong to the play menu and the pass screen.
void KVGameContent::menu_spa_done_btn_click(int) {}
void KVGameContent::menu_dressup_done_btn_click(int) {}
void KVGameContent::menu_makeover_done_btn_click(int) {}
void KVGameContent::reward_event_replay(int) {}

// Dress-up and photograph share one heroine. A value outside the four rooms gives null, and RoleIn
// and RoleOut then do not move anyone.
KVWidget* KVGameContent::RoleOf(const ERoleGameRoomType& room) {
    switch (room) {
        case kRoomSpa: return &spa_role_;
        case kRoomMakeover: return &makeover_role_;
        case kRoomDressup:
        case kRoomPhotograph: return &dressup_role_;
    }
    return nullptr;
}

// Shows the room's heroine, slides her in from the side and starts her words 0.5 later. The room's
// panel should be fading in or visible by then, as she is drawn inside it.
void KVGameContent::RoleIn(const ERoleGameRoomType& room) {
    // The begin call and its matching end are both arranged before the role is looked up, so an
    // early return cannot leave a begin without its end.
    KVDataLevel::sharedInstance()->ShowPopADBegin(false);
    Later(0.5f, [](KVGameContent*) { KVDataLevel::sharedInstance()->ShowPopADEnd(false); });

    KVWidget* role = RoleOf(room);
    if (!role) return;
    switch (room) {
        case kRoomSpa: ShowSpaRole(); break;
        case kRoomMakeover: ShowMakeoverRole(); break;
        default:
            ShowDressupRole();
            // The shadow does not slide with her. It stays hidden during the slide and fades in
            // with the delayed step below.
            HideRoleShadow();
            break;
    }
    if (engine::Node* image = role->widget()) {
        // The slide is measured from the remembered position, not the present one, so a slide that
        // was cut short does not shift her for good. With a remembered x of 300 and an offset of
        // 800 she would start at 1100 and end at 300.
        image->setPosition(role->initial_pos() + engine::Vec2(kRoleSlideOffset, 0));
        NodeIn(image, image->getPosition(), role->initial_pos(), 0, kRoleSlide);
    }

    // room is a reference that may be gone when the delayed step runs, so the step takes a copy.
    const ERoleGameRoomType r = room;
    Later(0.5f, [r](KVGameContent* self) {
        KVRuntimeInfo* runtime = KVRuntimeInfo::SharedRuntimeInfo();
        switch (r) {
            case kRoomSpa:
            case kRoomMakeover: runtime->PlayRoleHi(); break;
            case kRoomDressup:
                self->FadeInRoleShadow();
                runtime->PlayRoleDressupStart();
                break;
            case kRoomPhotograph:
                self->FadeInRoleShadow();
                runtime->PlayRolePhotographStart();
                break;
        }
    });
}

// Sends the heroine back the way she came, to the point where RoleIn starts her. It neither hides
// her nor touches the panel; the exit handlers fade that afterwards.
void KVGameContent::RoleOut(const ERoleGameRoomType& room) {
    KVWidget* role = RoleOf(room);
    if (!role) return;
    // Only the heroine is moved, so her shadow has to vanish at once or it would lie there alone.
    if (room == kRoomDressup || room == kRoomPhotograph) HideRoleShadow();
    NodeOut(role->widget(), role->initial_pos() + engine::Vec2(kRoleSlideOffset, 0), kRoleSlide);
}

void KVGameContent::FadeInRoleShadow() {
    // RoleIn has made the shadow invisible, so it is switched on before its opacity is animated.
    ShowRoleShadow();
    FadeInNode(role_shadow_, true, kPanelFade, nullptr, true);
}
