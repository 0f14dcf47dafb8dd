// Feeds arbitrary bytes to the XML property-list reader and walks what it returns
// through every accessor the atlas and particle loaders use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Plist.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

// Returns the number of values in the tree, itself included: a dictionary holding one array of two
// integers gives 1 + 1 + 2 = 4. The accessors are called on every value whatever its kind, so a
// mismatched kind has to be handled too.
std::size_t walk(const engine::PlistValue& v, int depth) {
    // Bounds the recursion: nesting that reaches 1000 levels traps here.
    require(depth < 1000);
    std::size_t n = 1;
    (void)v.asString();
    (void)v.asInteger(7);
    (void)v.asReal(7);
    (void)v.asBool();
    (void)v.asData();
    if (v.isDict()) {
        require(v.size() == v.entries().size());
        for (const auto& e : v.entries()) {
            require(v.find(e.first) != nullptr);
            n += walk(e.second, depth + 1);
        }
    } else if (v.isArray()) {
        require(v.size() == v.items().size());
        for (const auto& i : v.items()) n += walk(i, depth + 1);
    } else {
        // A lookup on a value that is neither dictionary nor array has to give null.
        require(v.find("frames") == nullptr);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::PlistValue root;
    std::string error;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::parsePlist(text, root, &error)) {
        walk(root, 0);
    } else {
        // A failed parse has to explain itself, so an empty message counts as an error.
        require(!error.empty());
    }
    return 0;
}
