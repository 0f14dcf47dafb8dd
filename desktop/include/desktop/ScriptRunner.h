#pragma once
#include <functional>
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
    bool load(const std::string& text, int* errorLine, std::string* error);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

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
    void execute(const Command& c);

    std::vector<Command> commands_;
    std::size_t next_ = 0;
    int waitFrames_ = 0;
    bool pendingUp_ = false;
    float upX_ = 0, upY_ = 0;
    bool quit_ = false;
    Hooks hooks_;
};

}  // namespace desktop
