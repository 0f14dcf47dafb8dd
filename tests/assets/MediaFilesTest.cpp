// Armature and particle files of the pack, read by the engine's own readers.
#include <filesystem>
#include <fstream>
#include <set>

#include "PackFixture.h"
#include "engine/anim/ArmatureData.h"
#include "engine/render/Plist.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

class MediaFilesTest : public packtest::PackTest {
protected:
    void TearDown() override {
        ArmatureStore::destroyInstance();
        packtest::PackTest::TearDown();
    }
};

// Every row of the animation table: its file registers quietly, defines its armature and
// movement, and every frame its bones show is in the frame cache.
TEST_F(MediaFilesTest, ArmaturesOfTheAnimationTableLoadThroughTheStore) {
    rapidjson::Document ani = table("ani.json");
    ASSERT_TRUE(ani.IsArray());
    std::set<std::string> files;
    for (const auto& row : ani.GetArray()) {
        std::string file = row["AniFilePath"].GetString();
        ASSERT_TRUE(ArmatureStore::getInstance()->addFile(file)) << file;
        files.insert(file);
        auto data = ArmatureStore::getInstance()->data(row["AniFileName"].GetString());
        ASSERT_TRUE(data) << file << ": " << row["AniFileName"].GetString();
        EXPECT_NE(data->movement(row["AniName"].GetString()), nullptr) << file << ": " << row["AniName"].GetString();
        for (const BoneData& b : data->bones) {
            for (const DisplayData& d : b.displays)
                EXPECT_NE(FrameCache::getInstance()->frame(d.name), nullptr) << file << " bone " << b.name << ": " << d.name;
        }
    }
    EXPECT_TRUE(h.logs().lines().empty()) << h.logs().lines().front();
    // Every armature file of the pack is one the table names.
    for (const char* dir : {"ani/GameAnimation", "ani/ItemAnimation", "ani/MonsterAnimation"}) {
        for (const auto& e : fs::directory_iterator(fs::path(GAME_RESOURCES) / dir)) {
            if (e.path().extension() == ".json") {
                EXPECT_TRUE(files.count(std::string(dir) + "/" + e.path().filename().string())) << e.path();
            }
        }
    }
}

}  // namespace
