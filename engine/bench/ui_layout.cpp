// Layout loading: a 300-widget file parsed, built into widgets, and cloned.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/PoolManager.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/LayoutData.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timelines.h"
#include "engine/ui/Widget.h"

namespace {

using namespace engine;

// 1 root + 60 rows of (panel, image, button, check box, atlas label) = 301 widgets.
std::string layout300() {
    // Builds the rows first, then wraps them in the root. Icon ids run from 1 to 60, so the "idle"
    // timeline's target 1 is the icon of the first row.
    std::string rows;
    for (int i = 0; i < 60; ++i) {
        if (i) rows += ",";
        // Rows are 80 high and stacked: the last starts at 59 * 80 = 4720 and ends at 4800, the
        // root's inner height.
        rows += R"({"kind": "Panel", "name": "Panel_row", "size": [600, 80], "position": [0, )" +
                std::to_string(i * 80) + R"(], "background": {"color": [20, 30, 40], "opacity": 100}, "children": [
            {"kind": "ImageView", "name": "Image_icon", "id": )" + std::to_string(i + 1) +
                R"(, "position": [40, 40], "picture": {"file": "cell", "kind": "frame"}, "touchEnabled": true},
            {"kind": "Button", "name": "Button_go", "position": [500, 40], "normal": {"file": "cell", "kind": "frame"},
             "pressed": {"file": "cell", "kind": "frame"}},
            {"kind": "CheckBox", "name": "CheckBox", "position": [300, 40], "background": {"file": "cell", "kind": "frame"},
             "cross": {"file": "cell", "kind": "frame"}},
            {"kind": "TextAtlas", "name": "Label_num", "text": "12", "position": [200, 40]}]})";
    }
    return R"({"format": "engine-layout", "version": 1, "root": {"kind": "ScrollView", "size": [640, 960],
        "innerSize": [640, 4800], "children": [)" +
           rows + R"(]}, "timelines": {"idle": {"duration": 1, "tracks": [
        {"target": 1, "property": "opacity", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 255}]}]}}})";
}

// The harness is the first member, so it exists before the constructor body makes a texture and is
// destroyed after text. The "cell" frame has to be registered before a layout is loaded, because
// the pictures name it.
struct Setup {
    engine::testing::Harness h;
    std::string text = layout300();
    Setup() {
        std::vector<uint8_t> px(32 * 32 * 4, 255);
        Texture* t = Texture::fromRGBA(32, 32, px.data(), true);
        FrameCache::getInstance()->addFrame("cell", SpriteFrame::create(t, Rect(0, 0, 32, 32)));
    }
};

void BM_ParseLayout300(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        // A new description per iteration, so nothing carries over from the previous parse;
        // building and destroying it is part of the measured time.
        ui::LayoutDesc desc;
        benchmark::DoNotOptimize(ui::parseLayout(s.text.data(), s.text.size(), "bench.json", desc));
    }
}
BENCHMARK(BM_ParseLayout300);

void BM_LoadLayout300(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui::LayoutReader::getInstance()->loadFromString(s.text, "bench.json"));
        // Empties the pool within the timed loop, so releasing the loaded tree counts too and
        // trees do not pile up.
        PoolManager::drain();
    }
    // Runs before s goes out of scope, so the timelines are gone before the harness is torn down.
    ui::Timelines::destroyInstance();
}
BENCHMARK(BM_LoadLayout300);

void BM_Clone300(benchmark::State& state) {
    Setup s;
    ui::Widget* root = ui::LayoutReader::getInstance()->loadFromString(s.text, "bench.json");
    // This reference keeps the source tree alive through the drains in the loop; the release after
    // the loop gives it back.
    root->retain();
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->clone());
        PoolManager::drain();
    }
    root->release();
    ui::Timelines::destroyInstance();
}
BENCHMARK(BM_Clone300);

}  // namespace

BENCHMARK_MAIN();
