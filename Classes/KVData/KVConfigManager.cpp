/*
 * Drives the loading of the data tables in two stages, both taking their file paths from the
 * shared configuration table. The first stage has to run before the second, since it is what fills
 * those paths. Each stage stops at the first table that reports failure, and tables loaded before
 * that point keep their contents.
 */
#include "KVData/KVConfigManager.h"

#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVConfigTbl.h"
#include "KVData/KVParticleTbl.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVStaticRoleTbl.h"
#include "KVData/KVStaticUIBackgroundTbl.h"
#include "KVData/KVStaticUITbl.h"
#include "KVData/KVStaticUnlockTbl.h"
#include "engine/base/PoolManager.h"

KVConfigManager* KVConfigManager::SharedConfigManager() {
    static KVConfigManager manager;
    return &manager;
}

KVConfigManager::KVConfigManager() {
    // The pool's storage must outlive this instance, whose teardown drains it.
    engine::PoolManager::pendingCount();
}

KVConfigManager::~KVConfigManager() {
    // The engine has no script-engine manager to destroy; the pool is drained.
    engine::PoolManager::destroy();
}

bool KVConfigManager::LoadConfig() {
    KVConfigTbl* config = KVConfigTbl::SharedConfigTbl();
    // The configuration goes first because the next two calls pass paths read from it.
    if (!config->Load("data/config.json")) return false;
    if (!KVStaticUITbl::SharedStaticUITbl()->Load(config->static_ui_tbl_file())) return false;
    return KVStaticUIBackgroundTbl::SharedStaticUIBackgroundTbl()->Load(config->static_ui_bg_tbl_file());
}

bool KVConfigManager::LoadGame() {
    KVConfigTbl* config = KVConfigTbl::SharedConfigTbl();
    // The && chain fixes the order and skips the rest after a false. Animation and audio loads
    // return true even for a file that could not be parsed, so such a file leaves its table
    // without new records and loading moves on to the next one.
    return KVAudioTbl::SharedAudioTbl()->Load(config->audio_tbl_file()) &&
           KVStaticResTbl::SharedStaticResTbl()->Load(config->icon_res_tbl_file(), config->game_res_tbl_file()) &&
           KVStaticUnlockTbl::SharedStaticUnlockTbl()->Load(config->static_unlock_tbl_file()) &&
           KVAniTbl::SharedAniTbl()->Load(config->ani_tbl_file()) &&
           KVStaticItemTbl::SharedStaticItemTbl()->Load(config->static_item_tbl_file()) &&
           KVStaticMonsterTbl::SharedStaticMonsterTbl()->Load(config->static_monster_tbl_file()) &&
           KVStaticRoleTbl::SharedStaticRoleTbl()->Load(config->static_role_tbl_file()) &&
           KVParticleTbl::SharedParticalTbl()->Load(config->partical_tbl_file());
}
