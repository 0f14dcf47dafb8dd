// The whole loading as the launch and the loading screen do it (the configuration with the
// layout and background tables, the user data with the nine game tables, six atlases, eight
// layouts) beside a bare read, parse and decode of the same files in the same run: RapidJSON
// for the configuration, tables and layouts, the plist parser for the atlases, the PNG decoder
// for the atlas pictures and every picture file the layouts name. Compare the CPU times.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "KV.h"
#include "KVData/KVConfigManager.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticUITbl.h"
#include "KVData/KVUserInfo.h"
#include "KVResetList.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVLayoutManager.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Plist.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace {

// These twelve names go first into jsonFiles, so std::size(kTables) is also the index where the
// layout files begin. BM_BareParseAndDecode splits its phases there.
const char* const kTables[] = {"data/config.json",     "static_ui.json",       "static_ui_background.json",
                               "audio.json",           "static_icon_res.json", "static_game_res.json",
                               "unlock.json",          "ani.json",             "static_item.json",
                               "static_monster.json",  "static_role.json",     "particle.json"};
const char* const kAtlases[] = {"ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist",
                                "ani/ItemAnimation/game_ani.plist",      "ui/ui_part_0.plist",
                                "ui/ui_part_1.plist",                    "ui/ui_part_2.plist"};
// The loading screen's order.
const ELayoutId kLayouts[] = {kLayoutRoomSelect, kLayoutGameBackground, kLayoutGameContent, kLayoutGameMenu,
                              kLayoutMenuFrame,  kLayoutMessageBox,     kLayoutSnapshot,    kLayoutHomePage};

// Holds the engine and the lists of files that the bare benchmark reads. The lists are gathered
// once, outside the timed loops, by following the same configuration, atlases and layouts that
// LoadPhase loads.
struct World {
    std::unique_ptr<engine::testing::Harness> harness;
    std::vector<std::string> jsonFiles;     // configuration, tables, layouts
    std::vector<std::string> plistFiles;    // atlases
    std::vector<std::string> pictureFiles;  // atlas pictures and the layouts' picture files

    World() {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        // Clears singleton state before the harness starts, so the lists are built from a fresh
        // load.
        KVResetSingletons();
        engine::testing::Harness::Options options;
        options.resourceRoot = GAME_RESOURCES;
        options.context = true;
        harness = std::make_unique<engine::testing::Harness>(options);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        for (const char* p : {"ui/bg640x1136", "ui", "data"}) files->addSearchPath(p);
        FitResolution::SharedFitResolution()->InitResolutionInfo();
        KV::appStart();

        for (const char* t : kTables) jsonFiles.push_back(t);
        // The layout rows must be loaded first, because static_ui(id) below supplies the file name
        // of each layout. An id without a row adds no file.
        KVConfigManager::SharedConfigManager()->LoadConfig();
        for (ELayoutId id : kLayouts)
            if (StaticUI* ui = KVStaticUITbl::SharedStaticUITbl()->static_ui(id)) jsonFiles.push_back(ui->ui_file());
        // A set, so a picture named by several layouts or atlases is decoded once per pass.
        std::set<std::string> pictures;
        for (const char* a : kAtlases) {
            plistFiles.push_back(a);
            engine::PlistValue root;
            // An atlas that cannot be read keeps its place in plistFiles but contributes no
            // picture.
            if (!engine::loadPlist(a, root)) continue;
            const engine::PlistValue* meta = root.find("metadata");
            const engine::PlistValue* name = meta ? meta->find("textureFileName") : nullptr;
            if (name && name->isString()) {
                // Keeps the folder with its slash: "ui/ui_part_0.plist" gives "ui/". The picture's
                // name in the plist is taken relative to that folder.
                const std::string dir = std::string(a).substr(0, std::string(a).rfind('/') + 1);
                pictures.insert(files->fullPath(dir + name->asString()));
            }
        }
        // Starts behind the twelve tables, at index 12, so just the layout files are searched for
        // pictures.
        for (std::size_t i = std::size(kTables); i < jsonFiles.size(); ++i) {
            rapidjson::Document doc;
            const std::string text = files->readText(jsonFiles[i]);
            doc.Parse(text.c_str(), text.size());
            CollectPictures(doc, pictures);
        }
        // The atlas branch inserts the result of fullPath unchecked, so an empty path is dropped
        // here before it reaches the decoder.
        pictures.erase("");
        pictureFiles.assign(pictures.begin(), pictures.end());
        KVResetSingletons();
    }

    // Walks the JSON value recursively and takes strings that end in ".png" and resolve to an
    // existing file. A bare ".png" is too short to count. Object keys are not looked at, just
    // their values.
    void CollectPictures(const rapidjson::Value& v, std::set<std::string>& out) {
        if (v.IsString()) {
            const std::string s(v.GetString(), v.GetStringLength());
            if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) {
                const std::string full = engine::FileUtils::getInstance()->fullPath(s);
                if (!full.empty() && engine::FileUtils::getInstance()->exists(full)) out.insert(full);
            }
        } else if (v.IsArray()) {
            for (const auto& e : v.GetArray()) CollectPictures(e, out);
        } else if (v.IsObject()) {
            for (const auto& m : v.GetObject()) CollectPictures(m.value, out);
        }
    }

    // Back to before the launch's loading, atlases and textures dropped.
    void Unload() {
        // The singletons go first, since frames and textures they still hold would count as used
        // and survive the removeUnused calls. The last two calls repeat the constructor's setup,
        // so the next load starts from the same point.
        KVResetSingletons();
        for (const char* a : kAtlases) engine::FrameCache::getInstance()->removeFromPlist(a);
        engine::FrameCache::getInstance()->removeUnused();
        engine::TextureCache::getInstance()->removeUnused();
        engine::PoolManager::drain();
        FitResolution::SharedFitResolution()->InitResolutionInfo();
        KV::appStart();
    }
};

// Built on first use and kept to the end of the program, so both benchmarks share one engine and
// one set of lists.
World& world() {
    static World w;
    return w;
}

// The phases of the loading; each phase is timed alone, the ones before it done untimed.
enum Phase { kTablesPhase = 1, kAtlasesPhase = 2, kLayoutsPhase = 4, kAll = 7 };

// Takes a mask of Phase bits; 0 loads nothing and returns true. The call stands before "&& ok" in
// these lines, so a failed step does not skip the ones after it.
bool LoadPhase(int phase) {
    bool ok = true;
    if (phase & kTablesPhase) {
        ok = KVConfigManager::SharedConfigManager()->LoadConfig() && ok;
        ok = KVUserInfo::SharedUserInfo()->Initialize() && ok;
    }
    if (phase & kAtlasesPhase)
        for (const char* a : kAtlases) ok = engine::FrameCache::getInstance()->addFromPlist(a) && ok;
    if (phase & kLayoutsPhase)
        for (ELayoutId id : kLayouts) ok = KVLayoutManager::SharedLayoutManager()->AddLayout(id) && ok;
    return ok;
}

// Times the phase given as argument. What it depends on is loaded and what it leaves is unloaded
// with the clock stopped.
void BM_Loading(benchmark::State& state) {
    World& w = world();
    const int phase = static_cast<int>(state.range(0));
    // For a single bit, phase - 1 is the mask of the lower bits: 4 gives 3, tables and atlases; 2
    // gives 1, tables; 1 gives 0. The full load has nothing ahead of it.
    const int before = (phase & kAll) == kAll ? 0 : (phase - 1);  // the phases ahead of this one
    // The other benchmarks or the construction of World may have left state behind, so the first
    // iteration also starts unloaded.
    w.Unload();
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = LoadPhase(before);
        state.ResumeTiming();
        // Keeps the result of the untimed phases too, so a failure there is reported below.
        ok = LoadPhase(phase) && ok;
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!ok || (phase == kAll && !KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutHomePage)))
            state.SkipWithError("the sample pack did not load");
        w.Unload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Loading)->ArgName("phase")->Arg(kAll)->Arg(kTablesPhase)->Arg(kAtlasesPhase)->Arg(kLayoutsPhase)
    ->Unit(benchmark::kMillisecond);

// Reads and parses the files in the half-open range from..to, cut off at the end of the list. A
// fresh document for each file means no parsed memory carries over.
void BareJson(const std::vector<std::string>& files, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < files.size(); ++i) {
        const std::string text = engine::FileUtils::getInstance()->readText(files[i]);
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(doc.IsArray());
    }
}

void BM_BareParseAndDecode(benchmark::State& state) {
    World& w = world();
    const int phase = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Indexes 0 to 11 are the configuration and the tables.
        if (phase & kTablesPhase) BareJson(w.jsonFiles, 0, std::size(kTables));
        if (phase & kAtlasesPhase)
            for (const std::string& f : w.plistFiles) {
                engine::PlistValue root;
                benchmark::DoNotOptimize(engine::loadPlist(f, root));
            }
        // From index 12 to the end are the layouts that had a row in the configuration.
        if (phase & kLayoutsPhase) BareJson(w.jsonFiles, std::size(kTables), w.jsonFiles.size());
        // Pictures go with the atlases in the phases' split (the layouts' own files are few).
        if (phase & kAtlasesPhase)
            for (const std::string& f : w.pictureFiles) {
                engine::Image image;
                benchmark::DoNotOptimize(image.initWithFile(f));
            }
    }
    // The counters give the lengths of the whole lists whatever the phase. With phase 2, "json"
    // still counts files which that run does not parse.
    state.counters["json"] = static_cast<double>(w.jsonFiles.size());
    state.counters["pictures"] = static_cast<double>(w.pictureFiles.size());
}
BENCHMARK(BM_BareParseAndDecode)->ArgName("phase")->Arg(kAll)->Arg(kTablesPhase)->Arg(kAtlasesPhase)
    ->Arg(kLayoutsPhase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
