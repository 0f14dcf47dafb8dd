#include <cstdlib>
#include <filesystem>

#include "PlayAreaSupport.h"
#include "engine/render/Image.h"

// The play scene drawn with a real (headless) GL context: each room with the heroine in place.
// With PLAYAREA_SHOTS set, the screenshots are also copied into that folder.
class ScreenshotTest : public PlayAreaTest {
protected:
    ScreenshotTest() { wants_context_ = true; }
    void SetUp() override {
        PlayAreaTest::SetUp();
        if (!IsSkipped() && !h().hasRenderer()) GTEST_SKIP() << "no GL context";
        // The play menu, menu frame, photograph, pass and message screens are not built yet
        // and would show every widget of their files over the play area.
        for (ELayoutId id : {kLayoutGameMenu, kLayoutSnapshot, kLayoutGamePass, kLayoutMessageBox, kLayoutMenuFrame})
            if (KVLayout* l = layouts()->GetLayout(id)) l->ui()->setVisible(false);
    }

    // Draws a frame and saves it; the picture's pixels, rows from the top.
    engine::Image Shot(const std::string& name) {
        h().step();
        const std::string rel = "shots/" + name + ".png";
        EXPECT_TRUE(engine::Director::getInstance()->captureScreen(rel));
        engine::Image shot;
        EXPECT_TRUE(shot.initWithFile(h().writableDir() + rel));
        if (const char* dir = std::getenv("PLAYAREA_SHOTS")) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(h().writableDir() + rel, std::string(dir) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return shot;
    }
    // RGB at a design point (the frame is the 640 x 960 design).
    static std::vector<int> Rgb(const engine::Image& shot, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(960 - 1 - y) * 640 + static_cast<std::size_t>(x)) * 4;
        return {shot.data()[at], shot.data()[at + 1], shot.data()[at + 2]};
    }
};

TEST_F(ScreenshotTest, EachRoomShowsItsPanelWithTheHeroineInPlace) {
    KVRuntimeInfo::SharedRuntimeInfo()->set_current_role(kGameRoleTwo);
    area()->RefreshRole();
    // A spot on the heroine's left shoulder, above every target: bare in the body picture,
    // dressed in the dress-up one.
    const int bx = 230, by = 475;
    const engine::Image none = Shot("playarea_reset");
    struct Room {
        const char* name;
        int state;
        float wait;
    };
    std::vector<std::vector<int>> body;
    for (const Room& r : {Room{"playarea_spa", kGameStateSpa, 1.5f}, Room{"playarea_makeover", kGameStateMakeover, 1.5f},
                          Room{"playarea_dressup", kGameStateDressup, 1.5f},
                          Room{"playarea_photograph", kGameStatePhotograph, 2.0f}}) {
        SCOPED_TRACE(r.name);
        Go(r.state);
        h().advance(r.wait);
        const engine::Image shot = Shot(r.name);
        body.push_back(Rgb(shot, bx, by));
        EXPECT_NE(body.back(), Rgb(none, bx, by));          // the heroine stands there
        Go(kGameStateReward);
        h().advance(1.0f);
    }
    EXPECT_EQ(body[0], body[1]);  // spa and makeover: the same body picture
    EXPECT_NE(body[0], body[2]);  // dress-up: the dress body
    EXPECT_EQ(body[2], body[3]);  // the photograph shows the dress-up heroine
}
