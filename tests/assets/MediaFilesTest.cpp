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

// Particle files: every key the engine reads, with a number; a finite burst where the
// effect is added once and a lasting one where it stays; the one texture beside the file.
TEST_F(MediaFilesTest, ParticleFilesGiveEveryEmitterKeyAndOneTexture) {
    struct Effect {
        std::string file;
        bool lasting;
    };
    std::vector<Effect> effects = {{"Minigames/HitMouse/effect_dalaoshu_bao_add.plist", false},
                                   {"Minigames/HitMouse/effect_dalaoshu_star.plist", false},
                                   {"Minigames/Fishing/effect_diaoyu_paopao.plist", true}};
    rapidjson::Document rows = table("particle.json");
    for (const auto& row : rows.GetArray()) {
        int id = row["ID"].GetInt();
        effects.push_back({row["ResFilePath"].GetString(), id == 1 || id == 2});
    }
    ASSERT_EQ(effects.size(), 7u);
    const char* const keys[] = {
        "maxParticles", "duration", "emitterType", "positionType", "sourcePositionVariancex",
        "sourcePositionVariancey", "particleLifespan", "particleLifespanVariance", "angle", "angleVariance", "speed",
        "speedVariance", "gravityx", "gravityy", "radialAcceleration", "tangentialAcceleration",
        "startParticleSize", "finishParticleSize", "rotationStart", "rotationEnd", "startColorRed",
        "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed", "finishColorGreen",
        "finishColorBlue", "finishColorAlpha", "blendFuncSource", "blendFuncDestination"};
    FileUtils* fu = FileUtils::getInstance();
    for (const Effect& e : effects) {
        PlistValue p;
        ASSERT_TRUE(loadPlist(e.file, p)) << e.file;
        for (const char* k : keys) {
            const PlistValue* v = p.find(k);
            EXPECT_TRUE(v && v->isNumber()) << e.file << ": " << k;
        }
        EXPECT_EQ(p.find("emitterType")->asInteger(), 0) << e.file << ": gravity mode";
        EXPECT_GT(p.find("maxParticles")->asInteger(), 0) << e.file;
        EXPECT_GT(p.find("particleLifespan")->asReal(), 0.0) << e.file;
        double duration = p.find("duration")->asReal();
        if (e.lasting) {
            EXPECT_EQ(duration, -1.0) << e.file;
        } else {
            EXPECT_GT(duration, 0.0) << e.file;
        }
        const PlistValue* texture = p.find("textureFileName");
        ASSERT_TRUE(texture && texture->isString()) << e.file;
        std::string full = fu->fullPathFrom(texture->asString(), fu->fullPath(e.file));
        ASSERT_FALSE(full.empty()) << e.file << ": " << texture->asString();
        EXPECT_GT(pictureSize(full, false).width, 0.0f) << full;
    }
    EXPECT_TRUE(h.logs().lines().empty()) << h.logs().lines().front();
}

}  // namespace
