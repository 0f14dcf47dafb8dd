/*
 * Runs FileUtils against real files in temporary directories: finding names, reading, atomic
 * writing, removal and making directories. The fixture points a new FileUtils instance at a
 * resource root and a writable directory side by side in a TempDir, so names to read resolve under
 * res/ and relative writes land under writable/. The instance is shared by the whole process,
 * hence it is destroyed before and after each fixture test to drop its settings and its lookup
 * cache. Results are judged by returned paths, file bytes, directory listings and the captured
 * log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/LogCapture.h"

using namespace engine;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here ends SetUp and skips the test body, so no fixture test runs without
        // its directory.
        ASSERT_FALSE(dir.path().empty());
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        fu->setResourceRoot(dir / "res");
        fu->setWritablePath(dir / "writable");
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    TempDir dir;
    FileUtils* fu = nullptr;
};

// False for a missing path as well as for a plain file.
bool isDir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST_F(FileUtilsTest, SearchOrderRootThenPathsInOrder) {
    TempDir other;
    dir.write("res/a.txt", "root");
    dir.write("res/ui/a.txt", "ui");
    dir.write("res/ui/b.txt", "ui");
    dir.write("res/data/b.txt", "data");
    dir.write("res/data/c.txt", "data");
    dir.write("res/data/sub/e.txt", "data");
    other.write("d.txt", "abs");
    other.write("c.txt", "abs");

    fu->addSearchPath("ui");
    fu->addSearchPath("data/");
    fu->addSearchPath("ui/");  // duplicate
    fu->addSearchPath(other.path());
    fu->addSearchPath("data");  // duplicate
    // "ui" and "ui/" count as the same path, each is stored with a slash, and a duplicate keeps
    // the first position.
    EXPECT_EQ(fu->searchPaths(), (std::vector<std::string>{"ui/", "data/", other.path() + "/"}));

    engine::testing::LogCapture logs;
    const std::string abs = other / "d.txt";
    // An empty want means not found. In the last row the first five characters name the existing
    // a.txt and a zero byte follows; the lookup must take all 10 characters, not stop at the zero
    // as a C string would.
    struct Case {
        std::string name, want;
    } cases[] = {
        {"a.txt", dir / "res/a.txt"},        // the root beats every search path
        {"b.txt", dir / "res/ui/b.txt"},     // the first path that has it
        {"c.txt", dir / "res/data/c.txt"},   // before the later absolute path
        {"d.txt", other / "d.txt"},
        {"sub/e.txt", dir / "res/data/sub/e.txt"},
        {"ui/a.txt", dir / "res/ui/a.txt"},  // a name with a directory, from the root
        {abs, abs},                          // existing absolute name as is
        {other / "missing.txt", ""},
        {"missing.txt", ""},
        {"ui", ""},                          // a directory is not a file
        {"", ""},
        {std::string("a.txt\0.png", 10), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fu->fullPath(c.name), c.want) << c.name;
        EXPECT_EQ(fu->exists(c.name), !c.want.empty()) << c.name;
    }
    EXPECT_TRUE(logs.lines().empty()) << "lookups are not logged";
}

TEST_F(FileUtilsTest, LookupCacheFollowsRootAndPathChanges) {
    TempDir root2;
    dir.write("res/ui/b.txt", "ui");
    dir.write("res/data/b.txt", "data");
    root2.write("ui/b.txt", "root2");
    fu->addSearchPath("ui");
    fu->addSearchPath("data");
    // Puts b.txt in the lookup cache; each change of paths or root below must drop that entry, or
    // the old path would come back.
    EXPECT_EQ(fu->fullPath("b.txt"), dir / "res/ui/b.txt");

    fu->setSearchPaths({"data", "ui"});
    EXPECT_EQ(fu->fullPath("b.txt"), dir / "res/data/b.txt");

    // Relative search paths follow the root.
    fu->setSearchPaths({"ui"});
    fu->setResourceRoot(root2.path());
    EXPECT_EQ(fu->fullPath("b.txt"), root2 / "ui/b.txt");

    // A miss is not remembered: a file that appears later is found.
    EXPECT_EQ(fu->fullPath("late.txt"), "");
    root2.write("late.txt", "x");
    EXPECT_EQ(fu->fullPath("late.txt"), root2 / "late.txt");
}

TEST_F(FileUtilsTest, FullPathFromTriesTheReferencingDirectoryFirst) {
    dir.write("res/tex.png", "root");
    dir.write("res/only-root.png", "root");
    dir.write("res/atlas/sheet.plist", "");
    dir.write("res/atlas/tex.png", "atlas");
    dir.write("res/ui/fx/fire.plist", "");
    dir.write("res/ui/fx/tex.png", "fx");
    fu->addSearchPath("ui");

    // The file fx/fire.plist is itself searched for and found in res/ui/fx, so the tex.png beside
    // it wins over res/tex.png. When the referencing file cannot be found, the name goes through
    // the plain search.
    struct Case {
        std::string name, ref, want;
    } cases[] = {
        {"tex.png", "atlas/sheet.plist", dir / "res/atlas/tex.png"},
        {"tex.png", dir / "res/atlas/sheet.plist", dir / "res/atlas/tex.png"},
        {"tex.png", "fx/fire.plist", dir / "res/ui/fx/tex.png"},  // the referencing file found along a path
        {"only-root.png", "atlas/sheet.plist", dir / "res/only-root.png"},  // falls back to the search
        {"tex.png", "", dir / "res/tex.png"},
        {"tex.png", "gone/missing.plist", dir / "res/tex.png"},
        {"none.png", "atlas/sheet.plist", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fu->fullPathFrom(c.name, c.ref), c.want) << c.name << " from " << c.ref;
}

TEST_F(FileUtilsTest, ReadsExactBytesAndLogsMissingPaths) {
    // The length of 10 is given because the text holds zero bytes, at which the constructor would
    // otherwise stop.
    const std::string binary("\x89PNG\0\r\n\x1a\0\xff", 10);
    dir.write("res/bin.dat", binary);
    dir.write("res/empty.txt", "");

    engine::testing::LogCapture logs;
    // Starts filled so that leftovers would show: reading an empty file must clear it, and so must
    // a failed read.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_TRUE(fu->readBytes("bin.dat", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);
    EXPECT_EQ(fu->readText("bin.dat"), binary);
    EXPECT_TRUE(fu->readBytes("empty.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(fu->readText("empty.txt"), "");
    EXPECT_TRUE(logs.lines().empty());

    // An empty file also reads as an empty string, so only the log tells a missing one apart.
    EXPECT_EQ(fu->readText("data/nope.json"), "");
    EXPECT_EQ(logs.count("data/nope.json"), 1u);
    bytes = {1};
    EXPECT_FALSE(fu->readBytes("img/missing.png", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(logs.count("img/missing.png"), 1u);
    const std::string abs = dir / "res/gone.txt";
    EXPECT_EQ(fu->readText(abs), "");
    EXPECT_EQ(logs.count(abs), 1u);
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndIsCreatedOnFirstUse) {
    fu->setWritablePath(dir / "w/deep");
    // Setting the path touches no disk; asking for it creates the directory with its parents and
    // adds the slash.
    EXPECT_FALSE(isDir(dir / "w/deep"));
    EXPECT_EQ(fu->writablePath(), dir / "w/deep/");
    EXPECT_TRUE(isDir(dir / "w/deep"));
}

TEST_F(FileUtilsTest, AtomicWriteFailingAtAnyStageKeepsTheOldFile) {
    using F = FileUtils::WriteFault;
    const std::string target = dir / "writable/save.json";
    for (F stage : {F::Open, F::Write, F::Sync, F::Rename}) {
        SCOPED_TRACE(static_cast<int>(stage));
        // Each round needs an old file in place, and this write succeeds only because the round
        // before cleared its fault.
        ASSERT_TRUE(fu->writeFileAtomic("save.json", "old version"));
        engine::testing::LogCapture logs;
        fu->setWriteFaultForTests(stage);
        // Far longer than the old text and different from it, so any part of it reaching the
        // target would show.
        EXPECT_FALSE(fu->writeFileAtomic("save.json", std::string(100000, 'n')));
        fu->setWriteFaultForTests(F::None);
        EXPECT_EQ(slurp(target), "old version");
        EXPECT_EQ(dir.list("writable"), std::set<std::string>{"save.json"}) << "temp file left";
        EXPECT_TRUE(logs.contains(target) || logs.contains(FileUtils::tempPathFor(target)));
    }
    // A file that did not exist before stays absent.
    fu->setWriteFaultForTests(F::Rename);
    EXPECT_FALSE(fu->writeFileAtomic("fresh.json", "x"));
    fu->setWriteFaultForTests(F::None);
    EXPECT_EQ(dir.list("writable"), std::set<std::string>{"save.json"});
}

TEST_F(FileUtilsTest, AtomicWriteTargetsAndRefusals) {
    // Relative to the writable path, parent directories made; absolute as is.
    EXPECT_TRUE(fu->writeFileAtomic("photos/p-1.png", "png"));
    EXPECT_EQ(slurp(dir / "writable/photos/p-1.png"), "png");
    EXPECT_TRUE(fu->writeFileAtomic(dir / "elsewhere/x.bin", std::string("a\0b", 3)));
    EXPECT_EQ(slurp(dir / "elsewhere/x.bin"), std::string("a\0b", 3));

    // A temp file left by an interrupted write does not block the next one.
    dir.write("writable/s.json.tmp", "half");
    EXPECT_TRUE(fu->writeFileAtomic("s.json", "whole"));
    EXPECT_EQ(slurp(dir / "writable/s.json"), "whole");
    // The leftover s.json.tmp is gone as well: a finished write leaves only its target.
    EXPECT_EQ(dir.list("writable"), (std::set<std::string>{"photos", "s.json"}));

    engine::testing::LogCapture logs;
    // An empty name, a zero byte inside and a trailing slash are turned down, with one "refused"
    // line each.
    for (const std::string& bad : {std::string(), std::string("a\0b.json", 8), std::string("photos/")}) {
        EXPECT_FALSE(fu->writeFileAtomic(bad, "x"));
    }
    EXPECT_EQ(logs.count("refused"), 3u);
    // A directory in the way: the rename fails and nothing is left behind.
    EXPECT_FALSE(fu->writeFileAtomic("photos", "x"));
    EXPECT_TRUE(isDir(dir / "writable/photos"));
    EXPECT_EQ(dir.list("writable"), (std::set<std::string>{"photos", "s.json"}));
}

TEST_F(FileUtilsTest, RemoveFileAndMakeDirs) {
    EXPECT_TRUE(fu->makeDirs("a/b/c"));
    EXPECT_TRUE(isDir(dir / "writable/a/b/c"));
    EXPECT_TRUE(fu->makeDirs(dir / "abs/x"));
    EXPECT_TRUE(isDir(dir / "abs/x"));
    dir.write("abs/x/f", "1");
    EXPECT_FALSE(fu->makeDirs(dir / "abs/x/f/g"));  // a file in the way

    ASSERT_TRUE(fu->writeFileAtomic("r.txt", "1"));
    EXPECT_TRUE(fu->removeFile("r.txt"));
    // Removing a file that is already gone reports false, so true means that something was
    // deleted.
    EXPECT_FALSE(fu->removeFile("r.txt"));
    EXPECT_TRUE(fu->removeFile(dir / "abs/x/f"));
    EXPECT_FALSE(fu->removeFile(""));
}

TEST(FileUtilsLifetime, DestroyMayRepeatAndUseAfterIsRecreated) {
    FileUtils::getInstance()->setResourceRoot("/tmp");
    FileUtils::destroyInstance();
    FileUtils::destroyInstance();
    // Opened after both destroy calls, so the "recreated" line has to come from the getInstance()
    // below.
    engine::testing::LogCapture logs;
    FileUtils* fu = FileUtils::getInstance();
    ASSERT_NE(fu, nullptr);
    EXPECT_TRUE(logs.contains("recreated"));
    // The new instance starts bare: the /tmp root set before the destruction is not carried over.
    EXPECT_EQ(fu->resourceRoot(), "");
    EXPECT_TRUE(fu->searchPaths().empty());
    FileUtils::destroyInstance();
}
