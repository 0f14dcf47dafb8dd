#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Application;
}

namespace desktop {

struct Options {
    std::string assets = "Resources";
    std::string writable = "run/writable";
    std::string out = "run/out";
    std::string script;
    int frameW = 640, frameH = 960;
    long frames = -1;  // -1: the script's end, else unlimited
    uint64_t seed = 1;
    bool realtime = false;
    int drawEvery = 1;  // draw one frame in N; the others run their logic only
    bool jvm = true;
    bool jniCheck = false;
    std::string hostJar;
    std::string hostConfig;
};

enum class Arguments { Run, Help, Bad };

// Reads the command line. Bad: error names the argument and its value.
Arguments parseArguments(int argc, const char* const* argv, Options& options, std::string& error);
// The --help text: every option with its default.
std::string usage();
// What the options name on disk, checked before anything starts: false with the
// argument and value in error.
bool checkOptions(const Options& options, std::string& error);

// Names the screen the game shows, asked once a frame; every name seen goes to
// OUT/screens.txt (first frame, frames shown) and to the log's last lines.
void setScreenNamer(std::function<std::string()> namer);

// Runs the application from launch to the end of the script (or the frame limit).
// Exit code: 0, 1 when launching failed, 2 for a bad option or script line.
int run(const Options& options, engine::Application* (*factory)());

}  // namespace desktop
