#include "desktop/ScriptRunner.h"

#include <cmath>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/input/Events.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"

namespace desktop {
namespace {

bool parseFloat(const std::string& s, float* out) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool parseInt(const std::string& s, int* out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || v < -1000000000L || v > 1000000000L) return false;
    *out = static_cast<int>(v);
    return true;
}

engine::Vec2 toPixel(float x, float y) {
    engine::View* v = engine::Director::getInstance()->view();
    return v ? v->designToPixel(x, y) : engine::Vec2(x, y);
}

void touch(const std::string& op, int id, float x, float y) {
    engine::Vec2 p = toPixel(x, y);
    engine::InputQueue* in = engine::Director::getInstance()->input();
    if (op == "down") in->touchesBegan(1, &id, &p.x, &p.y);
    if (op == "move") in->touchesMoved(1, &id, &p.x, &p.y);
    if (op == "up") in->touchesEnded(1, &id, &p.x, &p.y);
    if (op == "cancel") in->touchesCancelled(1, &id, &p.x, &p.y);
}

}  // namespace

bool ScriptRunner::load(const std::string& text, int* errorLine, std::string* error) {
    commands_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (errorLine) *errorLine = number;
        if (error) *error = why;
        commands_.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        Command c;
        c.line = number;
        words >> c.op;
        if (c.op == "log") {
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            c.args.push_back(rest);
            commands_.push_back(c);
            continue;
        }
        for (std::string w; words >> w;) c.args.push_back(w);
        const auto n = c.args.size();
        float f;
        int i;
        if (c.op == "down" || c.op == "move" || c.op == "up" || c.op == "cancel") {
            if (n != 3 || !parseInt(c.args[0], &i) || !parseFloat(c.args[1], &f) || !parseFloat(c.args[2], &f))
                return fail(c.op + " takes ID X Y");
        } else if (c.op == "tap") {
            if (n != 2 || !parseFloat(c.args[0], &f) || !parseFloat(c.args[1], &f)) return fail("tap takes X Y");
        } else if (c.op == "accel") {
            if (n != 3 || !parseFloat(c.args[0], &f) || !parseFloat(c.args[1], &f) || !parseFloat(c.args[2], &f))
                return fail("accel takes X Y Z");
        } else if (c.op == "wait") {
            if (n == 1 && parseFloat(c.args[0], &f) && f >= 0) {
                // Counted in frames, which an int holds.
                if (double(f) * 60.0 > 1e9) return fail("wait S is at most 16666666 s");
            } else if (n == 2 && c.args[0] == "frames" && parseInt(c.args[1], &i) && i >= 0) {
            } else {
                return fail("wait takes S or frames N");
            }
        } else if (c.op == "screenshot" || c.op == "host") {
            if (n != 1) return fail(c.op + " takes one word");
            // Screenshot names become file names: keep them plain.
            if (c.op == "screenshot" &&
                c.args[0].find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
                    std::string::npos)
                return fail("screenshot names are letters, digits, '-' and '_'");
        } else if (c.op == "back" || c.op == "background" || c.op == "foreground" || c.op == "quit") {
            if (n != 0) return fail(c.op + " takes no arguments");
        } else {
            return fail("unknown command '" + c.op + "'");
        }
        commands_.push_back(c);
    }
    return true;
}

bool ScriptRunner::beforeFrame() {
    if (quit_) return false;
    if (pendingUp_) {
        pendingUp_ = false;
        touch("up", 0, upX_, upY_);
        return true;  // the up goes with this frame; later commands wait for the next
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    while (next_ < commands_.size()) {
        const Command& c = commands_[next_++];
        execute(c);
        if (quit_) return false;
        if (pendingUp_ || waitFrames_ > 0) {
            if (waitFrames_ > 0) --waitFrames_;
            return true;
        }
    }
    return next_ < commands_.size() || waitFrames_ > 0 || pendingUp_;
}

void ScriptRunner::execute(const Command& c) {
    using engine::Director;
    const auto& a = c.args;
    if (c.op == "down" || c.op == "move" || c.op == "up" || c.op == "cancel") {
        touch(c.op, std::stoi(a[0]), std::stof(a[1]), std::stof(a[2]));
    } else if (c.op == "tap") {
        touch("down", 0, std::stof(a[0]), std::stof(a[1]));
        pendingUp_ = true;
        upX_ = std::stof(a[0]);
        upY_ = std::stof(a[1]);
    } else if (c.op == "back") {
        Director::getInstance()->input()->key(engine::KeyCode::Back, true);
        Director::getInstance()->input()->key(engine::KeyCode::Back, false);
    } else if (c.op == "accel") {
        Director::getInstance()->input()->acceleration(std::stod(a[0]), std::stod(a[1]), std::stod(a[2]),
                                               Director::getInstance()->time());
    } else if (c.op == "wait") {
        if (a[0] == "frames") {
            waitFrames_ = std::stoi(a[1]);
        } else {
            waitFrames_ = static_cast<int>(std::lround(std::stod(a[0]) * 60.0));
        }
    } else if (c.op == "screenshot") {
        if (!hooks_.screenshot || !hooks_.screenshot(a[0])) engine::logError("script line %d: screenshot %s not written", c.line, a[0].c_str());
    } else if (c.op == "host") {
        if (hooks_.host) hooks_.host(a[0]);
        else engine::log("script line %d: no host for '%s'", c.line, a[0].c_str());
    } else if (c.op == "background") {
        if (hooks_.background) hooks_.background();
    } else if (c.op == "foreground") {
        if (hooks_.foreground) hooks_.foreground();
    } else if (c.op == "log") {
        engine::log("%s", a.empty() ? "" : a[0].c_str());
    } else if (c.op == "quit") {
        quit_ = true;
    }
}

}  // namespace desktop
