/*
 * Forwards creation, deletion and access of the save, sound and data-level singletons to their own
 * classes, so callers can obtain them without including those classes' headers.
 */
#include "KV.h"

#include "KVData/KVSaveManage.h"
#include "KVScene/KVDataLevel.h"
#include "KVSound/KVSoundManage.h"

void KV::appStart() {
    KVSaveManage::createInstance();
    KVSoundManage::createInstance();
    KVDataLevel::createInstance();
}

void KV::appEnd() {
    KVDataLevel::deleteInstance();
    KVSoundManage::deleteInstance();
    KVSaveManage::deleteInstance();
}

KVSoundManage* KV::shareSound() { return KVSoundManage::sharedInstance(); }
KVSaveManage* KV::shareSave() { return KVSaveManage::sharedInstance(); }
KVDataLevel* KV::shareDataLevel() { return KVDataLevel::sharedInstance(); }
