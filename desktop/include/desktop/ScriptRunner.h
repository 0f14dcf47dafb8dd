#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace desktop {

// Replays an input script, one command per line, against the running engine.
// Coordinates are design points.
class ScriptRunner {
public:
    struct Hooks {
        std::function<bool(const std::string& name)> screenshot;  // NAME.png in the out folder
        std::function<void(const std::string& event)> host;
        std::function<void()> background;
        std::function<void()> foreground;
    };

    // Parses the whole script; on a bad line returns false with its number and reason.
    // "include FILE" names a file relative to `dir`, and its own includes relative to it;
    // a fault inside an included file is reported at the include line, its reason naming
    // the file and its line.
    bool load(const std::string& text, int* errorLine, std::string* error, const std::string& dir = ".");
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // Seeds the input that "random N" makes up; the same seed and script give the same run.
    void setSeed(uint64_t seed) { random_.seed(seed); }
    // Host events a random burst may send (none: the burst sends none).
    void setRandomHostEvents(std::vector<std::string> events) { hostEvents_ = std::move(events); }

    // Runs the commands due before the next frame. False once the script is over
    // (its end or "quit").
    bool beforeFrame();
    bool quitRequested() const { return quit_; }
    bool empty() const { return commands_.empty(); }

private:
    struct Command {
        std::string op;
        std::vector<std::string> args;
        int line = 0;
    };
    // Where each touch ID was last put down or moved to, for "glide".
    using TouchPoints = std::map<int, std::pair<float, float>>;
    bool parse(const std::string& text, const std::string& dir, int depth, TouchPoints& touches, int* errorLine,
               std::string* error);
    void execute(const Command& c);
    // "random N": N frames of made-up input, put in the script's place as plain commands.
    std::vector<Command> randomBurst(int frames, int line);

    std::vector<Command> commands_;
    std::size_t next_ = 0;
    int waitFrames_ = 0;
    bool pendingUp_ = false;
    float upX_ = 0, upY_ = 0;
    bool quit_ = false;
    Hooks hooks_;
    std::mt19937_64 random_{1};
    std::vector<std::string> hostEvents_{"video-complete"};
};

}  // namespace desktop
