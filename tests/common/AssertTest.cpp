/*
 * Checks that kv::SourcePath keeps a path from Classes on and drops the extension, and that a
 * failed KV_ASSERT logs two lines and lets the code run on.
 */
#include <gtest/gtest.h>

#include "KVAssert.h"
#include "engine/testing/LogCapture.h"

TEST(GameAssert, NamesTheSourcePathFromClassesWithoutExtension) {
    struct Case {
        const char* file;
        const char* path;
    } cases[] = {{"/work/x/Classes/GlobalSchedule.cpp", "Classes/GlobalSchedule"},
                 {"Classes/KVScene/KVSceneManager.cpp", "Classes/KVScene/KVSceneManager"},
                 {"/a/b.c/Classes/FSM/Fsm.h", "Classes/FSM/Fsm"},
                 {"elsewhere/file", "elsewhere/file"}};
    for (const auto& c : cases) EXPECT_EQ(kv::SourcePath(c.file), c.path) << c.file;

    engine::testing::LogCapture logs;
    KV_ASSERT(1 + 1 == 3, "next_scene_ is NULL !");
    KV_ASSERT(true, "never");
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Assert failed: next_scene_ is NULL !");
    // With position 0, rfind matches only at the start, so this rules out that one prefix and
    // nothing later in the line.
    EXPECT_EQ(lines[1].rfind("tests/common/AssertTest function:TestBody line:", 0), std::string::npos);
    EXPECT_NE(lines[1].find(" function:TestBody line:"), std::string::npos);
}
