// Feeds arbitrary bytes to the game's table reader as a table file and loads it as the
// configuration and as four tables of different row shapes; every load must return,
// and what loads must be what the rows said.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "KVData/KVAudioTbl.h"
#include "KVData/KVConfigTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVData/KVStaticUnlockTbl.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

std::string folder() {
    char tmpl[] = "/tmp/fuzz-table-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    require(made != nullptr);
    return std::string(made) + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        std::string d = folder();
        engine::FileUtils::getInstance()->setResourceRoot(d);
        return d;
    }();
    {
        std::ofstream out(dir + "t.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        KVConfigTbl config;
        require(config.Load("t.json"));
        // A document that did not parse leaves every path empty.
        if (!config.document().IsArray()) require(config.audio_tbl_file().empty());
    }
    {
        KVAudioTbl audio;
        require(audio.Load("t.json"));
        if (!audio.document().IsArray()) require(audio.audios().empty());
        for (const auto& [id, record] : audio.audios()) require(record != nullptr && audio.audio(id) == record);
    }
    {
        KVStaticUnlockTbl unlock;
        require(unlock.Load("t.json"));
        for (const auto& [id, record] : unlock.unlocks()) require(record != nullptr && unlock.static_unlock(id) == record);
    }
    {
        KVStaticMonsterTbl monsters;
        require(monsters.Load("t.json"));
        for (const auto& [id, record] : monsters.static_monsters()) {
            require(record != nullptr && monsters.static_monster(id) == record);
            (void)record->trigger_num();
            for (int i = 0; i < record->fsm_events_size(); ++i) (void)record->fsm_event(i);
        }
        monsters.Clear();
    }
    engine::PoolManager::drain();
    return 0;
}
