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
                 {"screenshot ../x\n", 1}, {"back 1\n", 1}, {"tap 1 2\nwait frames -1\n", 2},
                 {"random 0\n", 1}, {"random\n", 1}, {"random 5 6\n", 1}};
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

// A burst's input, every touch, key and tilt as the scene sees it, by frame.
std::vector<std::string> RecordBurst(uint64_t seed, int frames, uint64_t* framesRun) {
    engine::testing::Harness h;
    Scene* scene = h.runScene(Scene::create());
    std::vector<std::string> seen;
    auto at = [] { return "@" + std::to_string(Director::getInstance()->frameCount()); };
    auto* touches = TouchListener::create();
    touches->onBegan = [&](Touch* t, Event*) {
        seen.push_back("down" + std::to_string(t->id()) + at());
        return true;
    };
    touches->onMoved = [&](Touch* t, Event*) { seen.push_back("move" + std::to_string(t->id()) + at()); };
    touches->onEnded = [&](Touch* t, Event*) { seen.push_back("up" + std::to_string(t->id()) + at()); };
    touches->onCancelled = [&](Touch* t, Event*) { seen.push_back("cancel" + std::to_string(t->id()) + at()); };
    Director::getInstance()->events()->addWithSceneGraphPriority(touches, scene);
    desktop::ScriptRunner r;
    desktop::ScriptRunner::Hooks hooks;
    hooks.host = [&](const std::string& e) { seen.push_back("host " + e + at()); };
    hooks.background = [&] { seen.push_back("background" + at()); };
    hooks.foreground = [&] { seen.push_back("foreground" + at()); };
    hooks.screenshot = [&](const std::string& n) {
        seen.push_back("screenshot " + n + at());
        return true;
    };
    r.setHooks(hooks);
    r.setSeed(seed);
    EXPECT_TRUE(r.load("random " + std::to_string(frames) + "\nscreenshot after\n", nullptr, nullptr));
    const uint64_t start = h.frame();
    while (r.beforeFrame()) h.step();
    *framesRun = h.frame() - start;
    return seen;
}

TEST(Script, RandomBurstsAreSeededAndLastTheirFrames) {
    uint64_t run1 = 0, run2 = 0, run3 = 0;
    const std::vector<std::string> a = RecordBurst(7, 600, &run1);
    const std::vector<std::string> b = RecordBurst(7, 600, &run2);
    const std::vector<std::string> c = RecordBurst(8, 600, &run3);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The command after the burst runs once its frames are over.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.back().rfind("screenshot after@", 0), 0u) << a.back();
    EXPECT_GE(run1, 600u);
    EXPECT_LE(run1, 602u);
    // Every kind of input shows up in a burst of this length, and every touch that began ends.
    int downs = 0, ends = 0, backgrounds = 0, foregrounds = 0;
    for (const std::string& e : a) {
        downs += e.rfind("down", 0) == 0;
        ends += e.rfind("up", 0) == 0 || e.rfind("cancel", 0) == 0;
        backgrounds += e.rfind("background", 0) == 0;
        foregrounds += e.rfind("foreground", 0) == 0;
    }
    EXPECT_GT(downs, 10);
    EXPECT_EQ(downs, ends);
    EXPECT_EQ(backgrounds, foregrounds);
}
