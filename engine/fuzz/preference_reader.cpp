// Feeds arbitrary bytes to the preference store as its file, then reads, writes and
// reloads it: the load must return, a damaged file must be kept aside whole, and what
// the store writes must read back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Preferences.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const std::string dir = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        char tmpl[] = "/tmp/fuzz-preferences-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        require(made != nullptr);
        engine::FileUtils::getInstance()->setWritablePath(made);
        return std::string(made) + "/";
    }();
    const std::string file = dir + "preferences.json";
    const std::string aside = file + ".damaged-1";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    engine::Preferences::destroyInstance();
    engine::Preferences* p = engine::Preferences::getInstance();
    const bool sound = p->getBool("IS_SOUND_ON", true);
    const int record = p->getInt("record", -7);
    const std::string unlocks = p->getString("unlock_icon_res_record", "{}");
    const float f = p->getFloat("f", 0.5f);
    // Either the file was read where it is, or it was kept aside unchanged.
    if (fs::exists(aside)) {
        require(slurp(aside) == text);
        require(!fs::exists(file));
        require(!p->hasKey("record"));
    }

    p->setString("unlock_icon_res_record", unlocks + "x");
    require(p->flush());
    engine::Preferences::destroyInstance();
    p = engine::Preferences::getInstance();
    require(p->getBool("IS_SOUND_ON", true) == sound);
    require(p->getInt("record", -7) == record);
    require(p->getString("unlock_icon_res_record") == unlocks + "x");
    const float again = p->getFloat("f", 0.5f);
    require(again == f || (again != again && f != f));
    engine::Preferences::destroyInstance();
    return 0;
}
