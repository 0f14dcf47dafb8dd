// A variant's flight and its sparkle drawn with a headless GL context. With ITEMFSM_SHOTS set,
// the screenshots are also copied into that folder.
#include <cstdlib>
#include <filesystem>

#include "ItemFsmTestSupport.h"
#include "engine/render/Image.h"

namespace {

class FlightShotTest : public PlayMenuTest {
protected:
    FlightShotTest() { wants_context_ = true; }
    void SetUp() override {
        PlayMenuTest::SetUp();
        if (!IsSkipped() && !h().hasRenderer()) GTEST_SKIP() << "no GL context";
    }
    void Shot(const std::string& name) {
        const std::string rel = "shots/" + name + ".png";
        EXPECT_TRUE(engine::Director::getInstance()->captureScreen(rel));
        if (const char* dir = std::getenv("ITEMFSM_SHOTS")) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(h().writableDir() + rel, std::string(dir) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The screen at p differs with and without the node drawn: the node is drawn there.
    bool DrawnAt(engine::Node* node, const engine::Vec2& p) {
        h().step();
        const engine::Color4B with = h().pixel(p);
        node->setVisible(false);
        h().step();
        const engine::Color4B without = h().pixel(p);
        node->setVisible(true);
        h().step();
        return with.r != without.r || with.g != without.g || with.b != without.b;
    }
};

// The dress-up clothes: a cell flies from the list to 100 below the clothes' centre, fading.
TEST_F(FlightShotTest, ClothesVariantMidFlightAndAtTheSparkle) {
    EnterRoom(kGameStateDressup);
    KVGameMenu* menu = Menu();
    GameItemWidget& clothes = Item(57);
    auto* cell = dynamic_cast<engine::ui::ImageView*>(menu->submenu_template()->clone());
    ASSERT_NE(cell, nullptr);
    cell->setTag(0);
    cell->setVisible(true);
    menu->ShowItemSubMenu();
    menu->submenu_scroll_view()->innerContainer()->addChild(cell);
    h().step();

    menu->set_current_item(&clothes);
    menu->set_touched_item_type(static_cast<EGameItemType>(57));
    menu->set_current_sub_item(0);
    menu->LockMenu();
    ItemFsm()->HandleEvent(kItemEventClickDirectTrigger);
    engine::Node* holder = menu->root()->getChildByTag(KVGameMenu::kFlightHolderTag);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->childrenCount(), 1u);
    engine::Node* copy = holder->children().front();
    const engine::Vec2 start = cell->convertToWorldSpaceAR(engine::Vec2(0, 0)) - engine::Vec2(0, 100);
    engine::ui::Widget* img = clothes.monster_img(clothes.current_trigger_monster_type());
    ASSERT_NE(img, nullptr);
    const engine::Vec2 end = img->convertToWorldSpaceAR(engine::Vec2(0, 0)) - engine::Vec2(0, 100);

    h().advance(0.25f);
    const engine::Vec2 mid = copy->getPosition();
    // Between start and end on the straight line (the ease changes only the pace).
    const engine::Vec2 a = mid - start, b = end - start;
    EXPECT_NEAR(a.x * b.y - a.y * b.x, 0, 0.01f * b.length() * b.length());
    EXPECT_GT(a.length(), 0);
    EXPECT_LT(a.length(), b.length());
    EXPECT_TRUE(DrawnAt(copy, mid)) << mid.x << "," << mid.y;
    Shot("itemfsm_clothes_midflight");

    h().advance(0.3f);
    EXPECT_LT(copy->getPosition().distance(end), 0.5f);
    h().advance(0.1f);
    engine::Node* sparkle = menu->sparkle_armature_1();
    EXPECT_TRUE(sparkle->isVisible());
    // The clothes' sparkle: the image's centre moved by (0, -100) then (0, 100).
    const engine::Vec2 p = img->convertToWorldSpaceAR(engine::Vec2(0, 0));
    EXPECT_LT(sparkle->getPosition().distance(p), 0.5f);
    EXPECT_TRUE(DrawnAt(sparkle, p));
    Shot("itemfsm_clothes_sparkle");
}

}  // namespace
