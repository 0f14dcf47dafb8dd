#pragma once

// Loads the tables named by "data/config.json" in two groups.
class KVConfigManager {
public:
    static KVConfigManager* SharedConfigManager();

    // At launch: the configuration, the layout table and the background table.
    bool LoadConfig();
    // At the first loading step: audio, resources (with the unlock record), unlock
    // rules, animations, items, targets, heroines, particles; stops at the first false.
    bool LoadGame();

    KVConfigManager();
    ~KVConfigManager();
    KVConfigManager(const KVConfigManager&) = delete;
    KVConfigManager& operator=(const KVConfigManager&) = delete;
};
