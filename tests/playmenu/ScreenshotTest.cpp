#include <cstdlib>
#include <filesystem>

#include "PlayMenuTestSupport.h"
#include "engine/render/Image.h"

namespace {

// The play scene drawn with a headless GL context. With PLAYMENU_SHOTS set, the screenshots
// are also copied into that folder.
class ScreenshotTest : public PlayMenuTest {
protected:
    ScreenshotTest() { wants_context_ = true; }
    void SetUp() override {
        PlayMenuTest::SetUp();
        if (!IsSkipped() && !h().hasRenderer()) GTEST_SKIP() << "no GL context";
    }
    void Shot(const std::string& name) {
        h().step();
        const std::string rel = "shots/" + name + ".png";
        EXPECT_TRUE(engine::Director::getInstance()->captureScreen(rel));
        if (const char* dir = std::getenv("PLAYMENU_SHOTS")) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(h().writableDir() + rel, std::string(dir) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
};

// Page 1 needs page 0 done, which the item machine's handlers would do; here its two items
// are marked done and the next arrow is touched.
TEST_F(ScreenshotTest, MakeoverPageOneWithItsClearItem) {
    EnterRoom(kGameStateMakeover);
    Shot("playmenu_makeover_page0");
    Fulfil({kGameItemShuzi, kGameItemYanjing});
    Menu()->CheckCurProgressIndex();
    h().advance(1.0f);
    PressArrow(KVMenuFrame::kHolderNext);
    h().advance(1.2f);
    EXPECT_EQ(Menu()->cur_progress_index(), 1);
    EXPECT_NEAR(Menu()->makeover_items_panel()->getPositionX(), -kMenuPageWidth, 1e-3);
    EXPECT_TRUE(Picture(kGameItemClear1)->isVisible());
    EXPECT_TRUE(FrameWidget(KVMenuFrame::kHolderBack)->isVisible());
    Shot("playmenu_makeover_page1");
}

}  // namespace
