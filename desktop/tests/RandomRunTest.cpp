// The random run in short: the launch and one round of the paths with random bursts, under
// the build's sanitizers when it has them. scripts/random-run makes the long one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RandomRun, OneRoundRunsWithoutAFaultOverManyScreens) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-random-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "run.script") << "wait 4.5\ninclude " RANDOM_ROUND "\nquit\n";
    const std::string cmd = std::string(DESKTOP_BINARY) + " --no-jvm --assets " GAME_RESOURCES " --writable " +
                            (dir / "w").string() + " --out " + (dir / "out").string() + " --script " +
                            (dir / "run.script").string() + " --frames 7000 --draw-every 3 --seed 5 2>" +
                            (dir / "stderr.txt").string();
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    const std::string log = ReadAll(dir / "out" / "log.txt");
    EXPECT_NE(log.find("desktop: 7000 frame(s) run"), std::string::npos);
    EXPECT_EQ(log.find("Assert failed"), std::string::npos);
    const std::string err = ReadAll(dir / "stderr.txt");
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos);
    EXPECT_EQ(err.find("runtime error:"), std::string::npos);
    std::set<std::string> screens;
    std::istringstream list(ReadAll(dir / "out" / "screens.txt"));
    for (std::string line; std::getline(list, line);) screens.insert(line.substr(0, line.find(' ')));
    // Where the bursts lead depends on the seed and on the screens' layouts: the test asks
    // for the home page and a spread of screens, the screens themselves are in screens.txt.
    EXPECT_EQ(screens.count("home"), 1u);
    EXPECT_GE(screens.size(), 7u) << ReadAll(dir / "out" / "screens.txt");
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
