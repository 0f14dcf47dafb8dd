// The player's paths played by the runner: every NAME.expect in scripts/paths/ names a script
// and what its run must show. One test per file. Lines (# comments):
//   script FILE                       the script, relative to the expect file; a later script
//                                     line starts another run on the same writable folder (the
//                                     game relaunched), and the lines after it are about that run
//   args ARGS...                      more runner arguments; @/FILE is FILE beside the expect files
//   exit N                            the runner's exit code (0)
//   pixel SHOT X Y RRGGBB [TOL]       SHOT.png at the design point X Y (y up, as in scripts)
//                                     within TOL (12) on each channel
//   not-pixel SHOT X Y RRGGBB [TOL]   the opposite
//   size SHOT W H                     the screenshot's size in pixels
//                                     (a SHOT of writable/NAME is NAME.png in the writable folder)
//   writable|no-writable FILE TEXT    the file in the writable folder holds (does not hold) TEXT
//   log|audio|host|screens TEXT       a line of log.txt, audio.txt, host.txt or screens.txt holds TEXT
//   no-log|no-audio|no-host TEXT      no line holds TEXT
//   order log|audio|host A | B | ...  lines holding A, B, ... in this order
//   needs-host                        the run's other checks need the stand-in host's answers
//                                     (a video, ads): without the host only the exit code and
//                                     the assertion lines are checked
//   no-order log|audio|host A | B ... no such lines in this order; with script `log` markers
//                                     A | B | C: nothing holding B after the first A and before
//                                     the last C (so give each marker a text of its own)
// host lines are checked only when the run had the stand-in host (a build with the JVM).
// Every run must also be free of assertion lines and of singletons used after their teardown.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::istringstream in(ReadAll(p));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::vector<std::string> Expectations() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(PATHS_DIR))
        if (e.path().extension() == ".expect") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PathScript : public ::testing::TestWithParam<std::string> {
protected:
    fs::path out;  // the current run's records and screenshots
    fs::path writable;
    fs::path Shot(const std::string& shot) const {
        return shot.rfind("writable/", 0) == 0 ? writable / (shot.substr(9) + ".png") : out / (shot + ".png");
    }
    bool hasHost = false;

    fs::path Record(const std::string& kind) {
        if (kind == "log") return out / "log.txt";
        if (kind == "audio") return out / "audio.txt";
        if (kind == "host") return out / "host.txt";
        if (kind == "screens") return out / "screens.txt";
        ADD_FAILURE() << "unknown record " << kind;
        return out / "none";
    }
    static bool AnyHolds(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    void CheckRun(const std::string& script, const std::string& args, int exitCode,
                  const std::vector<std::vector<std::string>>& checks, const fs::path& writable);
    void Pixel(const std::string& shot, float x, float y, const std::string& hex, int tol, bool want) {
        engine::Image image;
        const fs::path file = Shot(shot);
        ASSERT_TRUE(image.initWithFile(file.string())) << file;
        const int px = static_cast<int>(x * image.width() / 640.0f);
        const int py = image.height() - 1 - static_cast<int>(y * image.height() / 960.0f);
        ASSERT_TRUE(px >= 0 && py >= 0 && px < image.width() && py < image.height()) << shot << " " << x << "," << y;
        const uint8_t* p = image.data().data() + (std::size_t(py) * image.width() + px) * 4;
        const unsigned rgb = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        const int want_rgb[3] = {int(rgb >> 16 & 255), int(rgb >> 8 & 255), int(rgb & 255)};
        bool close = true;
        for (int c = 0; c < 3; ++c) close = close && std::abs(int(p[c]) - want_rgb[c]) <= tol;
        char seen[8];
        std::snprintf(seen, sizeof seen, "%02x%02x%02x", p[0], p[1], p[2]);
        EXPECT_EQ(close, want) << shot << " at " << x << "," << y << ": " << seen << (want ? " is not " : " is ") << hex;
    }
};

TEST_P(PathScript, PlaysAsExpected) {
    const fs::path expect = fs::path(PATHS_DIR) / (GetParam() + ".expect");
    struct Run {
        std::string script, args;
        int exitCode = 0;
        std::vector<std::vector<std::string>> checks;
    };
    std::vector<Run> runs(1);
    for (const std::string& line : Lines(expect)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "script") {
            if (!runs.back().script.empty()) runs.emplace_back();
            words >> runs.back().script;
        } else if (first == "args") {
            // "@/" names a file beside the expect files.
            for (std::string a; words >> a;)
                runs.back().args += " " + (a.rfind("@/", 0) == 0 ? std::string(PATHS_DIR) + a.substr(1) : a);
        } else if (first == "exit") {
            words >> runs.back().exitCode;
        } else {
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            runs.back().checks.push_back({first, rest});
        }
    }
    ASSERT_FALSE(runs.front().script.empty()) << expect << ": no script line";
    const fs::path top = fs::temp_directory_path() / ("velmora-path-" + GetParam() + "-" + std::to_string(::getpid()));
    fs::remove_all(top);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        SCOPED_TRACE("run " + std::to_string(r + 1) + " " + runs[r].script);
        // A single run writes where it always has; later runs each get a folder of their own.
        out = r == 0 ? top : top / ("run" + std::to_string(r + 1));
        CheckRun(runs[r].script, runs[r].args, runs[r].exitCode, runs[r].checks, top / "writable");
    }
    if (!HasFailure()) {
        fs::remove_all(top);
        fs::remove(top.string() + ".err");
    }
}

void PathScript::CheckRun(const std::string& script, const std::string& args, int exitCode,
                          const std::vector<std::vector<std::string>>& checks, const fs::path& writableDir) {
    writable = writableDir;
    fs::create_directories(out);
    const std::string cmd = std::string(DESKTOP_BINARY) + " --assets " GAME_RESOURCES " --writable " +
                            writable.string() + " --out " + out.string() + " --script " +
                            (fs::path(PATHS_DIR) / script).string() + " " + args + " 2>>" + (out.string() + ".err");
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << cmd;
    EXPECT_EQ(WEXITSTATUS(rc), exitCode) << cmd;
    hasHost = fs::exists(out / "host.txt");
    const std::vector<std::string> log = Lines(out / "log.txt");
    EXPECT_FALSE(AnyHolds(log, "Assert failed")) << "assertion lines in " << (out / "log.txt");
    // A singleton brought back after its teardown means the teardown order is wrong.
    EXPECT_FALSE(AnyHolds(log, "used after destroyInstance")) << (out / "log.txt");
    const bool needsHost =
        std::any_of(checks.begin(), checks.end(), [](const std::vector<std::string>& c) { return c[0] == "needs-host"; });
    if (needsHost && !hasHost) return;

    for (const auto& c : checks) {
        const std::string& kind = c[0];
        const std::string& rest = c[1];
        if (kind == "needs-host") continue;
        SCOPED_TRACE(kind + " " + rest);
        std::istringstream words(rest);
        if (kind == "pixel" || kind == "not-pixel") {
            std::string shot, hex;
            float x = 0, y = 0;
            int tol = 12;
            words >> shot >> x >> y >> hex;
            words >> tol;
            Pixel(shot, x, y, hex, tol, kind == "pixel");
        } else if (kind == "size") {
            std::string shot;
            int w = 0, h = 0;
            words >> shot >> w >> h;
            engine::Image image;
            ASSERT_TRUE(image.initWithFile(Shot(shot).string())) << shot;
            EXPECT_EQ(image.width(), w);
            EXPECT_EQ(image.height(), h);
        } else if (kind == "writable" || kind == "no-writable") {
            std::string file, text;
            words >> file;
            std::getline(words, text);
            if (!text.empty() && text[0] == ' ') text.erase(0, 1);
            EXPECT_EQ(ReadAll(writable / file).find(text) != std::string::npos, kind == "writable")
                << (writable / file) << ": " << ReadAll(writable / file);
        } else if (kind == "order" || kind == "no-order") {
            std::string record;
            words >> record;
            if (record == "host" && !hasHost) continue;
            std::string all;
            std::getline(words, all);
            std::vector<std::string> parts;
            std::istringstream split(all);
            for (std::string p; std::getline(split, p, '|');) {
                const auto b = p.find_first_not_of(' '), e = p.find_last_not_of(' ');
                if (b != std::string::npos) parts.push_back(p.substr(b, e - b + 1));
            }
            std::size_t at = 0;
            const std::vector<std::string> lines = Lines(Record(record));
            for (const std::string& l : lines)
                if (at < parts.size() && l.find(parts[at]) != std::string::npos) ++at;
            if (kind == "order")
                EXPECT_EQ(at, parts.size()) << "missing from the order: " << (at < parts.size() ? parts[at] : "");
            else
                EXPECT_LT(at, parts.size()) << "found in this order in " << Record(record);
        } else {
            const bool negative = kind.rfind("no-", 0) == 0;
            const std::string record = negative ? kind.substr(3) : kind;
            if (record == "host" && !hasHost) continue;
            EXPECT_EQ(AnyHolds(Lines(Record(record)), rest), !negative) << Record(record);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PathScript, ::testing::ValuesIn(Expectations()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
