/*
 * Sets up an isolated engine for a test: it ends the previous Director and prepares fresh
 * singletons, a temporary writable folder, a captured log, a controlled clock and, on request, a
 * view and a headless renderer. Tests then feed touches and keys to the Director's input and move
 * time on with step(), which advances the clock and the Director together. The destructor tears
 * all this down in a fixed order and deletes the folder.
 */
#include "engine/testing/Harness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/PoolManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/input/Events.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/View.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine::testing {
// Created on the first call and shared by later ones. When it is null, the harness runs without a
// renderer.
RenderContext* sharedRenderContext() {
    static std::unique_ptr<RenderContext> context = RenderContext::createHeadless();
    return context.get();
}

Harness::Harness() : Harness(Options()) {}

Harness::Harness(const Options& options) {
    logs_ = std::make_unique<LogCapture>(options.echoLog || std::getenv("ENGINE_TEST_ECHO_LOG"));
    clock_ = std::make_unique<ScopedClock>();
    Director::getInstance()->end();
    ParticleSystem::resetSeedSequence();  // particle runs repeat from one harness to the next
    Director* d = Director::getInstance();
    // mkdtemp() fills in the X's in place, so this has to be a writable array; on failure
    // writable_ stays empty.
    char tmpl[] = "/tmp/engine-test-XXXXXX";
    if (char* dir = mkdtemp(tmpl)) writable_ = std::string(dir) + "/";
    Preferences::destroyInstance();
    FileUtils::destroyInstance();
    FileUtils* fu = FileUtils::getInstance();
    fu->setWritablePath(writable_);
    if (!options.resourceRoot.empty()) fu->setResourceRoot(options.resourceRoot);
    if (options.view) {
        View* v = View::create("test", Rect(0, 0, options.frame.width, options.frame.height), 1.0f);
        v->setDesignResolutionSize(640, 960);
        d->setView(v);
    }
    if (options.context && sharedRenderContext()) {
        renderer_ = std::make_unique<Renderer>();
        d->setRenderer(renderer_.get());
    }
}

Harness::~Harness() {
    // The Director ends first and the pool is drained after it, so that objects released by either
    // go while renderer_ still exists.
    Director::getInstance()->end();
    PoolManager::drain();
    renderer_.reset();
    Preferences::destroyInstance();
    FileUtils::destroyInstance();
    if (!writable_.empty()) {
        // The error_code overload reports a failed delete instead of throwing, which would be
        // fatal in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
    }
}

void Harness::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        clock_->clock().advance(dt);
        Director::getInstance()->stepFrame(dt);
    }
}

// Rounds to the nearest whole frame, with a minimum of one: 2.6 times kDt runs 3 frames.
void Harness::advance(float seconds) {
    int frames = static_cast<int>(seconds / kDt + 0.5f);
    if (frames < 1) frames = 1;
    step(frames);
}

// Only the Director's pointer changes; renderer_ stays owned here, so drawing can be switched back
// on.
void Harness::setDrawing(bool on) { Director::getInstance()->setRenderer(on ? renderer_.get() : nullptr); }

Color4B Harness::pixel(const Vec2& p) const {
    View* v = Director::getInstance()->view();
    if (!renderer_ || !renderer_->screen() || !v) return Color4B(0, 0, 0, 0);
    const Vec2 px = v->designToPixel(p.x, p.y);  // from the top-left
    // The row is counted from the bottom for readPixels(): frame height 960 and px.y 100.5 give
    // row 859.
    const int x = static_cast<int>(px.x), y = static_cast<int>(v->frameSize().height - px.y);
    RenderTarget* screen = renderer_->screen();
    if (x < 0 || y < 0 || x >= screen->width() || y >= screen->height()) return Color4B(0, 0, 0, 0);
    renderer_->pushTarget(screen);
    const std::vector<uint8_t> rgba = renderer_->readPixels(x, y, 1, 1);
    renderer_->popTarget();
    return Color4B(rgba[0], rgba[1], rgba[2], rgba[3]);
}

uint64_t Harness::frame() const { return Director::getInstance()->frameCount(); }

Scene* Harness::runScene(Scene* scene) {
    Director::getInstance()->replaceScene(scene);
    step();
    return scene;
}

Vec2 Harness::toPixel(const Vec2& p) const {
    View* v = Director::getInstance()->view();
    return v ? v->designToPixel(p.x, p.y) : p;
}

void Harness::touchDown(int id, const Vec2& p) {
    Vec2 px = toPixel(p);
    Director::getInstance()->input()->touchesBegan(1, &id, &px.x, &px.y);
}
void Harness::touchMove(int id, const Vec2& p) {
    Vec2 px = toPixel(p);
    Director::getInstance()->input()->touchesMoved(1, &id, &px.x, &px.y);
}
void Harness::touchUp(int id, const Vec2& p) {
    Vec2 px = toPixel(p);
    Director::getInstance()->input()->touchesEnded(1, &id, &px.x, &px.y);
}
void Harness::touchCancel(int id, const Vec2& p) {
    Vec2 px = toPixel(p);
    Director::getInstance()->input()->touchesCancelled(1, &id, &px.x, &px.y);
}

// A frame runs between press and release, so the scene gets to update while the touch is held.
void Harness::tap(const Vec2& p) {
    touchDown(0, p);
    step();
    touchUp(0, p);
    step();
}

void Harness::back() {
    Director::getInstance()->input()->key(KeyCode::Back, true);
    Director::getInstance()->input()->key(KeyCode::Back, false);
}

}  // namespace engine::testing
