// What an armature draws, read back from a render target (skipped without a GL context).
#include "AnimFixture.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class ArmatureDraw : public animtest::AnimTest {
protected:
    static RenderContext* context() {
        static std::unique_ptr<RenderContext> ctx = RenderContext::createHeadless();
        return ctx.get();
    }
    void SetUp() override {
        if (!context()) GTEST_SKIP() << "no GL context on this machine";
        AnimTest::SetUp();
        renderer_ = std::make_unique<Renderer>();
        Director::getInstance()->setRenderer(renderer_.get());
    }
    void TearDown() override {
        if (!renderer_) return;
        PoolManager::drain();
        Director::getInstance()->setRenderer(nullptr);
        renderer_.reset();
        AnimTest::TearDown();
    }
    // The centre pixel of a 4x4 target showing `node`, as r, g, b, a.
    std::vector<int> centre(Node* node) {
        RenderTarget* rt = RenderTarget::create(4, 4);
        rt->beginWithClear(0, 0, 0, 0);
        node->visit();
        rt->end();
        const std::vector<uint8_t> px = rt->readPixels();
        const std::size_t i = (2 * 4 + 2) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace

TEST_F(ArmatureDraw, ChangingADisplayByNameShowsItsPixels) {
    Armature* a = add("swatch");  // a 4x4 picture centred on the skeleton origin
    a->setPosition(2, 2);
    EXPECT_EQ(centre(a), (std::vector<int>{255, 0, 0, 255}));
    ASSERT_TRUE(a->bone("patch")->changeDisplayByName("limb_green.png", true));
    EXPECT_EQ(centre(a), (std::vector<int>{0, 255, 0, 255}));
    // Opacity cascades from the armature through the bone to its display.
    a->setOpacity(128);
    EXPECT_EQ(centre(a), (std::vector<int>{0, 128, 0, 128}));
    a->bone("patch")->changeDisplay(-1, true);
    EXPECT_EQ(centre(a), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(glErrorFlag(), 0u);
}
