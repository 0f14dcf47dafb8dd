#pragma once
#include <gtest/gtest.h>

#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVLayoutManager.h"
#include "engine/render/SpriteFrame.h"

// What the loading screen leaves after the tables: user data, atlases and every layout
// built. Callers check HasFatalFailure() after it.
inline void LoadPackAsLoadingLeavesIt() {
    ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());
    KVRuntimeInfo::SharedRuntimeInfo()->set_is_real_loading(false);
    for (const char* atlas : {"ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist",
                              "ani/ItemAnimation/game_ani.plist", "ui/ui_part_0.plist", "ui/ui_part_1.plist",
                              "ui/ui_part_2.plist"}) {
        engine::FrameCache::getInstance()->addFromPlist(atlas);
    }
    for (int id = kLayoutLoading; id <= kLayoutMenuFrame; ++id) {
        ASSERT_NE(KVLayoutManager::SharedLayoutManager()->AddLayout(static_cast<ELayoutId>(id)), nullptr) << id;
    }
}
