/*
 * Checks how the armature store loads, replaces and drops definition files, using real files in a
 * new temporary directory for each test. The fixture makes that directory the resource root and
 * puts in an atlas loader that only records paths, so empty atlas files will do. The tests write a
 * small definition, add it and tell versions apart by the frame count of its first movement. The
 * store is a singleton, so it is purged before and after each test, and the loader is reset while
 * the fixture it captures still exists.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/testing/LogCapture.h"

using namespace engine;

namespace {

// Builds the smallest useful definition: one armature with one bone and one movement of the given
// length. The atlases text goes into the JSON array as it is, so callers pass names already quoted
// and separated by commas.
std::string file(const std::string& armature, int frames, const std::string& atlases = "") {
    return R"({"format": "engine-armature", "atlases": [)" + atlases + R"(], "armatures": [{"name": ")" + armature +
           R"(", "bones": [{"name": "b"}], "movements": [{"name": "m", "frames": )" + std::to_string(frames) +
           "}]}]}";
}

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/engine-armature-XXXXXX";
        root_ = ::mkdtemp(tmpl);
        FileUtils::getInstance()->setResourceRoot(root_);
        store_ = ArmatureStore::getInstance();
        store_->purge();
        store_->setAtlasLoader([this](const std::string& p) {
            loaded_.push_back(p);
            return true;
        });
    }
    void TearDown() override {
        store_->setAtlasLoader(nullptr);
        store_->purge();
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root_ + "/" + rel).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the store reads it.
        std::ofstream(root_ + "/" + rel) << text;
    }
    // Gives -1 when the armature is unknown or has no movements, which no test file uses as a
    // length.
    int frames(const std::string& armature) {
        auto d = store_->data(armature);
        return d && !d->movements.empty() ? d->movements[0].frames : -1;
    }

    std::string root_;
    ArmatureStore* store_ = nullptr;
    std::vector<std::string> loaded_;
};

}  // namespace

TEST_F(Store, AddsAFileOncePerFullPathWithItsAtlases) {
    // The three names cover an atlas next to the file, one found from the resource root, and one
    // that does not exist. The missing one is only logged, and addFile still succeeds.
    write("ani/box.json", file("box", 5, R"("box.plist", "ui/shared.plist", "missing.plist")"));
    write("ani/box.plist", "");
    write("ui/shared.plist", "");
    engine::testing::LogCapture logs;
    ASSERT_TRUE(store_->addFile("ani/box.json"));
    EXPECT_EQ(frames("box"), 5);
    EXPECT_EQ(loaded_, (std::vector<std::string>{root_ + "/ani/box.plist", root_ + "/ui/shared.plist"}))
        << "atlases beside the file first, then the usual lookup";
    EXPECT_TRUE(logs.contains("armature ani/box.json: atlas missing.plist not found"));

    // Same full path by another name: nothing is read again.
    write("ani/box.json", file("box", 9));
    EXPECT_TRUE(store_->addFile(root_ + "/ani/box.json"));
    EXPECT_TRUE(store_->addFile("ani/box.json"));
    // Still 5 and not the 9 now on disk, so neither call read the file again.
    EXPECT_EQ(frames("box"), 5);
    EXPECT_EQ(loaded_.size(), 2u);
    EXPECT_TRUE(store_->hasFile("ani/box.json"));
}

TEST_F(Store, MissingOrBrokenFilesFailAndLeaveTheStoreAlone) {
    write("ani/bad.json", "{not json");
    engine::testing::LogCapture logs;
    EXPECT_FALSE(store_->addFile("ani/none.json"));
    EXPECT_TRUE(logs.contains("armature: file not found: ani/none.json"));
    EXPECT_FALSE(store_->addFile("ani/bad.json"));
    EXPECT_TRUE(logs.contains("armature ani/bad.json: not JSON"));
    // A file that failed is not remembered as added, which is what lets the corrected version load
    // below.
    EXPECT_FALSE(store_->hasFile("ani/bad.json"));
    EXPECT_EQ(store_->data("box"), nullptr);
    // A later good version of the file loads.
    write("ani/bad.json", file("fixed", 2));
    EXPECT_TRUE(store_->addFile("ani/bad.json"));
    EXPECT_EQ(frames("fixed"), 2);
}

TEST_F(Store, RemovingAFileUncoversAnEarlierDefinitionAndKeepsDataInUse) {
    write("a.json", file("shared", 3));
    write("b.json", file("shared", 4));
    ASSERT_TRUE(store_->addFile("a.json"));
    engine::testing::LogCapture logs;
    ASSERT_TRUE(store_->addFile("b.json"));
    EXPECT_TRUE(logs.contains("armature b.json: \"shared\" replaces the one from " + root_ + "/a.json"));
    EXPECT_EQ(frames("shared"), 4);

    auto inUse = store_->data("shared");
    store_->removeFile("b.json");
    // Both files define "shared" and the later one wins. The earlier definition is kept
    // underneath, so removing b.json brings back the length 3 from a.json.
    EXPECT_EQ(frames("shared"), 3);
    EXPECT_EQ(inUse->movements[0].frames, 4) << "an armature holding the data keeps it";

    // Removing by full path after the file left the disk still works.
    std::filesystem::remove(root_ + "/a.json");
    // The file can no longer be found on disk, so the store has to match the path given against
    // the one it recorded.
    store_->removeFile(root_ + "/a.json");
    EXPECT_EQ(store_->data("shared"), nullptr);
    store_->removeFile("never-added.json");

    write("c.json", file("c", 1));
    ASSERT_TRUE(store_->addFile("c.json"));
    store_->purge();
    EXPECT_EQ(store_->data("c"), nullptr);
    EXPECT_TRUE(store_->addFile("c.json")) << "purged files load again";
    EXPECT_EQ(frames("c"), 1);
}

TEST_F(Store, UsedAfterDestroyIsRecreatedEmpty) {
    write("c.json", file("c", 1));
    ASSERT_TRUE(store_->addFile("c.json"));
    ArmatureStore::destroyInstance();
    // Destroying twice in a row must do no harm.
    ArmatureStore::destroyInstance();
    engine::testing::LogCapture logs;
    // The old pointer is dead after destroyInstance, and TearDown uses store_, so it has to be
    // fetched again.
    store_ = ArmatureStore::getInstance();
    EXPECT_TRUE(logs.contains("ArmatureStore: used after destroyInstance; recreated"));
    EXPECT_EQ(store_->data("c"), nullptr);
}

TEST_F(Store, AtlasFramesReachTheFrameCacheByDefault) {
    Image picture;
    // 4 * 4 pixels of 4 bytes each make the 64 bytes.
    picture.initWithRGBA(4, 4, std::vector<uint8_t>(64, 255));
    write("ani/tiny.png", picture.encodePNG());
    write("ani/tiny.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>tiny_bone.png</key><dict>
      <key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)");
    write("ani/tiny.json", file("tiny", 1, R"("tiny.plist")"));
    // Clearing the recording loader brings back the default one, which reads the atlas and fills
    // the frame cache.
    store_->setAtlasLoader(nullptr);
    ASSERT_TRUE(store_->addFile("ani/tiny.json"));
    EXPECT_NE(FrameCache::getInstance()->frame("tiny_bone.png"), nullptr);
    store_->removeFile("ani/tiny.json");
    EXPECT_NE(FrameCache::getInstance()->frame("tiny_bone.png"), nullptr) << "frames stay";
    // Removing the armature file leaves its frames cached, so the test clears them itself to keep
    // them from later tests.
    FrameCache::destroyInstance();
    PoolManager::drain();  // the frames were autoreleased when made
}
