/*
 * Undoes what a test may have left behind in the game's shared objects. It first takes out the
 * factories, then clears scenes, layouts and schedules, then the ad hooks, the player's state and
 * the tables, and ends with the engine's own caches and the object pool.
 */
#include "KVResetList.h"

#include "FSM/FsmScheduler.h"
#include "GlobalSchedule.h"
#include "KV.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVParticleTbl.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVStaticRoleTbl.h"
#include "KVData/KVStaticUIBackgroundTbl.h"
#include "KVData/KVStaticUITbl.h"
#include "KVData/KVStaticUnlockTbl.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVSceneManager.h"
#include "Minigames/MiniGTools.h"
#include "Minigames/MiniGameFactory.h"
#include "engine/base/PoolManager.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timelines.h"

void KVResetSingletons() {
    KVLayout::set_logic_factory(nullptr);
    KVSceneManager::set_scene_factory(nullptr);
    KVSceneManager::SharedSceneManager()->Clear();
    KVLayoutManager::SharedLayoutManager()->Clear();
    GlobalSchedule::Dispose();
    KV::appEnd();
    // The next SharedFitResolution call builds a new object, so an editor size set by one test is
    // back at 640x960 in the next.
    FitResolution::PurgeFitResolution();
    MiniGTools* tools = MiniGTools::getInstance();
    // Hooks and the result callback are plain replaceable functions on a lasting object. One left
    // set would still be called in the next test, possibly with captured objects that are gone by
    // then.
    tools->_soundEnabledHook = nullptr;
    tools->_nativeAdLoadedHook = nullptr;
    tools->_popAdLoadedHook = nullptr;
    tools->_showNativeAdHook = nullptr;
    tools->_hideNativeAdHook = nullptr;
    tools->_showLoadingNativeAdHook = nullptr;
    tools->_showPop1Hook = tools->_showPop2Hook = tools->_pop2ConfirmHook = nullptr;
    tools->_showNormalPopAdHook = tools->_hidePopAdHook = nullptr;
    tools->_showBannerAdHook = tools->_hideBannerAdHook = nullptr;
    tools->_rejectPopAndNativeHook = tools->_showRandomPopAvailableHook = nullptr;
    tools->_resultCallback = nullptr;
    MiniGameFactory::setMaker(nullptr);
    // Clear alone would not do here: it keeps the flags, the record and the request counter, which
    // would shift the prompts of CheckUnlockRequest.
    KVUserInfo::SharedUserInfo()->ResetForTests();
    KVRuntimeInfo::SharedRuntimeInfo()->ResetForTests();
    FsmScheduler::SharedFsmScheduler()->Clear();
    KVAniTbl::SharedAniTbl()->Clear();
    KVAudioTbl::SharedAudioTbl()->Clear();
    KVParticleTbl::SharedParticalTbl()->Clear();
    KVStaticItemTbl::SharedStaticItemTbl()->Clear();
    KVStaticMonsterTbl::SharedStaticMonsterTbl()->Clear();
    KVStaticResTbl::SharedStaticResTbl()->ResetForTests();
    KVStaticRoleTbl::SharedStaticRoleTbl()->Clear();
    KVStaticUIBackgroundTbl::SharedStaticUIBackgroundTbl()->Clear();
    KVStaticUITbl::SharedStaticUITbl()->Clear();
    KVStaticUnlockTbl::SharedStaticUnlockTbl()->Clear();
    engine::ui::LayoutReader::getInstance()->purge();
    engine::ui::Timelines::destroyInstance();
    // Drained last, so that objects handed to the pool during the steps above are let go as well.
    engine::PoolManager::drain();
}
