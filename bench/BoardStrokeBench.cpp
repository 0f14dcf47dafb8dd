// Stroke cost of the graphics board: one 200-stamp BrushMove beside the same 200 quads drawn in
// bare GL into a render texture of the same size, and a dragged stroke of 60 segments of 20
// beside 60 bare draws of 20 quads. Every iteration ends with glFinish and wall time is
// reported, since the software rasteriser works on threads of its own.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Custom/GraphicsBoard.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

// Side of the square mask and of the square brush, in pixels. The vertex shader in BareGL divides
// by 256.0, half of kMask, so the two must change together.
constexpr int kMask = 512;
constexpr int kBrush = 32;

// Writes a w by h picture as a file and returns its path. The name is appended to dir as it is, so
// dir must end in a slash. With round set, alpha fades from the centre to the rim; otherwise the
// picture is opaque.
std::string WritePicture(const std::string& dir, const std::string& name, int w, int h, bool round) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t a = 255;
            if (round) {
                // Distance of the pixel's centre from the picture's centre, in units of half the
                // width. In a 32x32 brush, pixel (16, 16) gives 0.044 and alpha 243, while the
                // corner (0, 0) gives 1.37 and alpha 0.
                const float d = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f) / (w / 2.0f);
                a = uint8_t(d >= 1 ? 0 : 255 * (1 - d));
            }
            px.insert(px.end(), {uint8_t(x % 256), uint8_t(y % 256), 120, a});
        }
    Image image;
    image.initWithRGBA(w, h, std::move(px));
    const std::string path = dir + name;
    image.saveToFile(path);
    return path;
}

// The set-up shared by all the benchmarks. Members are destroyed in reverse order, so the board
// goes first, then the renderer, and the context they draw with last. The board stays null when
// there is no context, which is why each benchmark tests it before anything else.
struct GL {
    std::unique_ptr<RenderContext> context = RenderContext::createHeadless();
    std::unique_ptr<Renderer> renderer;
    RefPtr<GraphicsBoard> board;
    GL() {
        if (!context) return;
        setLogSink([](LogLevel, const std::string&) {});
        renderer = std::make_unique<Renderer>();
        Director::getInstance()->setRenderer(renderer.get());  // nodes draw through the director's renderer
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/board-bench-XXXXXX";
        const std::string dir = std::string(mkdtemp(tmpl)) + "/";
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(GAME_RESOURCES);
        files->setWritablePath(dir);
        const std::string picture = WritePicture(dir, "picture.png", kMask, kMask, false);
        const std::string brush = WritePicture(dir, "brush.png", kBrush, kBrush, true);
        board = GraphicsBoard::Create(picture.c_str(), brush.c_str(), kGraphicsBoardModeColor,
                                      Color4B(255, 128, 64, 200));
        if (board) board->setAnchorPoint(Vec2(0, 0));
        // Releases what the set-up left in the pool, so that the first timed iteration does not
        // pay for it.
        PoolManager::drain();
    }
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// loops, so the set-up is not timed.
GL& gl() {
    static GL g;
    return g;
}

// Stamp i of n along a segment, as the board places it in the mask (flipped).
Vec2 MaskPoint(const Vec2& from, const Vec2& to, int i, int n) {
    // t starts at 0 and stops short of 1: of 200 stamps the last is at 0.995. The end point is
    // left to the next segment, which starts there. From (40, 60), stamp 0 lands at (40, 452) in
    // the mask.
    const float t = float(i) / float(n);
    return Vec2(from.x + (to.x - from.x) * t, kMask - (from.y + (to.y - from.y) * t));
}

// A segment of length `len` starting at `from` heading along (0.78, 0.62).
Vec2 SegmentEnd(const Vec2& from, float len) { return Vec2(from.x + 0.78f * len, from.y + 0.62f * len); }

// The bare-GL baseline: one program, the brush texture, quads built on the CPU, drawn into the
// board's own mask.
struct BareGL {
    GLuint prog = 0, vs = 0, fs = 0;
    GLuint fbo = 0;
    struct V {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    std::vector<V> verts;
    std::vector<uint16_t> idx;
    BareGL() {
        // Borrowed from the board's render texture, so the destructor leaves it alone and the
        // board must outlive this object.
        fbo = gl().board->render_texture()->target()->framebuffer();
        // Maps mask pixels 0 to 512 onto clip space -1 to 1; x = 40 becomes -0.84375.
        const char* vsrc =
            "attribute vec2 p; attribute vec4 c; attribute vec2 t; varying vec4 vc; varying vec2 vt;\n"
            "void main() { gl_Position = vec4(p / 256.0 - 1.0, 0.0, 1.0); vc = c; vt = t; }\n";
        const char* fsrc =
            "precision mediump float; uniform sampler2D s; varying vec4 vc; varying vec2 vt;\n"
            "void main() { gl_FragColor = texture2D(s, vt) * vc; }\n";
        auto shader = [](GLenum kind, const char* src) {
            GLuint sh = glCreateShader(kind);
            glShaderSource(sh, 1, &src, nullptr);
            glCompileShader(sh);
            return sh;
        };
        prog = glCreateProgram();
        vs = shader(GL_VERTEX_SHADER, vsrc);
        fs = shader(GL_FRAGMENT_SHADER, fsrc);
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        // Locations take effect at link time, so they are bound before glLinkProgram. Segment
        // relies on these numbers: 0 position, 1 colour, 2 texture coordinates.
        glBindAttribLocation(prog, 0, "p");
        glBindAttribLocation(prog, 1, "c");
        glBindAttribLocation(prog, 2, "t");
        glLinkProgram(prog);
    }
    ~BareGL() {
        glDeleteProgram(prog);
        glDeleteShader(vs);
        glDeleteShader(fs);
    }
    // One draw of n quads along a segment into the target.
    void Segment(const Vec2& from, const Vec2& to, int n, GLuint tex) {
        // Clearing keeps the capacity, so later calls with the same n need no new allocation.
        verts.clear();
        idx.clear();
        for (int i = 0; i < n; ++i) {
            const Vec2 p = MaskPoint(from, to, i, n);
            const float x0 = p.x - kBrush / 2.0f, y0 = p.y - kBrush / 2.0f;
            // Indexes are 16 bits wide, which limits one draw to 16384 quads; 200 quads use 800
            // vertices.
            const auto base = uint16_t(verts.size());
            verts.push_back({x0, y0, 200, 100, 50, 200, 0, 0});
            verts.push_back({x0 + kBrush, y0, 200, 100, 50, 200, 1, 0});
            verts.push_back({x0, y0 + kBrush, 200, 100, 50, 200, 0, 1});
            verts.push_back({x0 + kBrush, y0 + kBrush, 200, 100, 50, 200, 1, 1});
            // Two triangles share the edge between corners 1 and 2. The second quad has base 4 and
            // gives 4, 5, 6 and 6, 5, 7.
            idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2),
                                   uint16_t(base + 1), uint16_t(base + 3)});
        }
        // The target, program, texture and blending are set again on every call, because the
        // paired benchmarks let the board draw in between.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kMask, kMask);
        glUseProgram(prog);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glEnable(GL_BLEND);
        // The source is added as it is and the target is scaled by one minus the source alpha.
        // Where the texture is opaque, a vertex alpha of 200 keeps about 0.22 of the target.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const auto* b = reinterpret_cast<const uint8_t*>(verts.data());
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), b + offsetof(V, x));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), b + offsetof(V, r));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), b + offsetof(V, u));
        glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_SHORT, idx.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

const Vec2 kStart(40, 60);

void BM_BoardBrushMove200(benchmark::State& state) {
    if (!gl().board) return state.SkipWithError("no GL context or board");
    GraphicsBoard* board = gl().board.get();
    const Vec2 to = SegmentEnd(kStart, 200.5f);
    // Taken before the loop, so the "draws" counter is the average per iteration without earlier
    // draws.
    const unsigned draws = gl().renderer->drawCalls();
    for (auto _ : state) {
        board->BrushMove(kStart, to);
        glFinish();
        // Inside the timed loop, so releasing pooled objects counts towards the board's time here.
        PoolManager::drain();
    }
    state.SetItemsProcessed(state.iterations() * 200);
    state.counters["draws"] = double(gl().renderer->drawCalls() - draws) / double(state.iterations());
}
BENCHMARK(BM_BoardBrushMove200)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Bare200Quads(benchmark::State& state) {
    if (!gl().board) return state.SkipWithError("no GL context or board");
    // Compiled and linked before the loop, so only the building and drawing of quads is timed.
    BareGL bare;
    const GLuint tex = gl().board->graphics_sprite()->texture()->name();
    const Vec2 to = SegmentEnd(kStart, 200.5f);
    for (auto _ : state) {
        bare.Segment(kStart, to, 200, tex);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Bare200Quads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A player's drag: 60 moves of 20 units, each its own BrushMove.
void BM_BoardStroke60x20(benchmark::State& state) {
    if (!gl().board) return state.SkipWithError("no GL context or board");
    GraphicsBoard* board = gl().board.get();
    const unsigned draws = gl().renderer->drawCalls();
    for (auto _ : state) {
        Vec2 from = kStart;
        for (int s = 0; s < 60; ++s) {
            const Vec2 to = SegmentEnd(from, 20.5f);
            board->BrushMove(from, to);
            from = to;
            // Returns to the start near the far edges. A segment moves 15.99 in x and 12.71 in y,
            // so the 28th ends at x = 487.72, past 472, and the drag starts over. Half a brush
            // further is still inside the mask.
            if (from.x > kMask - 40 || from.y > kMask - 40) from = kStart;
        }
        glFinish();
        PoolManager::drain();
    }
    state.SetItemsProcessed(state.iterations() * 60 * 20);
    state.counters["draws"] = double(gl().renderer->drawCalls() - draws) / double(state.iterations());
}
BENCHMARK(BM_BoardStroke60x20)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Bare60DrawsOf20Quads(benchmark::State& state) {
    if (!gl().board) return state.SkipWithError("no GL context or board");
    BareGL bare;
    const GLuint tex = gl().board->graphics_sprite()->texture()->name();
    for (auto _ : state) {
        Vec2 from = kStart;
        for (int s = 0; s < 60; ++s) {
            const Vec2 to = SegmentEnd(from, 20.5f);
            bare.Segment(from, to, 20, tex);
            from = to;
            // The same turning point as in the board's drag, so both cover the same path.
            if (from.x > kMask - 40 || from.y > kMask - 40) from = kStart;
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 60 * 20);
}
BENCHMARK(BM_Bare60DrawsOf20Quads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The machine is shared, so the two sides are also timed in alternation within one run, and the
// ratio of their medians is reported: drift in the load then hits both sides alike.
double Median(std::vector<double> v) {
    // Sorts its own copy, so the caller's samples keep their order. An even count takes the upper
    // of the middle two: 1, 2, 3, 4 gives 3.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs both callables once per iteration and times each by itself. Both must draw the same
// segments for the ratio to mean anything.
template <typename Board, typename Bare>
void Paired(benchmark::State& state, Board board_side, Bare bare_side) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> board_us, bare_us;
    const unsigned draws = gl().renderer->drawCalls();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        board_side();
        // Waits for the board's drawing before t1 is read; otherwise its pending work would be
        // charged to the bare side.
        glFinish();
        const auto t1 = Clock::now();
        bare_side();
        glFinish();
        const auto t2 = Clock::now();
        // After t2, so the clean-up is charged to neither side.
        PoolManager::drain();
        board_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare_us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        // Only the board's time is reported as the iteration time, so the two seconds of MinTime
        // count that side alone and the run lasts longer.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // The bare side calls GL directly, past the renderer's counter. An unchanged count therefore
    // means that the board issued no draws, and the result becomes an error instead of a
    // flattering ratio.
    if (gl().renderer->drawCalls() == draws) return state.SkipWithError("the board drew nothing");
    state.counters["board_us"] = Median(board_us);
    state.counters["bare_us"] = Median(bare_us);
    // With medians of 300 and 200 microseconds the ratio is 1.5; a bare median of 0 gives 0
    // instead of a division by zero.
    state.counters["ratio"] = Median(bare_us) > 0 ? Median(board_us) / Median(bare_us) : 0;
}

void BM_PairedBrushMove200(benchmark::State& state) {
    if (!gl().board) return state.SkipWithError("no GL context or board");
    BareGL bare;
    GraphicsBoard* board = gl().board.get();
    const GLuint tex = board->graphics_sprite()->texture()->name();
    const Vec2 to = SegmentEnd(kStart, 200.5f);
    Paired(state, [&] { board->BrushMove(kStart, to); }, [&] { bare.Segment(kStart, to, 200, tex); });
}
BENCHMARK(BM_PairedBrushMove200)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);

void BM_PairedStroke60x20(benchmark::State& state) {
    if (!gl().board) return state.SkipWithError("no GL context or board");
    BareGL bare;
    GraphicsBoard* board = gl().board.get();
    const GLuint tex = board->graphics_sprite()->texture()->name();
    // One path for both sides: the callable decides who draws each segment, and the positions stay
    // identical.
    auto drag = [](auto&& segment) {
        Vec2 from = kStart;
        for (int s = 0; s < 60; ++s) {
            const Vec2 to = SegmentEnd(from, 20.5f);
            segment(from, to);
            from = to;
            if (from.x > kMask - 40 || from.y > kMask - 40) from = kStart;
        }
    };
    Paired(
        state, [&] { drag([&](const Vec2& a, const Vec2& b) { board->BrushMove(a, b); }); },
        [&] { drag([&](const Vec2& a, const Vec2& b) { bare.Segment(a, b, 20, tex); }); });
}
// Manual time makes the library use the value given to SetIterationTime in Paired.
BENCHMARK(BM_PairedStroke60x20)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
