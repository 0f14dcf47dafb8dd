#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "FSM/FsmScheduler.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVConfigTbl.h"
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
#include "KVResetList.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Preferences.h"
#include "engine/testing/Harness.h"

// Every singleton of the data layer back to a fresh process.
inline void ResetGameData() { KVResetSingletons(); }

// A harness rooted at the fixture folder, a fresh store and fresh data singletons.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameData();
        engine::testing::Harness::Options options;
        options.resourceRoot = std::string(GAME_FIXTURES) + "/data";
        harness_ = std::make_unique<engine::testing::Harness>(options);
    }
    void TearDown() override {
        ResetGameData();
        harness_.reset();
    }

    // Writes text into the writable folder and returns its absolute path.
    std::string WriteFile(const std::string& name, const std::string& text) {
        std::string path = harness_->writableDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    engine::testing::LogCapture& logs() { return harness_->logs(); }

    std::unique_ptr<engine::testing::Harness> harness_;
};
