// Feeds arbitrary bytes to the layout reader's parser and checks what the widget builder
// relies on: every value in range, depth bounded, ids unique, timeline keys in order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/ui/LayoutData.h"

namespace {

using namespace engine::ui;

// Conditions passed here are evaluated in every build, which matters below where the test itself
// inserts an id.
void require(bool ok) {
    if (!ok) __builtin_trap();
}

bool finite(float v) { return std::isfinite(v); }

void checkPicture(const PictureDesc& p) { require(p.kind == 0 || p.kind == 1); }

// Visits a widget before its children. The root has depth 1, and ids is shared by the whole tree,
// so a duplicate is found between distant branches as well.
void check(const WidgetDesc& w, int depth, std::set<int>& ids) {
    // Tested before descending, so a tree that is too deep traps one level past the limit instead
    // of recursing on.
    require(depth <= kMaxLayoutDepth);
    require(!w.path.empty());
    require(finite(w.position.x) && finite(w.position.y) && finite(w.anchor.x) && finite(w.anchor.y));
    require(finite(w.scale.x) && finite(w.scale.y) && finite(w.rotation));
    // The >= tests already fail for NaN, since comparisons with it are false, but infinity passes
    // them; finite() is what rejects it.
    require(w.size.width >= 0 && w.size.height >= 0 && finite(w.size.width) && finite(w.size.height));
    require(w.opacity >= 0 && w.opacity <= 255);
    require(w.background.opacity >= 0 && w.background.opacity <= 255);
    require(w.fontSize >= 1 && w.fontSize <= 512 && w.titleSize >= 1 && w.titleSize <= 512);
    require(w.area.width >= 0 && w.area.width <= 4096 && w.area.height >= 0 && w.area.height <= 4096);
    require(w.itemWidth >= 0 && w.itemWidth <= 4096 && w.itemHeight >= 0 && w.itemHeight <= 4096);
    require(w.startChar >= 0 && w.startChar <= 255);
    require(w.percent >= 0 && w.percent <= 100);
    require(w.margin >= 0 && finite(w.margin));
    require(w.innerSize.width >= 0 && w.innerSize.height >= 0);
    // Each picture slot is listed by hand, so a slot added to WidgetDesc is checked only once it
    // is added here too.
    for (const PictureDesc* p : {&w.picture, &w.normal, &w.pressed, &w.disabled, &w.checkBackground, &w.cross,
                                 &w.backgroundDisabled, &w.crossDisabled, &w.background.image})
        checkPicture(*p);
    // A negative id takes no part in the uniqueness rule, so -1 may occur many times. Otherwise
    // insert() reports false for a repeat, and a second widget with id 3 traps.
    if (w.id >= 0) require(ids.insert(w.id).second);
    for (const WidgetDesc& c : w.children) check(c, depth + 1, ids);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    LayoutDesc desc;
    // Rejecting the input is a valid outcome; the rules apply only to descriptions the parser
    // accepted.
    if (!parseLayout(reinterpret_cast<const char*>(data), size, "fuzz.json", desc)) return 0;
    std::set<int> ids;
    check(desc.root, 1, ids);
    for (const auto& [name, t] : desc.timelines) {
        require(t.duration >= 0 && finite(t.duration));
        for (const TimelineTrack& track : t.tracks) {
            for (std::size_t i = 0; i < track.keys.size(); ++i) {
                require(track.keys[i].t >= 0 && finite(track.keys[i].t));
                require(track.keys[i].value >= 0 && track.keys[i].value <= 255);
                // Equal times are allowed: 0, 0.5, 0.5, 1 passes, while 0.5 followed by 0.4 traps.
                if (i > 0) require(track.keys[i - 1].t <= track.keys[i].t);
            }
        }
    }
    return 0;
}
