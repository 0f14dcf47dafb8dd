#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Custom/GraphicsBoard.h"
#include "KVResetList.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace boardtest {

struct Px {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Px& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

inline ::testing::AssertionResult Near(const Px& p, const Px& want, int tol = 2) {
    auto off = [tol](int x, int y) { return x - y > tol || y - x > tol; };
    if (off(p.r, want.r) || off(p.g, want.g) || off(p.b, want.b) || off(p.a, want.a))
        return ::testing::AssertionFailure() << "pixel " << p << " expected " << want << " within " << tol;
    return ::testing::AssertionSuccess();
}

// A render texture's pixels, addressed in its own y-up space (row 0 at the bottom).
struct MaskPixels {
    int w = 0, h = 0;
    std::vector<uint8_t> data;
    explicit MaskPixels(engine::RenderTexture* rt) {
        if (!rt) return;
        w = rt->pixelsWide();
        h = rt->pixelsHigh();
        data = rt->readPixels(false);
    }
    Px at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        if (x < 0 || y < 0 || x >= w || y >= h || i + 3 >= data.size()) return {-1, -1, -1, -1};
        return {data[i], data[i + 1], data[i + 2], data[i + 3]};
    }
    int painted() const {
        int n = 0;
        for (std::size_t i = 3; i < data.size(); i += 4) n += data[i] != 0;
        return n;
    }
};

// A running scene with a GL context, the sample pack's shaders, and pictures written for the test
// into the writable directory (files, as the game's boards load them).
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Harness::Options options;
        options.resourceRoot = GAME_RESOURCES;
        options.context = true;
        harness_ = std::make_unique<engine::testing::Harness>(options);
        if (!h().hasRenderer()) GTEST_SKIP() << "no GL context";
        scene_ = h().runScene(engine::Scene::create());
    }
    void TearDown() override {
        scene_ = nullptr;
        KVResetSingletons();
        engine::PoolManager::drain();
        harness_.reset();
        engine::FrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    engine::testing::Harness& h() { return *harness_; }

    // Writes a w x h picture (straight RGBA from `color(x, y)`, y from the top row) and gives
    // its absolute path.
    std::string Picture(const std::string& name, int w, int h,
                        const std::function<Px(int x, int y)>& color) {
        std::vector<uint8_t> px;
        px.reserve(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Px c = color(x, y);
                px.insert(px.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
            }
        engine::Image image;
        image.initWithRGBA(w, h, std::move(px));
        const std::string path = h_writable() + name;
        EXPECT_TRUE(image.saveToFile(path));
        return path;
    }
    std::string Solid(const std::string& name, int w, int h, Px c) {
        return Picture(name, w, h, [c](int, int) { return c; });
    }
    std::string h_writable() { return h().writableDir(); }

    // A board in the running scene, anchored at (0, 0) at `at`.
    GraphicsBoard* AddBoard(const std::string& picture, const std::string& brush, EGraphicsBoardMode mode,
                            engine::Vec2 at, engine::Color4B color = engine::Color4B(255, 255, 255, 255)) {
        GraphicsBoard* b = GraphicsBoard::Create(picture.c_str(), brush.c_str(), mode, color);
        if (!b) return nullptr;
        b->setAnchorPoint(engine::Vec2(0, 0));
        b->setPosition(at);
        scene_->addChild(b);
        return b;
    }

    // The screen as last rendered, at a design point (premultiplied).
    Px Screen(float x, float y) {
        const engine::Color4B c = h().pixel(engine::Vec2(x, y));
        return {c.r, c.g, c.b, c.a};
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    engine::RefPtr<engine::Scene> scene_;
};

}  // namespace boardtest
