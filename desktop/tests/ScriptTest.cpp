/*
 * Runs small command scripts through desktop::ScriptRunner and checks which input reaches a scene
 * and on which frame. The timing tests load a script, then alternate beforeFrame() and h.step()
 * until beforeFrame() returns false. Meanwhile a touch listener and the runner's hooks append
 * strings tagged with the Director's frame count, and the resulting list is compared with the
 * expected one. Other tests only load text, to check how faults and includes are reported. One
 * launches the built desktop program and judges it by its exit code and the files it leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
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
                 {"random 0\n", 1}, {"random\n", 1}, {"random 5 6\n", 1}, {"drag 1 2\n", 1},
                 {"drag 1 2 3\n", 1}, {"tap 1 2\nglide 0 5 5\n", 2}, {"down 2 1 1\nglide 2 5\n", 2},
                 {"wait 1\ninclude\n", 2}, {"include /nonexistent/velmora.script\n", 1}};
    for (const auto& c : cases) {
        // A new runner for each case, so nothing from the previous load can affect the result.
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
    // The command after quit must not run: the hook would add a second mark, and the comparison of
    // marks would fail.
    ASSERT_TRUE(r.load("tap 100 200\nwait frames 3\nhost video-complete\nquit\nhost never\n", nullptr, nullptr));
    // Taken after the scene is set up, so the expected frames are relative and frames already
    // stepped don't matter.
    uint64_t start = h.frame();
    while (r.beforeFrame()) h.step();
    // If start is 10, the touch begins on frame 11 and ends on 12; the three waited frames then
    // put the host command on 15.
    EXPECT_EQ(seen, (std::vector<std::string>{"began@" + std::to_string(start + 1) + " 100,200",
                                              "ended@" + std::to_string(start + 2)}));
    EXPECT_EQ(marks, std::vector<std::string>{"video-complete@" + std::to_string(start + 5)});
}

TEST(Script, DragAndGlideMoveInStepsOfThirtyPointsAFrameEach) {
    engine::testing::Harness h;
    Scene* scene = h.runScene(Scene::create());
    std::vector<std::string> seen;
    auto at = [&](const char* what, Touch* t) {
        // Positions are rounded with halves going away from zero, so the middle of the 45-point
        // leg, y = 122.5, is recorded as 123.
        seen.push_back(std::string(what) + std::to_string(t->id()) + " " + std::to_string(std::lround(t->location().x)) +
                       "," + std::to_string(std::lround(t->location().y)) + "@" +
                       std::to_string(Director::getInstance()->frameCount()));
    };
    auto* l = TouchListener::create();
    // at() returns nothing, so the comma operator supplies the true that onBegan has to return.
    l->onBegan = [&](Touch* t, Event*) { return at("began", t), true; };
    l->onMoved = [&](Touch* t, Event*) { at("moved", t); };
    l->onEnded = [&](Touch* t, Event*) { at("ended", t); };
    Director::getInstance()->events()->addWithSceneGraphPriority(l, scene);
    desktop::ScriptRunner r;
    // 60 points right is two steps; the way back up 45 points is two steps of 22.5.
    ASSERT_TRUE(r.load("drag 100 100 160 100 160 145\ndown 1 10 10\nglide 1 10 40\nup 1 10 40\nwait frames 1\n", nullptr, nullptr));
    const uint64_t s = h.frame();
    while (r.beforeFrame()) h.step();
    auto f = [&](int k) { return "@" + std::to_string(s + k); };
    // The drag uses touch 0 and spends one frame on the press, one on each of its four moves and
    // one on the release. The glide covers 30 points, a single step, and shares frame 7 with the
    // press before it.
    EXPECT_EQ(seen, (std::vector<std::string>{"began0 100,100" + f(1), "moved0 130,100" + f(2), "moved0 160,100" + f(3),
                                              "moved0 160,123" + f(4), "moved0 160,145" + f(5), "ended0 160,145" + f(6),
                                              "began1 10,10" + f(7), "moved1 10,40" + f(7), "ended1 10,40" + f(8)}));
}

TEST(Script, IncludesReadBesideTheirFileAndReportTheirFaults) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("velmora-include-test-" + std::to_string(::getpid()));
    // Each file below is written by a temporary stream that closes at the end of its statement, so
    // the contents are on disk before load() reads them.
    fs::create_directories(dir / "parts");
    // b.script is named without its folder, so it is found only if the path is taken from the
    // folder of a.script, not from the directory given to load().
    std::ofstream(dir / "parts" / "a.script") << "wait frames 2\ninclude b.script\n";
    std::ofstream(dir / "parts" / "b.script") << "log from b\ninclude empty.script\n";
    // Creates a file with no bytes; including it must count as success.
    std::ofstream(dir / "parts" / "empty.script");
    std::ofstream(dir / "parts" / "bad.script") << "wait 1\n\nfly away\n";
    // A file that includes itself would recurse without end, so this load can finish only through
    // the depth limit.
    std::ofstream(dir / "parts" / "loop.script") << "include loop.script\n";
    desktop::ScriptRunner r;
    int line = 0;
    std::string why;
    EXPECT_TRUE(r.load("include parts/a.script\nquit\n", &line, &why, dir.string())) << why;
    EXPECT_FALSE(r.load("wait 1\ninclude parts/bad.script\n", &line, &why, dir.string()));
    EXPECT_EQ(line, 2);
    EXPECT_NE(why.find("bad.script line 3: unknown command 'fly'"), std::string::npos) << why;
    // The same runner loaded a good script just before, so a failed load must leave neither the
    // old commands nor the part read before the fault.
    EXPECT_TRUE(r.empty());
    EXPECT_FALSE(r.load("include parts/loop.script\n", &line, &why, dir.string()));
    EXPECT_NE(why.find("deeper than 8"), std::string::npos) << why;
    fs::remove_all(dir);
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
    // std::system gives a wait status, not an exit code; 0 means the program exited normally with
    // code 0.
    EXPECT_EQ(std::system((base + " --script " + (dir / "ok.txt").string() + " 2>/dev/null").c_str()), 0);
    std::ifstream log(dir / "out" / "log.txt");
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The bracket ties the match to the end of the prefix in front of the logged text.
    EXPECT_NE(all.find("] hello from the script"), std::string::npos);
    int rc = std::system((base + " --script " + (dir / "bad.txt").string() + " 2>/dev/null").c_str());
    // A script that can't be loaded ends the program with exit code 2, which has to be unpacked
    // from the wait status.
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    // A screenshot on a frame --draw-every left undrawn saves the last drawn one.
    std::ofstream(dir / "shot.txt") << "wait frames 10\nscreenshot undrawn\nquit\n";
    // Ten frames in lies between two drawn frames when draws are seven apart.
    EXPECT_EQ(std::system((base + " --draw-every 7 --script " + (dir / "shot.txt").string() + " 2>/dev/null").c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "out" / "undrawn.png"));
    fs::remove_all(dir);
}

// A burst's input, every touch, key and tilt as the scene sees it, by frame.
std::vector<std::string> RecordBurst(uint64_t seed, int frames, uint64_t* framesRun) {
    // The recorded strings hold absolute frame counts, so two bursts can match only if each new
    // harness starts counting from the same number.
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
    // The screenshot is just a marker: its hook adds an entry that shows when the runner moved on
    // from the burst.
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
    // Equality covers order and frame numbers as well as the kinds of input, so a burst can be
    // replayed from its seed.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The command after the burst runs once its frames are over.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.back().rfind("screenshot after@", 0), 0u) << a.back();
    EXPECT_GE(run1, 600u);
    // Two frames of slack are allowed beyond the 600 of the burst.
    EXPECT_LE(run1, 602u);
    // Every kind of input shows up in a burst of this length, and every touch that began ends.
    int downs = 0, ends = 0, backgrounds = 0, foregrounds = 0;
    // Each test is for a prefix, and its true or false is added as 1 or 0. A cancelled touch
    // counts as ended, just like a lifted one.
    for (const std::string& e : a) {
        downs += e.rfind("down", 0) == 0;
        ends += e.rfind("up", 0) == 0 || e.rfind("cancel", 0) == 0;
        backgrounds += e.rfind("background", 0) == 0;
        foregrounds += e.rfind("foreground", 0) == 0;
    }
    EXPECT_GT(downs, 10);
    EXPECT_EQ(downs, ends);
    // Every move to the background needs a return, or the burst would leave the commands after it
    // running in the background.
    EXPECT_EQ(backgrounds, foregrounds);
}
