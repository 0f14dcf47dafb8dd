// The 63 items bound to the sample pack's play menu: pictures, pass marks, shadows, armatures
// and the bones the code names, without one assertion line.
#include "ItemsTestSupport.h"

namespace {

using ItemBindTest = ItemsTest;

TEST_F(ItemBindTest, TheSamplePackBindsEveryItemQuietly) {
    for (const std::string& line : bind_problems_) ADD_FAILURE() << line;
    for (int t = 0; t < kGameItemCount; ++t) {
        const EGameItemType type = static_cast<EGameItemType>(t);
        GameItemWidget& it = item(type);
        SCOPED_TRACE(t);
        ASSERT_NE(it.item_img(), nullptr);
        EXPECT_EQ(it.item_type(), type);
        EXPECT_EQ(it.item_ui()->getTag(), t);
        EXPECT_TRUE(it.item_ui()->isTouchEnabled());
        EXPECT_EQ(it.item_ui()->getPosition(), it.initial_pos());
        EXPECT_TRUE(it.is_lock());
        ASSERT_NE(it.item_ui()->getChildByName("Image_pass"), nullptr);
        EXPECT_FALSE(it.IsItemPassTips());
        // An armature exactly for the items with an animation id, beside the picture.
        bool animated = false;
        for (int id : record(type)->ani_ids()) animated = animated || id != 0;
        ASSERT_EQ(it.armature() != nullptr, animated);
        if (it.armature()) {
            EXPECT_EQ(it.armature()->getParent(), it.item_ui()->getParent());
            EXPECT_EQ(it.armature()->getPosition(), it.item_ui()->getPosition());
            EXPECT_FALSE(it.armature()->isVisible());
            if (!it.SkinBoneName().empty()) EXPECT_NE(it.armature()->bone(it.SkinBoneName()), nullptr);
            if (it.HasEvent(kItemEventRefreshAniBone)) EXPECT_NE(it.armature()->bone("Layer30"), nullptr);
        } else {
            EXPECT_TRUE(it.SkinBoneName().empty());
            EXPECT_FALSE(it.HasEvent(kItemEventRefreshAniBone));
        }
        // Every target the record names is in the trigger map.
        EXPECT_EQ(static_cast<int>(it.trigger_targets().size()), record(type)->target_size());
    }
    // The shadows the pack draws: the animated items but the clear items.
    for (EGameItemType t : {kGameItemXiangbo, kGameItemQudou, kGameItemMianqian, kGameItemXiumei, kGameItemFendi,
                            kGameItemYanxian, kGameItemYanying, kGameItemJiemaoshua1, kGameItemJiemaoshua2,
                            kGameItemJiemaoshua3})
        EXPECT_NE(item(t).GetItemShow(), nullptr) << t;
    EXPECT_EQ(item(kGameItemHuasa).GetItemShow(), nullptr);
    EXPECT_EQ(item(kGameItemClear1).GetItemShow(), nullptr);
}

// The skins the variants give the eyeliner, eye-shadow and lash brushes keep the picture's size.
TEST_F(ItemBindTest, SkinsKeepThePictureSize) {
    const struct {
        EGameItemType item;
        int skin;
    } cases[] = {{kGameItemYanxian, 401}, {kGameItemYanying, 411}, {kGameItemJiemaoshua1, 431},
                 {kGameItemJiemaoshua2, 435}, {kGameItemJiemaoshua3, 439}};
    for (const auto& c : cases) {
        GameItemWidget& it = item(c.item);
        const engine::Size before = it.item_ui()->getContentSize();
        it.RefreshAniSkin(c.skin);
        EXPECT_EQ(it.item_ui()->getContentSize(), before) << c.item;
        EXPECT_EQ(it.item_img()->textureKind(), engine::ui::TextureKind::Frame) << c.item;
    }
    EXPECT_FALSE(Logged("function:"));
    // A missing resource changes nothing and is logged under the item widget's own path.
    const std::string file = item(kGameItemYanxian).item_img()->textureFile();
    item(kGameItemYanxian).RefreshAniSkin(99999);
    EXPECT_EQ(item(kGameItemYanxian).item_img()->textureFile(), file);
    EXPECT_TRUE(Logged("Classes/KVScene/KVPlay/KVGameItemWidget function:RefreshAniSkin line:"));
}

}  // namespace
