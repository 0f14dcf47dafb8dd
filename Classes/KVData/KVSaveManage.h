#pragma once
#include "engine/base/Ref.h"

// Preference slots keyed by enumeration; em_save_mapping gives each its key.
enum KV_SAVE_ID : int {
    kSaveIsAdfreeOn = 0,
    kSaveIsSoundOn = 1,  // bool, sound and music on; default true
    kSaveIsFirstRun = 2,
    kSaveWhichOfHair = 3,
    kSaveWhichOfEye = 4,
    kSaveWhichOfLiner = 5,
    kSaveWhichOfShadow = 6,
    kSaveWhichOfMascara = 7,
    kSaveWhichOfLash = 8,
    kSaveWhichOfBlusher = 9,
    kSaveWhichOfLip1 = 10,
    kSaveWhichOfLip2 = 11,
    kSaveWhichOfEarring = 12,
    kSaveWhichOfNecklace = 13,
    kSaveWhichOfDress = 14,
    kSaveWhichOfTiara = 15,
    kSaveWhichOfShoes = 16,
    kSaveWhichOfBag = 17,
};
constexpr int kSaveIdCount = 18;

extern const char* const em_save_mapping[kSaveIdCount];

class KVSaveMapping {
public:
    // Callers pass only the enumerators.
    static const char* getSaveKey(KV_SAVE_ID id) { return em_save_mapping[id]; }
};

// Reads and writes the engine's preference store by slot; every write is flushed at once.
class KVSaveManage : public engine::Ref {
public:
    static void createInstance();
    static KVSaveManage* sharedInstance();
    static void deleteInstance();

    int getIntSave(KV_SAVE_ID id, int def);
    void setIntSave(KV_SAVE_ID id, int value);
    float getFloatSave(KV_SAVE_ID id, float def);
    void setFloatSave(KV_SAVE_ID id, float value);
    bool getBoolSave(KV_SAVE_ID id, bool def);
    void setBoolSave(KV_SAVE_ID id, bool value);

    ~KVSaveManage() override = default;

private:
    KVSaveManage() = default;
    static KVSaveManage* _currInstance;
};
