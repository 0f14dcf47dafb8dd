/*
 * Stores settings in the engine's preference store, turning a slot number into a text key through
 * one table. Reads take a default from the caller, and writes go to the store and are then
 * flushed. The single manager is made on first use and can be deleted and made again, since the
 * values live in the store and not in the object.
 */
#include "KVData/KVSaveManage.h"

#include "engine/base/Log.h"
#include "engine/platform/Preferences.h"

// The position is the slot number, so the order must match KV_SAVE_ID. The spellings are the
// stored keys, IS_FRIST_RUN included: changing one loses the values saved under it.
const char* const em_save_mapping[kSaveIdCount] = {
    "IS_ADFREE_ON",     "IS_SOUND_ON",     "IS_FRIST_RUN",    "WHICH_OF_HAIR",     "WHICH_OF_EYE",
    "WHICH_OF_LINER",   "WHICH_OF_SHADOW", "WHICH_OF_MASCARA", "WHICH_OF_LASH",    "WHICH_OF_BLUSHER",
    "WHICH_OF_LIP1",    "WHICH_OF_LIP2",   "WHICH_OF_EARRING", "WHICH_OF_NECKLACE", "WHICH_OF_DRESS",
    "WHICH_OF_TIARA",   "WHICH_OF_SHOES",  "WHICH_OF_BAG",
};

KVSaveManage* KVSaveManage::_currInstance = nullptr;

namespace {
void Flush() {
    // A failed flush is only logged; the setters return nothing, so their callers do not learn of
    // it.
    if (!engine::Preferences::getInstance()->flush()) engine::log("save manager: the preference store could not be written");
}
}  // namespace

void KVSaveManage::createInstance() {
    if (_currInstance) return;
    _currInstance = new KVSaveManage();
}

KVSaveManage* KVSaveManage::sharedInstance() {
    if (!_currInstance) _currInstance = new KVSaveManage();
    return _currInstance;
}

void KVSaveManage::deleteInstance() {
    KVSaveManage* instance = _currInstance;
    // Cleared before the release, so a later sharedInstance builds a new manager instead of
    // returning the released one.
    _currInstance = nullptr;
    if (instance) instance->release();
}

int KVSaveManage::getIntSave(KV_SAVE_ID id, int def) {
    return engine::Preferences::getInstance()->getInt(KVSaveMapping::getSaveKey(id), def);
}

void KVSaveManage::setIntSave(KV_SAVE_ID id, int value) {
    engine::Preferences::getInstance()->setInt(KVSaveMapping::getSaveKey(id), value);
    Flush();
}

float KVSaveManage::getFloatSave(KV_SAVE_ID id, float def) {
    return engine::Preferences::getInstance()->getFloat(KVSaveMapping::getSaveKey(id), def);
}

void KVSaveManage::setFloatSave(KV_SAVE_ID id, float value) {
    engine::Preferences::getInstance()->setFloat(KVSaveMapping::getSaveKey(id), value);
    Flush();
}

bool KVSaveManage::getBoolSave(KV_SAVE_ID id, bool def) {
    return engine::Preferences::getInstance()->getBool(KVSaveMapping::getSaveKey(id), def);
}

void KVSaveManage::setBoolSave(KV_SAVE_ID id, bool value) {
    engine::Preferences::getInstance()->setBool(KVSaveMapping::getSaveKey(id), value);
    Flush();
}
