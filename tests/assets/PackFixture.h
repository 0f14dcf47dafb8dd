#pragma once
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timelines.h"

namespace packtest {

// The sample pack as the game sees it: its search paths and the six atlases of the loading
// screen in the frame cache.
class PackTest : public ::testing::Test {
protected:
    static engine::testing::Harness::Options options() {
        engine::testing::Harness::Options o;
        o.resourceRoot = GAME_RESOURCES;
        return o;
    }
    engine::testing::Harness h{options()};

    void SetUp() override {
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        for (const char* p : {"ui/bg640x1136", "ui", "data"}) fu->addSearchPath(p);
        for (const char* a : {"ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist",
                              "ani/ItemAnimation/game_ani.plist", "ui/ui_part_0.plist", "ui/ui_part_1.plist",
                              "ui/ui_part_2.plist"})
            ASSERT_TRUE(engine::FrameCache::getInstance()->addFromPlist(a)) << a;
        // Singletons an earlier test tore down come back (and say so) here, not in the test.
        engine::ui::LayoutReader::getInstance();
        engine::ArmatureStore::getInstance();
        h.logs().clear();
    }
    void TearDown() override {
        engine::ArmatureStore::destroyInstance();
        engine::ui::Timelines::destroyInstance();
        engine::ui::LayoutReader::destroyInstance();
        engine::FrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    // A table of the pack, parsed.
    static rapidjson::Document table(const std::string& name) {
        std::ifstream in(std::string(GAME_RESOURCES) + "/data/" + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        rapidjson::Document d;
        d.Parse(ss.str().c_str());
        return d;
    }
    // "{1,2,3}" -> 1 2 3
    static std::vector<int> ints(const std::string& text) {
        std::vector<int> out;
        std::string cur;
        for (char c : text) {
            if (c == '-' || (c >= '0' && c <= '9')) {
                cur += c;
            } else if (!cur.empty()) {
                out.push_back(std::stoi(cur));
                cur.clear();
            }
        }
        if (!cur.empty()) out.push_back(std::stoi(cur));
        return out;
    }
    // Pixel size of a picture: a frame name, or a file along the search paths.
    static engine::Size pictureSize(const std::string& name, bool frame) {
        if (frame) {
            engine::SpriteFrame* f = engine::FrameCache::getInstance()->frame(name);
            return f ? f->rect().size : engine::Size();
        }
        engine::Texture* t = engine::TextureCache::getInstance()->addImage(name);
        return t ? engine::Size(float(t->pixelsWide()), float(t->pixelsHigh())) : engine::Size();
    }
};

}  // namespace packtest
