#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/PoolManager.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

namespace rendertest {

struct Pixel {
    int r, g, b, a;
};

// One context for the whole test program; a fresh renderer per test.
class GLTest : public ::testing::Test {
protected:
    static engine::RenderContext* context() {
        static std::unique_ptr<engine::RenderContext> ctx = engine::RenderContext::createHeadless();
        return ctx.get();
    }
    void SetUp() override {
        if (!context()) GTEST_SKIP() << "no GL context on this machine";
        renderer_ = std::make_unique<engine::Renderer>();
    }
    void TearDown() override {
        renderer_.reset();
        engine::PoolManager::drain();
    }

    // Bottom-up read, as GL stores it: (x, y) from the bottom-left.
    static Pixel at(const std::vector<uint8_t>& px, int width, int x, int y) {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }

    std::unique_ptr<engine::Renderer> renderer_;
};

inline ::testing::AssertionResult near(const Pixel& p, int r, int g, int b, int a, int tol = 1) {
    auto off = [tol](int x, int y) { return x - y > tol || y - x > tol; };
    if (off(p.r, r) || off(p.g, g) || off(p.b, b) || off(p.a, a))
        return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << "," << p.a
                                             << ") expected (" << r << "," << g << "," << b << "," << a
                                             << ") within " << tol;
    return ::testing::AssertionSuccess();
}

}  // namespace rendertest
