#pragma once

class KVSaveManage;
class KVSoundManage;
class KVDataLevel;

// The way to the three heap singletons: the save manager, the sound manager and the host
// bridge.
class KV {
public:
    // Creates the save manager, the sound manager and the host bridge, in this order
    // (the bridge replaces an existing one).
    static void appStart();
    // Deletes them in the reverse order.
    static void appEnd();
    // Each creates its singleton on first use.
    static KVSoundManage* shareSound();
    static KVSaveManage* shareSave();
    static KVDataLevel* shareDataLevel();

    KV() = delete;
};
