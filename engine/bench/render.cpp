// Rendering costs: brush stamps into a mask beside the same quads in bare GL, and a frame of a
// 300-sprite scene. Every measured iteration ends with glFinish, so the software rasteriser's
// work is counted; the rasteriser runs its own threads, so wall time is what is reported.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/PoolManager.h"
#include "engine/platform/View.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Program.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Vertices and indices grow with this: 200 stamps make 800 vertices and 1200 indices in the bare
// GL version, whose 16-bit indices reach 65535, so 16384 stamps is the most it can draw.
constexpr int kStamps = 200;
constexpr int kBrush = 32;
constexpr int kMask = 512;

// Members are destroyed in reverse order: brush, then renderer, then context. Keep the context
// first, so that the other two can still release their GL objects while it exists. Without a
// context the constructor returns early, leaving renderer and brush empty, so a benchmark has to
// test context before it uses them.
struct GL {
    std::unique_ptr<RenderContext> context = RenderContext::createHeadless();
    std::unique_ptr<Renderer> renderer;
    RefPtr<Texture> brush;
    GL() {
        if (!context) return;
        renderer = std::make_unique<Renderer>();
        // The director gets a bare pointer while the unique_ptr keeps ownership, so this struct
        // has to stay alive as long as frames are drawn.
        Director::getInstance()->setRenderer(renderer.get());
        // A soft round brush, premultiplied.
        std::vector<uint8_t> px;
        for (int y = 0; y < kBrush; ++y)
            for (int x = 0; x < kBrush; ++x) {
                // Distance from the pixel's centre to the brush's centre, in units of the 16-pixel
                // radius. Pixel (16, 16) gives about 0.044 and alpha 243; the corner (0, 0) gives
                // about 1.37, which would make alpha negative, so anything from 1 up becomes 0.
                const float d = std::hypot(x + 0.5f - kBrush / 2.0f, y + 0.5f - kBrush / 2.0f) / (kBrush / 2.0f);
                const auto a = uint8_t(d >= 1 ? 0 : 255 * (1 - d));
                // No colour channel exceeds alpha, as premultiplied data requires: alpha 243
                // stores 243, 121, 60, 243.
                px.insert(px.end(), {a, uint8_t(a / 2), uint8_t(a / 4), a});
            }
        brush = Texture::fromRGBA(kBrush, kBrush, px.data(), true);
    }
};

// Built on the first call, which in each benchmark is the context test before the timed loop, so
// setup is not measured. Later benchmarks reuse the same context, renderer and brush.
GL& gl() {
    static GL g;
    return g;
}

// Stamp i of a stroke across the mask.
Vec2 stampPoint(int i) { return Vec2(40.0f + i * 2.1f, 60.0f + i * 1.7f); }

void BM_BrushStampsIntoMask(benchmark::State& state) {
    if (!gl().context) return state.SkipWithError("no GL context");
    RefPtr<RenderTexture> mask(RenderTexture::create(kMask, kMask));
    // Cleared once, outside the timed loop: later iterations blend over what earlier ones left,
    // and the clear adds nothing to the result.
    mask->clear(0, 0, 0, 0);
    for (auto _ : state) {
        // As a board stamps: a new flipped sprite of the brush per stamp, drawn between begin and end.
        mask->begin();
        for (int i = 0; i < kStamps; ++i) {
            Sprite* stamp = Sprite::createWithTexture(gl().brush.get());
            stamp->setColor(Color3B(255, 128, 64));
            stamp->setOpacity(200);
            stamp->setBlendFunc({gl::ONE, gl::ONE_MINUS_SRC_ALPHA});
            stamp->setFlippedY(true);
            // Stamp 0 is centred at (40, 60) and stamp 199 at about (457.9, 398.3), so with a
            // 16-pixel half brush the unrotated quads stay inside the 512 mask and none of their
            // area is clipped.
            const Vec2 p = stampPoint(i);
            stamp->setPosition(p.x, kMask - p.y);
            stamp->visit();
        }
        mask->end();
        glFinish();
        // Draining inside the loop counts the release of this iteration's pooled objects as part
        // of the stamping cost, and keeps the pool from growing with the number of iterations.
        PoolManager::drain();
    }
    // Turns the result into stamps per second, the same unit as the bare GL benchmark reports.
    state.SetItemsProcessed(state.iterations() * kStamps);
}
BENCHMARK(BM_BrushStampsIntoMask)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A baseline for the sprite version: the same centres, brush, tint and blending, but all 200 quads
// are built into one vertex array and sent with a single draw call.
void BM_SameQuadsInBareGL(benchmark::State& state) {
    if (!gl().context) return state.SkipWithError("no GL context");
    RefPtr<RenderTarget> target(RenderTarget::create(kMask, kMask));
    // Maps pixels 0..512 to clip space -1..1, so x = 40 becomes -0.84375. The 256.0 is half of
    // kMask written out and has to change with it.
    const char* vs =
        "attribute vec2 p; attribute vec4 c; attribute vec2 t; varying vec4 vc; varying vec2 vt;\n"
        "void main() { gl_Position = vec4(p / 256.0 - 1.0, 0.0, 1.0); vc = c; vt = t; }\n";
    const char* fs =
        "precision mediump float; uniform sampler2D s; varying vec4 vc; varying vec2 vt;\n"
        "void main() { gl_FragColor = texture2D(s, vt) * vc; }\n";
    auto shader = [](GLenum kind, const char* src) {
        GLuint sh = glCreateShader(kind);
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        return sh;
    };
    GLuint prog = glCreateProgram();
    GLuint v = shader(GL_VERTEX_SHADER, vs), f = shader(GL_FRAGMENT_SHADER, fs);
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    // Bound locations take effect at the next link, so these calls must come before glLinkProgram.
    // The numbers 0, 1 and 2 are the ones used for the vertex arrays below.
    glBindAttribLocation(prog, 0, "p");
    glBindAttribLocation(prog, 1, "c");
    glBindAttribLocation(prog, 2, "t");
    glLinkProgram(prog);
    struct V {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    std::vector<V> verts;
    std::vector<uint16_t> idx;
    const GLuint tex = gl().brush->name();
    for (auto _ : state) {
        verts.clear();
        idx.clear();
        for (int i = 0; i < kStamps; ++i) {
            const Vec2 p = stampPoint(i);
            // Lower corner of the quad after the same y flip as in the sprite version: stamp 0
            // gives (24, 436), and the quad reaches (56, 468).
            const float x0 = p.x - kBrush / 2.0f, y0 = kMask - p.y - kBrush / 2.0f;
            // Index of this quad's first corner. Stamp 1 has base 4 and the indices 4, 5, 6, 6, 5,
            // 7: two triangles that share the edge 5-6.
            const auto base = uint16_t(verts.size());
            // Flipped vertically, colour premultiplied by the opacity.
            verts.push_back({x0, y0, 200, 100, 50, 200, 0, 0});
            // The tint 255, 128, 64 scaled by 200/255 is 200, 100, 50, matching the colour and
            // opacity the sprites are given.
            verts.push_back({x0 + kBrush, y0, 200, 100, 50, 200, 1, 0});
            verts.push_back({x0, y0 + kBrush, 200, 100, 50, 200, 0, 1});
            verts.push_back({x0 + kBrush, y0 + kBrush, 200, 100, 50, 200, 1, 1});
            idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2),
                                   uint16_t(base + 1), uint16_t(base + 3)});
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, kMask, kMask);
        glUseProgram(prog);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Taken only after the last push_back, since growth can move the storage. These are client
        // memory addresses, which GL reads as such only while no array buffer is bound; the same
        // holds for idx and the element buffer.
        const auto* b = reinterpret_cast<const uint8_t*>(verts.data());
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), b + offsetof(V, x));
        // GL_TRUE normalises the bytes, so 200 reaches the shader as about 0.784 rather than
        // 200.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), b + offsetof(V, r));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), b + offsetof(V, u));
        glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_SHORT, idx.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
    // The program is still current after the loop, so GL only marks it, and the shaders attached
    // to it, for deletion and frees them once another program is in use.
    glDeleteProgram(prog);
    glDeleteShader(v);
    glDeleteShader(f);
    state.SetItemsProcessed(state.iterations() * kStamps);
}
BENCHMARK(BM_SameQuadsInBareGL)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrameOf300Sprites(benchmark::State& state) {
    if (!gl().context) return state.SkipWithError("no GL context");
    Director* d = Director::getInstance();
    View* view = View::create("bench", Rect(0, 0, 640, 960), 1.0f);
    view->setDesignResolutionSize(640, 960);
    d->setView(view);
    // Three pictures, so batches break as they do in a real screen.
    std::vector<RefPtr<Texture>> pictures;
    for (int k = 0; k < 3; ++k) {
        // One value fills all four channels, so alpha equals colour and the data is valid
        // premultiplied: 80, 160 and 240 for the three pictures, all within a byte.
        std::vector<uint8_t> px(64 * 64 * 4, uint8_t(80 * (k + 1)));
        pictures.emplace_back(Texture::fromRGBA(64, 64, px.data(), true));
    }
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(40, 90, 120, 255)));
    for (int i = 0; i < 300; ++i) {
        // i / 100 gives runs of 100 siblings with the same picture, so the texture changes twice
        // among the sprites.
        Sprite* s = Sprite::createWithTexture(pictures[std::size_t(i / 100)].get());
        // Scattered but the same in every run: sprite 20 lands at (740 % 640, 1060 % 960) = (100,
        // 100).
        s->setPosition(float((i * 37) % 640), float((i * 53) % 960));
        s->setRotation(float(i % 360));
        s->setScale(0.5f + float(i % 5) * 0.25f);
        // Runs from 128 to 255, so the sum never overflows the byte.
        s->setOpacity(uint8_t(128 + i % 128));
        scene->addChild(s);
    }
    d->replaceScene(scene);
    // One untimed frame first, so work that only a new scene's first frame does stays out of the
    // measurement.
    d->stepFrame(1.0f / 60);
    for (auto _ : state) {
        d->stepFrame(1.0f / 60);
        glFinish();
    }
    PoolManager::drain();
}
BENCHMARK(BM_FrameOf300Sprites)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
