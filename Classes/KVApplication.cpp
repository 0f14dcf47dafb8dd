/*
 * Carries the game from launch to teardown. Launch shows a plain splash scene whose delayed action
 * calls StartAfterSplash, which creates the managers, loads the configuration, starts the global
 * tick and opens the loading screen. Going to the background stops animation and music, and coming
 * back restarts them. The destructor silences sound first, then drops state machines, tick and
 * game data, then layouts and scenes, and the engine's caches last.
 */
#include "KVApplication.h"

#include "FSM/FsmScheduler.h"
#include "GlobalSchedule.h"
#include "KV.h"
#include "KVAssert.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVConfigManager.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVData/KVStaticRoleTbl.h"
#include "KVData/KVStaticUITbl.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMenu/KVHomePageScreen.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVSceneManager.h"
#include "KVSound/KVSoundManage.h"
#include "engine/actions/Action.h"
#include "engine/anim/ArmatureData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/render/Program.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Timelines.h"

namespace {
// A function-local static is built on first use, so a listener can be set at any point, even
// during static initialisation.
KVApplication::TeardownListener& Listener() {
    static KVApplication::TeardownListener listener;
    return listener;
}

void Step(const char* name) {
    // Calling an empty std::function throws, and without a listener it is empty.
    if (Listener()) Listener()(name);
}
}  // namespace

void KVApplication::set_teardown_listener(TeardownListener listener) { Listener() = std::move(listener); }

KVApplication::KVApplication() = default;

engine::ContextAttributes KVApplication::contextAttributes() {
    engine::ContextAttributes a;
    a.red = 8;
    a.green = 8;
    a.blue = 8;
    a.alpha = 8;
    a.depth = 24;
    a.stencil = 8;
    return a;
}

bool KVApplication::didFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A view that is already set is kept; the 320 by 480 one is a fallback.
    if (!director->view()) director->setView(engine::View::create("Velmora", engine::Rect(0, 0, 320, 480), 1.0f));

    FitResolution::SharedFitResolution()->InitResolutionInfo();
    engine::FileUtils::getInstance()->addSearchPath("ui/bg640x1136");

    const engine::Size design = director->view()->designResolutionSize();
    engine::Scene* splash = engine::Scene::create();
    engine::ui::Panel* panel = engine::ui::Panel::create();
    panel->setBackgroundColor(engine::Color3B(kSplashRed, kSplashGreen, kSplashBlue));
    panel->setContentSize(design);
    // Anchor and position are both centred, so the panel covers the whole design area: at 320 by
    // 480 the centre is (160, 240) and the edges fall on 0 and 320, 0 and 480.
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(design.width / 2, design.height / 2);
    splash->addChild(panel);
    director->runWithScene(splash);
    // The callback holds a bare this, so the application object must still exist when the delay
    // ends.
    splash->runAction(engine::Sequence::create(
        {engine::Delay::create(1.0f), engine::Call::create([this] { StartAfterSplash(); })}));
    return true;
}

void KVApplication::StartAfterSplash() {
    // This may create the data level, and KV::appStart below replaces it, so do not rely on
    // members set in it here.
    KVDataLevel::sharedInstance()->ShowHomePageFullAD();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Added ahead of LoadConfig, so files in these folders can be named without their folder.
    files->addSearchPath("ui");
    files->addSearchPath("data");
    // One frame every 1/60 second, about 16.7 ms.
    engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
    KV::appStart();
    if (!KVConfigManager::SharedConfigManager()->LoadConfig()) {
        // The assertion only logs, so the launch goes on without a loaded configuration.
        KV_ASSERT(false, "KVConfigManager::SharedConfigManager()->Load() error !");
    }
    GlobalSchedule::Start(0, 0);
    KVSceneManager::SharedSceneManager()->GoToLoadingScreen();
}

void KVApplication::didEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::pauseMusic();
}

void KVApplication::willEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    KVLayoutManager* layouts = KVLayoutManager::SharedLayoutManager();
    if (!KVDataLevel::sharedInstance()->HasIconAD()) {
        // Which layouts exist depends on the screen being shown, so each lookup is checked before
        // use.
        if (KVLayout* frame = layouts->GetLayout(kLayoutMenuFrame)) {
            if (KVMenuFrame* logic = frame->logic_cast<KVMenuFrame>()) logic->HideGiftBtn();
        }
        if (KVLayout* home = layouts->GetLayout(kLayoutHomePage)) {
            if (KVHomePageScreen* logic = home->logic_cast<KVHomePageScreen>()) logic->HideGiftBtn();
        }
    }
    // Going to the background paused the music whatever the setting, so only a player with sound
    // on gets it back.
    if (KV::shareSound()->isSoundOn()) engine::AudioEngine::resumeMusic();
    // A rewarded video may have ended without its report while the activity was away.
    if (KVLayout* menu = layouts->GetLayout(kLayoutGameMenu)) {
        if (KVGameMenu* logic = menu->logic_cast<KVGameMenu>()) logic->CheckVideoInterrupted();
    }
}

KVApplication::~KVApplication() {
    // Has to come before KV::appEnd: shareSound creates the manager when there is none, so a later
    // call would bring a new one to life.
    KV::shareSound()->stopMusic();
    Step("stopMusic");
    engine::AudioEngine::end();
    Step("AudioEngine::end");
    KV::appEnd();
    Step("KV::appEnd");
    FsmScheduler::SharedFsmScheduler()->Clear();
    Step("FsmScheduler::Clear");
    // Dispose and not Stop, because it accepts that no instance exists, as when the application
    // ends during the splash.
    GlobalSchedule::Dispose();
    Step("GlobalSchedule::Dispose");

    KVAniTbl::SharedAniTbl()->Clear();
    KVStaticItemTbl::SharedStaticItemTbl()->Clear();
    KVStaticMonsterTbl::SharedStaticMonsterTbl()->Clear();
    KVStaticRoleTbl::SharedStaticRoleTbl()->Clear();
    KVStaticUITbl::SharedStaticUITbl()->Clear();
    Step("tables");
    KVUserInfo::SharedUserInfo()->Clear();
    Step("KVUserInfo::Clear");

    // The layout reader and the armature store are only emptied here; their instances are
    // destroyed at the end, after layouts and scenes have been cleared.
    engine::ui::LayoutReader::getInstance()->purge();
    engine::ArmatureStore::getInstance()->purge();
    engine::ui::Timelines::destroyInstance();
    Step("engine readers");

    KVLayoutManager::SharedLayoutManager()->Clear();
    Step("KVLayoutManager::Clear");
    KVSceneManager::SharedSceneManager()->Clear();
    Step("KVSceneManager::Clear");
    FitResolution::PurgeFitResolution();
    Step("FitResolution::PurgeFitResolution");

    // The engine has no per-kind widget readers, object factory, dictionary utility,
    // configuration or script-engine manager to let go of.
    engine::TextureCache::getInstance()->removeUnused();
    engine::TextureCache::destroyInstance();
    engine::FrameCache::getInstance()->removeUnused();
    engine::FrameCache::destroyInstance();
    engine::ArmatureStore::destroyInstance();
    engine::ui::LayoutReader::destroyInstance();
    engine::ProgramCache::destroyInstance();
    engine::FileUtils::destroyInstance();
    Step("engine caches");
}
