/*
 * Switches between the world scenes, each built from a list of layouts, and runs mini-games on top
 * of the current one. A switch goes through GoTo: a new scene is created as next_scene_, the
 * running layouts are told to close, the new ones are queued to open, and End hands the scene to
 * the director and makes it current_scene_. Until that scene reports back through SceneEntered and
 * the fade is over, further switches are refused. The manager holds one reference on next_scene_
 * and one on current_scene_; awaited_scene_ is just a marker. Mini-game results come back as codes
 * and are answered by one of two stored callbacks.
 */
#include "KVScene/KVSceneManager.h"

#include "KV.h"
#include "KVAssert.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVLoading/KVLoadingScreen.h"
#include "KVScene/KVSceneWorld.h"
#include "KVSound/KVSoundManage.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniGame.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/ui/Panel.h"

namespace {
// Begin gives this tag both to the scene and to the layer it adds; the two must agree for the
// scene to find its layer by tag.
constexpr int kGameLayerTag = 1;

// Built on first use, so a factory can be set at any point in start-up. An empty one means that
// Begin uses KVSceneWorld::create.
KVSceneManager::SceneFactory& Factory() {
    static KVSceneManager::SceneFactory factory;
    return factory;
}

// The mini-games' hooks reach the bridge live at each call: it may have been replaced.
KVDataLevel* Bridge() { return KVDataLevel::sharedInstance(); }

bool HookIsSoundEnabled() { return KV::shareSound()->isSoundOn(); }
bool HookIsNativeAdLoaded() { return Bridge()->HaveNativeAd(); }
void HookShowNativeAd(const engine::Rect& r) { Bridge()->ShowNativeAdForMiniGame(r); }
void HookHideNativeAd() { Bridge()->HideNativeAd(); }
void HookShowPop1() { Bridge()->ShowPopADBegin(false); }
void HookShowPop2() { Bridge()->ShowPopADEnd(false); }
void HookConfirmPop2() {
    if (Bridge()->can_pop_ad_show()) Bridge()->ResetPopAdLimit();
}
void HookShowNormalPopAd() { Bridge()->ShowPopAD(); }
void HookHidePopAd() {}
void HookShowBannerAd() { Bridge()->ShowBannerAD(); }
void HookHideBannerAd() { Bridge()->HideBannerAD(); }
// The hook asks whether the two ads exclude each other, while the bridge tells whether they may
// appear together, hence the negation.
bool HookIsRejectPopAndNative() { return !Bridge()->IsNativeWithPop(); }
bool HookIsShowRandomPopAvailable() { return Bridge()->CheckPopAdShow(); }

void HookShowLoadingNativeAd() {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutLoading);
    KVLoadingScreen* loading = layout ? layout->logic_cast<KVLoadingScreen>() : nullptr;
    engine::ui::Layout* ad = loading ? loading->layout_ad() : nullptr;
    if (!ad) {
        KV_ASSERT(false, "");
        return;
    }
    // The size is set before the panel is measured, so the rectangle passed on is 400 by 300 from
    // the panel's origin in world coordinates.
    ad->setContentSize(engine::Size(400, 300));
    const engine::Vec2 origin = ad->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Size size = ad->getContentSize();
    engine::Rect r(origin.x, origin.y, size.width, size.height);
    Bridge()->ShowNativeAd(r);
}
}  // namespace

KVSceneManager* KVSceneManager::SharedSceneManager() {
    static KVSceneManager manager;
    return &manager;
}

KVSceneManager::~KVSceneManager() { Clear(); }

// The old factory is returned so that the caller can put it back later.
KVSceneManager::SceneFactory KVSceneManager::set_scene_factory(SceneFactory factory) {
    SceneFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

// The first test covers the time from End until the new scene has entered, the second the fade
// itself; neither covers the whole switch alone.
bool KVSceneManager::IsSwitching() const {
    return awaited_scene_ != nullptr || engine::Director::getInstance()->isInTransition();
}

void KVSceneManager::SceneEntered(KVSceneWorld* scene) {
    // A report from any other scene is ignored, so it cannot end the wait for the new one early.
    if (scene == awaited_scene_) awaited_scene_ = nullptr;
}

void KVSceneManager::GoToLogoScreen() { GoTo(kSceneLogo, {kLayoutLogo}); }

void KVSceneManager::GoToLoadingScreen() { GoTo(kSceneLoading, {kLayoutLoading}); }

void KVSceneManager::GoToHomePageScreen() {
    GoTo(kSceneHomePage, {kLayoutGameBackground, kLayoutHomePage, kLayoutMessageBox, kLayoutLoading});
}

void KVSceneManager::GoToLevelSelectScreen() {
    GoTo(kSceneLevelSelect, {kLayoutGameBackground, kLayoutRoomSelect, kLayoutMessageBox, kLayoutLoading});
}

void KVSceneManager::GoToGameScreen() {
    GoTo(kSceneGame, {kLayoutGameBackground, kLayoutGameContent, kLayoutGameMenu, kLayoutGamePass,
                      kLayoutMenuFrame, kLayoutSnapshot, kLayoutMessageBox, kLayoutLoading});
}

void KVSceneManager::GoTo(int id, std::initializer_list<ELayoutId> layouts) {
    // Two switches must not overlap: the second would close and release a scene that has not
    // finished coming in.
    if (IsSwitching()) {
        engine::logError("KVSceneManager: switch to scene %d refused: the switch to scene %d is still running", id,
                         scene_id_);
        return;
    }
    const int previous = scene_id_;
    scene_id_ = id;  // first: screens refreshed while the new scene enters read it
    Begin();
    // The old layouts are closed only once a new scene exists. If creation fails, the running
    // screen stays open and usable, the OpenLayout calls below do nothing but assert, and
    // scene_id_ gets its former value back.
    if (next_scene_) CloseRunningLayouts();
    for (ELayoutId layout : layouts) OpenLayout(layout);
    if (!next_scene_) {
        End();  // logs, changes nothing
        scene_id_ = previous;
        return;
    }
    End();
}

void KVSceneManager::Begin() {
    KVSceneWorld* scene = Factory() ? Factory()() : KVSceneWorld::create();
    if (!scene) {
        KV_ASSERT(false, "");
        return;
    }
    scene->set_game_layer_tag(kGameLayerTag);
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer, 0, kGameLayerTag);
    // This is the manager's own reference. End passes it on to current_scene_ without a further
    // retain, and the next switch or Clear gives it up.
    scene->retain();
    if (next_scene_) next_scene_->release();
    next_scene_ = scene;
}

void KVSceneManager::CloseRunningLayouts() {
    if (current_scene_) current_scene_->TranslateCloseAll();
}

void KVSceneManager::OpenLayout(ELayoutId id) {
    if (!next_scene_) {
        KV_ASSERT(false, "next_scene_ is NULL !");
        return;
    }
    // The layout is added to the scene first, and the record then queues its opening; CloseLayout
    // queues the opposite on the running scene.
    next_scene_->AddLayout(id);
    LayoutRecord r;
    r.set_id(id);
    r.set_type(kHandleOpen);
    next_scene_->AddTranslate(r);
}

void KVSceneManager::CloseLayout(ELayoutId id) {
    if (!current_scene_) {
        KV_ASSERT(false, "current_scene_ is NULL !");
        return;
    }
    LayoutRecord r;
    r.set_id(id);
    r.set_type(kHandleClose);
    current_scene_->AddTranslate(r);
}

void KVSceneManager::End() {
    if (!next_scene_) {
        KV_ASSERT(false, "next_scene_ is NULL !");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    if (current_scene_) {
        // With a scene of ours running the new one fades in; otherwise it replaces whatever the
        // director runs, or starts the director if nothing runs yet.
        director->replaceScene(engine::FadeTransition::create(scene_translate_duration_, next_scene_));
        // The manager's reference on the old scene moves into its release call: it goes when
        // the call has run, and also when the engine drops the call unrun.
        engine::RefPtr<KVSceneWorld> old(current_scene_);
        // The local reference above is taken first, so the count cannot reach zero here.
        current_scene_->release();
        KVSceneWorld* target = old.get();
        // The delay equals the fade time, so the old scene keeps its children while it is still
        // visible. The call is an action of the very scene it holds; the reset breaks that circle.
        target->runAction(engine::Sequence::create(
            {engine::Delay::create(scene_translate_duration_), engine::Call::create([old]() mutable {
                 old->removeAllChildren(true);
                 old.reset();
             })}));
    } else if (director->runningScene()) {
        director->replaceScene(next_scene_);
    } else {
        director->runWithScene(next_scene_);
    }
    current_scene_ = next_scene_;
    next_scene_ = nullptr;
    // From here IsSwitching is true until SceneEntered is called with this scene.
    awaited_scene_ = current_scene_;
}

// Locks the three play layouts under an overlay such as the photograph. The manager does not count
// these calls, so whoever closes an overlay on top of another has to lock them again.
void KVSceneManager::CloseTouchble() {
    if (!current_scene_) return;
    current_scene_->SetUiTouchble(kLayoutGameContent, false);
    current_scene_->SetUiTouchble(kLayoutGameMenu, false);
    current_scene_->SetUiTouchble(kLayoutMenuFrame, false);
}

void KVSceneManager::OpenTouchble() {
    if (!current_scene_) return;
    current_scene_->SetUiTouchble(kLayoutGameContent, true);
    current_scene_->SetUiTouchble(kLayoutGameMenu, true);
    current_scene_->SetUiTouchble(kLayoutMenuFrame, true);
}

// The delay runs as an action of the current scene, so fn is lost if that scene's actions are
// stopped first, and is dropped at once when there is no scene.
void KVSceneManager::RunOnCurrentScene(float delay, std::function<void()> fn) {
    if (!current_scene_) return;
    current_scene_->runAction(
        engine::Sequence::create({engine::Delay::create(delay), engine::Call::create(std::move(fn))}));
}

void KVSceneManager::EnterMiniGame(Callback onWin, Callback onQuit) {
    KV::shareSound()->stopMusic();

    MiniGTools* tools = MiniGTools::getInstance();
    tools->_soundEnabledHook = HookIsSoundEnabled;
    tools->_nativeAdLoadedHook = HookIsNativeAdLoaded;
    tools->_showNativeAdHook = HookShowNativeAd;
    tools->_hideNativeAdHook = HookHideNativeAd;
    tools->_showLoadingNativeAdHook = HookShowLoadingNativeAd;
    tools->_showPop1Hook = HookShowPop1;
    tools->_showPop2Hook = HookShowPop2;
    tools->_pop2ConfirmHook = HookConfirmPop2;
    tools->_showNormalPopAdHook = HookShowNormalPopAd;
    tools->_hidePopAdHook = HookHidePopAd;
    tools->_showBannerAdHook = HookShowBannerAd;
    tools->_hideBannerAdHook = HookHideBannerAd;
    tools->_rejectPopAndNativeHook = HookIsRejectPopAndNative;
    tools->_showRandomPopAvailableHook = HookIsShowRandomPopAvailable;

    // Stored before the mini-game is loaded, because the failure path below already answers
    // through them.
    mini_game_win_callback_ = std::move(onWin);
    mini_game_quit_callback_ = std::move(onQuit);

    engine::Scene* scene = MiniGame::loadMiniGame(true);
    if (!scene) {
        // The callers wait for an answer to bring their music and menus back.
        KV_ASSERT(false, "mini-game scene is null !");
        OnMiniGameResult(MINI_RESULT_NOT_PLAYED);
        return;
    }
    // Pushed rather than replaced: the world scene stays underneath and is there again when the
    // mini-game is popped.
    engine::Director::getInstance()->pushScene(scene);
    tools->SetResultCallback([](int code) { KVSceneManager::SharedSceneManager()->OnMiniGameResult(code); });
}

void KVSceneManager::OnMiniGameResult(int code) {
    // Waits while the mini-game covers the world scene: by then the scene has entered its
    // layouts again.
    RunOnCurrentScene(0.0f, [code] { KVSceneManager::SharedSceneManager()->DispatchMiniGameResult(code); });
}

void KVSceneManager::DispatchMiniGameResult(int code) {
    // A copy runs: the callback may enter the mini-games again and replace the stored ones.
    Callback run;
    // Not played counts as quitting, so the caller gets its answer when loading fails too. Any
    // other code runs neither callback.
    if (code == MINI_RESULT_WIN) {
        run = mini_game_win_callback_;
    } else if (code == MINI_RESULT_QUIT || code == MINI_RESULT_NOT_PLAYED) {
        run = mini_game_quit_callback_;
    }
    if (run) run();
}

// Can be called repeatedly, as every pointer is cleared once its reference is given up; the
// destructor calls it as well.
void KVSceneManager::Clear() {
    if (next_scene_) {
        next_scene_->release();
        next_scene_ = nullptr;
    }
    awaited_scene_ = nullptr;
    // The stored mini-game callbacks hold screen logics; they go with the scenes.
    mini_game_win_callback_ = nullptr;
    mini_game_quit_callback_ = nullptr;
    if (!current_scene_) return;
    KVSceneWorld* scene = current_scene_;
    // Cleared before the teardown, so code that calls back while the children are removed finds no
    // current scene and its touch changes or delayed calls do nothing.
    current_scene_ = nullptr;
    // Drops delayed calls still waiting on the scene, among them an undelivered mini-game result.
    scene->stopAllActions();
    scene->removeAllChildren(true);
    scene->release();
}
