/*
 * Prepares the ground that render tests stand on and gives them ways to draw and check pixels. One
 * fixture makes a temporary writable folder per test and starts the file singleton afresh; a
 * second builds on it with a new renderer handed to the director. Set-up runs from base to derived
 * and tear-down the other way, so pooled objects are drained while the renderer still exists. A
 * test passes a node to render, picks a pixel from the returned bytes with at, and compares it
 * through near.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"

namespace rendertest {

struct Pixel {
    int r, g, b, a;
};

// The tolerance is inclusive and applies to each channel alone: with tol 1, a 129 matches 128 and
// a 130 does not.
inline ::testing::AssertionResult near(const Pixel& p, int r, int g, int b, int a, int tol = 1) {
    auto off = [tol](int x, int y) { return x - y > tol || y - x > tol; };
    if (off(p.r, r) || off(p.g, g) || off(p.b, b) || off(p.a, a))
        return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << "," << p.a
                                             << ") expected (" << r << "," << g << "," << b << "," << a
                                             << ") within " << tol;
    return ::testing::AssertionSuccess();
}

// Fixture files under the render fixture folder, a fresh writable directory, empty caches.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/render-test-XXXXXX";
        // mkdtemp fills in the X's in place, so the template must be a writable array. On failure
        // writable_ stays empty and TearDown removes nothing.
        if (char* dir = mkdtemp(tmpl)) writable_ = std::string(dir) + "/";
        engine::FileUtils::destroyInstance();
        auto* fu = engine::FileUtils::getInstance();
        fu->setResourceRoot(ENGINE_FIXTURES "/render");
        fu->setWritablePath(writable_);
    }
    void TearDown() override {
        engine::FrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::PoolManager::drain();
        engine::FileUtils::destroyInstance();
        std::error_code ec;
        if (!writable_.empty()) std::filesystem::remove_all(writable_, ec);
    }
    std::string writable_;
};

// One context for the whole test program; a fresh renderer per test.
class GLTest : public FilesTest {
protected:
    static engine::RenderContext* context() { return engine::testing::sharedRenderContext(); }
    void SetUp() override {
        FilesTest::SetUp();
        // The skip returns from SetUp at once, leaving renderer_ null. TearDown still runs, and
        // resetting a null pointer does nothing.
        if (!context()) GTEST_SKIP() << "no GL context on this machine";
        renderer_ = std::make_unique<engine::Renderer>();
        engine::Director::getInstance()->setRenderer(renderer_.get());
    }
    void TearDown() override {
        engine::PoolManager::drain();
        engine::Director::getInstance()->setRenderer(nullptr);
        renderer_.reset();
        FilesTest::TearDown();
    }

    // (x, y) from the bottom-left of a bottom-up read.
    static Pixel at(const std::vector<uint8_t>& px, int width, int x, int y) {
        // Four bytes a pixel, rows packed: at width 4, the pixel (0, 3) starts at byte 48.
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }

    // Visits `node` into a new w x h target cleared to `clear`; returns the bottom-up pixels.
    std::vector<uint8_t> render(engine::Node* node, int w, int h,
                                const engine::Color4F& clear = engine::Color4F(0, 0, 0, 0), bool stencil = false) {
        engine::RenderTarget* rt = engine::RenderTarget::create(w, h, stencil);
        // An empty result means that no target could be made, so the node was never visited.
        if (!rt) return {};
        rt->beginWithClear(clear.r, clear.g, clear.b, clear.a);
        node->visit();
        rt->end();
        return rt->readPixels();
    }

    std::unique_ptr<engine::Renderer> renderer_;
};

}  // namespace rendertest
