#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/ScriptRunner.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

using namespace engine;

TEST(Script, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {{"tap 1\n", 1}, {"# c\n\nwait soon\n", 3}, {"down a 1 2\n", 1}, {"fly 1 2\n", 1},
                 {"screenshot ../x\n", 1}, {"back 1\n", 1}, {"tap 1 2\nwait frames -1\n", 2}};
    for (const auto& c : cases) {
        desktop::ScriptRunner r;
        int line = 0;
        std::string why;
        EXPECT_FALSE(r.load(c.text, &line, &why)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_FALSE(why.empty());
    }
}

TEST(Script, TapIsDownNowUpNextFrameAndWaitsCountFrames) {
    engine::testing::Harness h;
    Scene* scene = h.runScene(Scene::create());
    std::vector<std::string> seen;
    auto* l = TouchListener::create();
    l->onBegan = [&](Touch* t, Event*) {
        seen.push_back("began@" + std::to_string(Director::getInstance()->frameCount()) + " " +
                       std::to_string(static_cast<int>(t->location().x)) + "," +
                       std::to_string(static_cast<int>(t->location().y)));
        return true;
    };
    l->onEnded = [&](Touch*, Event*) { seen.push_back("ended@" + std::to_string(Director::getInstance()->frameCount())); };
    Director::getInstance()->events()->addWithSceneGraphPriority(l, scene);
    desktop::ScriptRunner r;
    std::vector<std::string> marks;
    desktop::ScriptRunner::Hooks hooks;
    hooks.host = [&](const std::string& e) { marks.push_back(e + "@" + std::to_string(Director::getInstance()->frameCount())); };
    r.setHooks(hooks);
    ASSERT_TRUE(r.load("tap 100 200\nwait frames 3\nhost video-complete\nquit\nhost never\n", nullptr, nullptr));
    uint64_t start = h.frame();
    while (r.beforeFrame()) h.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"began@" + std::to_string(start + 1) + " 100,200",
                                              "ended@" + std::to_string(start + 2)}));
    EXPECT_EQ(marks, std::vector<std::string>{"video-complete@" + std::to_string(start + 5)});
}

TEST(Desktop, RunsAScriptToItsEndAndRefusesABadLine) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("velmora-desktop-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream(dir / "ok.txt") << "wait 0.5\nlog hello from the script\nback\nquit\n";
        std::ofstream(dir / "bad.txt") << "wait 1\njump\n";
    }
    std::string base = std::string(DESKTOP_BINARY) + " --assets " + dir.string() + " --writable " +
                       (dir / "w").string() + " --out " + (dir / "out").string();
    EXPECT_EQ(std::system((base + " --script " + (dir / "ok.txt").string() + " 2>/dev/null").c_str()), 0);
    std::ifstream log(dir / "out" / "log.txt");
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("] hello from the script"), std::string::npos);
    int rc = std::system((base + " --script " + (dir / "bad.txt").string() + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    fs::remove_all(dir);
}
