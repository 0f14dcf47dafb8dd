// Feeds arbitrary bytes to the armature reader and checks what the armature nodes
// rely on: bone links in range and acyclic, a full draw order, keys and events
// inside their movement and in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/base/Log.h"

namespace {

// Traps instead of using assert, so a broken rule stops the fuzzer in builds with NDEBUG as well.
void require(bool ok) {
    if (!ok) __builtin_trap();
}

void check(const engine::ArmatureData& a) {
    const int bones = static_cast<int>(a.bones.size());
    require(!a.name.empty());
    require(a.fps > 0);
    for (int i = 0; i < bones; ++i) {
        int at = a.bones[static_cast<std::size_t>(i)].parentIndex;
        // Follows the parents up to a negative index, checking each index before it is used.
        // Meeting i again is a cycle through i. The step limit catches a cycle that misses i: with
        // parents 0 to 1, 1 to 2 and 2 to 1, the walk from 0 never returns to 0 and traps at step
        // 4 of 3 bones.
        for (int steps = 0; at >= 0; ++steps) {
            require(at < bones && steps <= bones && at != i);
            at = a.bones[static_cast<std::size_t>(at)].parentIndex;
        }
    }
    std::vector<bool> seen(a.bones.size(), false);
    // Equal sizes, indices in range and no repeats together make the draw order a permutation of
    // the bones; [0, 1, 1] traps on the second 1.
    require(a.drawOrder.size() == a.bones.size());
    for (int b : a.drawOrder) {
        require(b >= 0 && b < bones && !seen[static_cast<std::size_t>(b)]);
        seen[static_cast<std::size_t>(b)] = true;
    }
    for (const auto& m : a.movements) {
        require(m.frames >= 1 && m.blendFrames >= 0 && !m.name.empty());
        for (const auto& t : m.tracks) {
            require(t.boneIndex >= 0 && t.boneIndex < bones);
            for (std::size_t k = 0; k < t.keys.size(); ++k) {
                require(t.keys[k].frame >= 0 && t.keys[k].frame < m.frames);
                // Strictly rising, so two keys of a track never share a frame. Events below may
                // share one, hence the <= there.
                require(k == 0 || t.keys[k - 1].frame < t.keys[k].frame);
                require(t.keys[k].opacity >= 0 && t.keys[k].opacity <= 255);
                require(t.keys[k].display >= -1);
            }
        }
        for (std::size_t e = 0; e < m.events.size(); ++e) {
            const auto& ev = m.events[e];
            require(ev.frame >= 0 && ev.frame < m.frames && ev.boneIndex >= 0 && ev.boneIndex < bones);
            require(e == 0 || m.events[e - 1].frame <= ev.frame);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The static initialiser runs once per process, so the log is silenced before the first parse
    // and not set again for each input.
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::ArmatureFileData file;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::parseArmatureFile(text, "fuzz.json", file)) {
        for (const auto& a : file.armatures) check(*a);
    }
    return 0;
}
