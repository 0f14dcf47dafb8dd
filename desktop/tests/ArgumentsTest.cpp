// The runner refuses bad arguments before anything starts: one line naming the
// argument and its value, exit 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/Glue.h"

namespace {

namespace fs = std::filesystem;

// code is the exit status, or -1 if the process did not exit normally, for instance when a signal
// ended it.
struct Outcome {
    int code;
    std::string err;
};

// Runs the real binary through the shell, dropping stdout and catching stderr in a file. dir must
// already exist, and args are split by the shell, so paths in them must not contain spaces.
Outcome runDesktop(const fs::path& dir, const std::string& args) {
    const fs::path err = dir / "stderr.txt";
    int rc = std::system((std::string(DESKTOP_BINARY) + " " + args + " >/dev/null 2>" + err.string()).c_str());
    std::ifstream in(err);
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

// Gives each test a scratch folder holding an empty assets folder and a few small files. The
// process id in its name keeps test processes running at the same time out of each other's files.
class Arguments : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmora-arguments-" + std::to_string(::getpid()));
        fs::create_directories(dir / "assets");
        std::ofstream(dir / "file.txt") << "not a folder\n";
        // 1e30 is a valid finite float, so the line gets past number parsing and is refused for
        // the length of the wait.
        std::ofstream(dir / "long.txt") << "wait 1e30\n";
        // The shortest script that ends the run by itself.
        std::ofstream(dir / "ok.txt") << "quit\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    // Every run points its folders into the test's own folder unless the case says otherwise.
    std::string base() const {
        return "--assets " + (dir / "assets").string() + " --writable " + (dir / "w").string() + " --out " +
               (dir / "out").string();
    }
    fs::path dir;
};

// Each case is added after the base options, so a folder option can appear twice and the message
// must name the later value. Among the numbers, 99999999999 does not fit in 32 bits and
// 99999999999999999999 does not fit in 64, so wrapped or clamped values would show up here.
TEST_F(Arguments, EachBadArgumentExitsTwoNamingItAndItsValue) {
    const std::string d = dir.string();
    struct Case {
        std::string args;
        // Looked for anywhere in stderr, so a row may give only the beginning of the message.
        std::string line;
    } cases[] = {
        {"--frame 0x0", "velmora-desktop: --frame 0x0: expected WxH, each side 1 to 8192 pixels"},
        {"--frame 100000x100000", "velmora-desktop: --frame 100000x100000: expected WxH, each side 1 to 8192 pixels"},
        {"--frame 99999999999x2", "velmora-desktop: --frame 99999999999x2: expected WxH, each side 1 to 8192 pixels"},
        {"--frame 640x", "velmora-desktop: --frame 640x: expected WxH"},
        {"--draw-every 0", "velmora-desktop: --draw-every 0: expected a whole number 1 to 1000000"},
        {"--frame -640x960", "velmora-desktop: --frame -640x960: expected WxH"},
        {"--frame 640x960junk", "velmora-desktop: --frame 640x960junk: expected WxH"},
        {"--frames 12k", "velmora-desktop: --frames 12k: expected a whole number of frames, 0 or more"},
        {"--frames -1", "velmora-desktop: --frames -1: expected a whole number of frames, 0 or more"},
        {"--frames 99999999999999999999", "velmora-desktop: --frames 99999999999999999999: expected a whole number"},
        {"--seed -3", "velmora-desktop: --seed -3: expected a whole number 0 to 18446744073709551615"},
        {"--frame", "velmora-desktop: --frame needs a value"},
        {"--fast", "velmora-desktop: unknown argument --fast"},
        {"--assets " + d + "/missing", "velmora-desktop: --assets " + d + "/missing: no such folder"},
        {"--assets " + d + "/file.txt", "velmora-desktop: --assets " + d + "/file.txt: not a folder"},
        {"--out " + d + "/file.txt", "velmora-desktop: --out " + d + "/file.txt: not a folder"},
        {"--writable " + d + "/file.txt", "velmora-desktop: --writable " + d + "/file.txt: not a folder"},
        {"--script " + d + "/missing.txt", "velmora-desktop: --script " + d + "/missing.txt: no such file"},
        {"--script " + d, "velmora-desktop: --script " + d + ": a folder, not a file"},
        {"--host-jar " + d + "/host.jar", "velmora-desktop: --host-jar " + d + "/host.jar: no such file"},
        {"--host-config " + d + "/assets", "velmora-desktop: --host-config " + d + "/assets: a folder, not a file"},
        // A script line that cannot be run is refused with its line, before the first frame.
        {"--script " + d + "/long.txt", "desktop: " + d + "/long.txt line 1: wait S is at most 16666666 s"},
    };
    for (const Case& c : cases) {
        // Names the failing case, since all rows share the same checks.
        SCOPED_TRACE(c.args);
        Outcome r = runDesktop(dir, base() + " " + c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("frame(s) run"), std::string::npos);  // no frame ran
    }
    // The same folders with a good script run to its end.
    Outcome ok = runDesktop(dir, base() + " --no-jvm --frame 64x96 --script " + d + "/ok.txt");
    // The counterpart to the cases above: it shows that the base folders are accepted, so the
    // refusals come from the added argument. It also shows that "frame(s) run" is printed by a
    // real run, without which the check for its absence would prove nothing.
    EXPECT_EQ(ok.code, 0);
    EXPECT_NE(ok.err.find("frame(s) run"), std::string::npos);
}

// The process is checked for its exit code only, because its stdout is discarded; the text comes
// from calling usage() directly.
TEST_F(Arguments, HelpListsEveryOption) {
    Outcome r = runDesktop(dir, "--help");
    EXPECT_EQ(r.code, 0);
    const std::string text = desktop::usage();
    // The space after "--frame " matters: without it the entry would also be found inside
    // "--frames".
    for (const char* opt : {"--assets", "--writable", "--out", "--frame ", "--script", "--frames", "--seed",
                            "--realtime", "--draw-every", "--jvm", "--no-jvm", "--host-jar", "--host-config", "--jni-check", "--help"})
        EXPECT_NE(text.find(opt), std::string::npos) << opt;
}

}  // namespace
