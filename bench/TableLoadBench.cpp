// Time to load the configuration and the eleven tables of the sample pack, beside
// the time RapidJSON alone takes to parse the same files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "KVData/KStaticData.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVConfigManager.h"
#include "KVData/KVConfigTbl.h"
#include "KVData/KVParticleTbl.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVStaticRoleTbl.h"
#include "KVData/KVStaticUIBackgroundTbl.h"
#include "KVData/KVStaticUITbl.h"
#include "KVData/KVStaticUnlockTbl.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"

namespace {

const std::vector<std::string> kFiles = {
    "data/config.json",  "static_ui.json",  "static_ui_background.json", "audio.json",
    "static_icon_res.json", "static_game_res.json", "unlock.json", "ani.json",
    "static_item.json",  "static_monster.json", "static_role.json", "particle.json"};

void SetUpFiles() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(GAME_RESOURCES);
    for (const char* p : {"ui/bg640x1136", "ui", "data"}) files->addSearchPath(p);
    char tmpl[] = "/tmp/velmora-bench-XXXXXX";
    if (char* dir = mkdtemp(tmpl)) files->setWritablePath(dir);
}

void ClearTables() {
    KVStaticUITbl::SharedStaticUITbl()->Clear();
    KVStaticUIBackgroundTbl::SharedStaticUIBackgroundTbl()->Clear();
    KVAudioTbl::SharedAudioTbl()->Clear();
    KVStaticResTbl::SharedStaticResTbl()->ResetForTests();
    KVStaticUnlockTbl::SharedStaticUnlockTbl()->Clear();
    KVAniTbl::SharedAniTbl()->Clear();
    KVStaticItemTbl::SharedStaticItemTbl()->Clear();
    KVStaticMonsterTbl::SharedStaticMonsterTbl()->Clear();
    KVStaticRoleTbl::SharedStaticRoleTbl()->Clear();
    KVParticleTbl::SharedParticalTbl()->Clear();
    engine::PoolManager::drain();
}

// The game's load: configuration, layout and background tables, then the nine game tables.
void BM_LoadAllTables(benchmark::State& state) {
    SetUpFiles();
    for (auto _ : state) {
        bool ok = KVConfigManager::SharedConfigManager()->LoadConfig() && KVConfigManager::SharedConfigManager()->LoadGame();
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!KVStaticItemTbl::SharedStaticItemTbl()->static_item(63)) state.SkipWithError("the sample pack did not load");
        ClearTables();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMicrosecond);

// RapidJSON alone, on the same twelve files already in memory.
void BM_RapidJsonParseOnly(benchmark::State& state) {
    SetUpFiles();
    std::vector<std::string> texts;
    for (const std::string& f : kFiles) texts.push_back(engine::FileUtils::getInstance()->readText(f));
    for (auto _ : state) {
        for (const std::string& t : texts) {
            rapidjson::Document doc;
            doc.Parse(t.c_str(), t.size());
            benchmark::DoNotOptimize(doc.IsArray());
        }
    }
}
BENCHMARK(BM_RapidJsonParseOnly)->Unit(benchmark::kMicrosecond);

// RapidJSON with the files read through the engine's file lookup, as the tables read them.
void BM_RapidJsonReadAndParse(benchmark::State& state) {
    SetUpFiles();
    for (auto _ : state) {
        for (const std::string& f : kFiles) {
            std::string t = engine::FileUtils::getInstance()->readText(f);
            rapidjson::Document doc;
            doc.Parse(t.c_str(), t.size());
            benchmark::DoNotOptimize(doc.IsArray());
        }
    }
}
BENCHMARK(BM_RapidJsonReadAndParse)->Unit(benchmark::kMicrosecond);

// The tables' own reader (file lookup, the depth-limited parse) on the same files, without
// building records: what the load costs before its cells are split.
void BM_TableParseOnly(benchmark::State& state) {
    SetUpFiles();
    KStaticData data;
    for (auto _ : state) {
        for (const std::string& f : kFiles) {
            data.ParseJson(f);
            benchmark::DoNotOptimize(data.document().IsArray());
        }
    }
}
BENCHMARK(BM_TableParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
