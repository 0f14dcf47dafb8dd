/*
 * Turns a text script into a flat list of commands and replays them against the engine frame by
 * frame. load() parses and checks the whole text first, expanding includes, drags and glides into
 * plain commands, and execute() later converts the stored words without checking them again.
 * beforeFrame() is meant to run once ahead of each frame: it executes commands from next_ onward
 * until one of them uses up the frame, as a wait or a tap does. waitFrames_, pendingUp_ and quit_
 * carry that state from one frame to the next. A "random" command is expanded only when it is
 * reached, by inserting generated commands at next_.
 */
#include "desktop/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/input/Events.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"

namespace desktop {
namespace {

// The whole word must be a number: "12k" stops at the k and an empty string converts nothing, so
// both fail. Overflow gives infinity, which is refused along with typed "inf" and "nan". On
// failure *out is left as it was.
bool parseFloat(const std::string& s, float* out) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Decimal only. The limit of one billion either way keeps the cast to int in range, and it also
// catches overflow, since strtol then returns the largest or smallest long.
bool parseInt(const std::string& s, int* out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || v < -1000000000L || v > 1000000000L) return false;
    *out = static_cast<int>(v);
    return true;
}

// Scripts are written in design coordinates while the input queue is given pixels. With no view
// the point passes through unchanged.
engine::Vec2 toPixel(float x, float y) {
    engine::View* v = engine::Director::getInstance()->view();
    return v ? v->designToPixel(x, y) : engine::Vec2(x, y);
}

// Sends one touch as arrays of length one, hence the addresses. Any op other than these four sends
// nothing.
void touch(const std::string& op, int id, float x, float y) {
    engine::Vec2 p = toPixel(x, y);
    engine::InputQueue* in = engine::Director::getInstance()->input();
    if (op == "down") in->touchesBegan(1, &id, &p.x, &p.y);
    if (op == "move") in->touchesMoved(1, &id, &p.x, &p.y);
    if (op == "up") in->touchesEnded(1, &id, &p.x, &p.y);
    if (op == "cancel") in->touchesCancelled(1, &id, &p.x, &p.y);
}

}  // namespace

// Replaces the script held so far. A failed parse may already have appended commands, so the list
// is emptied again and half a script is never left to replay. The touches map starts empty here
// and is shared with every included file.
bool ScriptRunner::load(const std::string& text, int* errorLine, std::string* error, const std::string& dir) {
    commands_.clear();
    next_ = 0;
    TouchPoints touches;
    if (parse(text, dir, 0, touches, errorLine, error)) return true;
    commands_.clear();
    return false;
}

// Appends to commands_ and calls itself for each include, with depth counting the nesting. touches
// holds the last scripted point of each touch id, which is where a glide starts.
bool ScriptRunner::parse(const std::string& text, const std::string& dir, int depth, TouchPoints& touches,
                         int* errorLine, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Captures number by reference, so it reports the line being read at the time. Returning false
    // lets callers write "return fail(...)". Either output pointer may be null.
    auto fail = [&](const std::string& why) {
        if (errorLine) *errorLine = number;
        if (error) *error = why;
        return false;
    };
    // For commands the script did not spell out. They carry the number of the line they came from,
    // so messages logged during replay still point into the script.
    auto add = [&](std::string op, std::vector<std::string> args) {
        commands_.push_back(Command{std::move(op), std::move(args), number});
    };
    // Commands store their arguments as words, so computed coordinates go back to text, rounded to
    // hundredths.
    auto num = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return std::string(buf);
    };
    // Moves touch ID from where it is to each point in steps of at most 30 points, a frame each.
    auto glideTo = [&](int id, const std::vector<float>& pts) {
        // at() throws for an unknown id, so the caller must have recorded a position first: drag
        // sets touches[0], glide checks the map.
        std::pair<float, float> at = touches.at(id);
        for (std::size_t k = 0; k + 1 < pts.size(); k += 2) {
            const float dx = pts[k] - at.first, dy = pts[k + 1] - at.second;
            // A distance of 100 gives ceil(3.33) = 4 steps of 25 points, so 4 frames. The minimum
            // of 1 makes a glide to the same point still send one move and take one frame, and
            // avoids dividing by zero below.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 30.0f)));
            for (int s = 1; s <= steps; ++s) {
                // Each position is worked out from the start of the segment, so rounding does not
                // add up from step to step.
                add("move", {std::to_string(id), num(at.first + dx * s / steps), num(at.second + dy * s / steps)});
                add("wait", {"frames", "1"});
            }
            at = {pts[k], pts[k + 1]};
        }
        touches[id] = at;
    };
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so reported numbers match the file.
        ++number;
        // getline leaves the carriage return of a CRLF line in place; it would otherwise end up in
        // a log text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        Command c;
        c.line = number;
        words >> c.op;
        if (c.op == "log") {
            // The log text is kept as one argument with its inner spacing; just the single space
            // after the command is dropped. A bare "log" stores an empty string.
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
            float x, y;
            if (n != 3 || !parseInt(c.args[0], &i) || !parseFloat(c.args[1], &x) || !parseFloat(c.args[2], &y))
                return fail(c.op + " takes ID X Y");
            // Remembered for a later glide of the same id.
            touches[i] = {x, y};
        } else if (c.op == "tap") {
            // Both values land in f because only their validity matters here; execute() converts
            // the words again.
            if (n != 2 || !parseFloat(c.args[0], &f) || !parseFloat(c.args[1], &f)) return fail("tap takes X Y");
        } else if (c.op == "drag" || c.op == "glide") {
            // drag X1 Y1 X2 Y2 ...: touch 0 down on the first point, glided over the others, up
            // on the last one a frame later. glide ID X Y ...: touch ID, held, glided on.
            const std::size_t skip = c.op == "glide" ? 1 : 0;
            std::vector<float> pts;
            // "drag 10 20 100 20" has n = 4, two pairs. "glide 1 100 20" has n = 3, and skipping
            // the id leaves one pair, which is enough because the start is already known.
            bool ok = n > skip && (n - skip) % 2 == 0 && (c.op == "glide" || n >= 4);
            if (ok && skip) ok = parseInt(c.args[0], &i);
            // push_back returns nothing, so the comma supplies the true that keeps the loop going.
            // The first bad word ends it.
            for (std::size_t k = skip; ok && k < n; ++k) ok = parseFloat(c.args[k], &f) && (pts.push_back(f), true);
            if (!ok) return fail(c.op == "drag" ? "drag takes X Y pairs, two or more" : "glide takes ID and X Y pairs");
            if (c.op == "glide") {
                if (!touches.count(i)) return fail("glide " + c.args[0] + " needs a down first");
                glideTo(i, pts);
            } else {
                // "drag 0 0 60 0" becomes down, a move to 30, a move to 60 and an up, each
                // followed by a one-frame wait: 4 frames in all. The last wait keeps the up out of
                // the next command's frame.
                add("down", {"0", num(pts[0]), num(pts[1])});
                add("wait", {"frames", "1"});
                touches[0] = {pts[0], pts[1]};
                glideTo(0, std::vector<float>(pts.begin() + 2, pts.end()));
                add("up", {"0", num(pts[n - 2]), num(pts[n - 1])});
                add("wait", {"frames", "1"});
            }
            // The expansion stands in for the written command, which must not reach the push_back
            // at the end of the loop.
            continue;
        } else if (c.op == "include") {
            if (n != 1) return fail("include takes one file");
            // The top script has depth 0. A file that includes itself ends here with an error
            // instead of recursing without limit.
            if (depth >= 8) return fail("includes nest deeper than 8 (a cycle?)");
            // Relative names are resolved against the folder of the script holding the include. A
            // word read with >> is never empty, so [0] exists.
            const std::string file = c.args[0][0] == '/' ? c.args[0] : dir + "/" + c.args[0];
            std::ifstream src(file, std::ios::binary);
            if (!src) return fail("cannot read " + file);
            std::stringstream body;
            body << src.rdbuf();  // an empty file leaves body failed, and holds no commands
            // For "/a.txt" the folder comes out as an empty string, and adding "/" and a name to
            // it still gives a path at the root.
            const std::size_t slash = file.find_last_of('/');
            int innerLine = 0;
            std::string innerWhy;
            // Sharing touches lets an included file glide a touch that the outer one put down.
            // Inner errors go into locals because errorLine must name the include line of this
            // file; each level puts its file and line in front of the message.
            if (!parse(body.str(), slash == std::string::npos ? "." : file.substr(0, slash), depth + 1, touches,
                       &innerLine, &innerWhy))
                return fail(file + " line " + std::to_string(innerLine) + ": " + innerWhy);
            continue;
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
        } else if (c.op == "random") {
            if (n != 1 || !parseInt(c.args[0], &i) || i < 1) return fail("random takes N frames, 1 or more");
        } else if (c.op == "back" || c.op == "background" || c.op == "foreground" || c.op == "quit") {
            if (n != 0) return fail(c.op + " takes no arguments");
        } else {
            return fail("unknown command '" + c.op + "'");
        }
        commands_.push_back(c);
    }
    return true;
}

// Returns true while the script still needs frames, and false after quit or once the list runs out
// with no wait or tap pending. Commands that take no time all run within the same call.
bool ScriptRunner::beforeFrame() {
    if (quit_) return false;
    // Comes before the wait and the command loop, so a tap's down and up fall in two successive
    // frames and nothing slips in between.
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
        const Command c = commands_[next_++];  // a copy: "random" inserts commands
        execute(c);
        if (quit_) return false;
        if (pendingUp_ || waitFrames_ > 0) {
            // The current frame counts as the first one waited. "wait frames 3" leaves 2 here, the
            // next two calls use those up, and the fourth runs the following command. "wait 0"
            // never gets here, so the next command shares the frame.
            if (waitFrames_ > 0) --waitFrames_;
            return true;
        }
    }
    return next_ < commands_.size() || waitFrames_ > 0 || pendingUp_;
}

// Relies on parse() or randomBurst() having supplied the right number and form of arguments.
void ScriptRunner::execute(const Command& c) {
    using engine::Director;
    const auto& a = c.args;
    if (c.op == "down" || c.op == "move" || c.op == "up" || c.op == "cancel") {
        touch(c.op, std::stoi(a[0]), std::stof(a[1]), std::stof(a[2]));
    } else if (c.op == "tap") {
        touch("down", 0, std::stof(a[0]), std::stof(a[1]));
        // Only the down is sent now. The point is stored because beforeFrame() sends the up on its
        // next call.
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
            // Rounded to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1 and 0.005 s is none.
            waitFrames_ = static_cast<int>(std::lround(std::stod(a[0]) * 60.0));
        }
    } else if (c.op == "screenshot") {
        // A hook that is not set is reported the same way as one that returns false.
        if (!hooks_.screenshot || !hooks_.screenshot(a[0])) engine::logError("script line %d: screenshot %s not written", c.line, a[0].c_str());
    } else if (c.op == "host") {
        if (hooks_.host) hooks_.host(a[0]);
        else engine::log("script line %d: no host for '%s'", c.line, a[0].c_str());
    } else if (c.op == "background") {
        if (hooks_.background) hooks_.background();
    } else if (c.op == "foreground") {
        if (hooks_.foreground) hooks_.foreground();
    } else if (c.op == "log") {
        // The text goes through "%s" so that a percent sign in the script is not read as a format.
        engine::log("%s", a.empty() ? "" : a[0].c_str());
    } else if (c.op == "quit") {
        quit_ = true;
    } else if (c.op == "random") {
        std::vector<Command> burst = randomBurst(std::stoi(a[0]), c.line);
        // next_ is already past the "random" command, so the burst runs before the rest of the
        // script.
        commands_.insert(commands_.begin() + static_cast<std::ptrdiff_t>(next_), burst.begin(), burst.end());
    }
}

// Builds random input whose waits and taps add up to exactly the given number of frames. All
// choices draw from random_ in a fixed order, so adding or moving a draw changes everything
// generated after it.
std::vector<ScriptRunner::Command> ScriptRunner::randomBurst(int frames, int line) {
    std::vector<Command> out;
    engine::Size design(640, 960);
    if (engine::View* v = engine::Director::getInstance()->view()) design = v->designResolutionSize();
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); };
    auto num = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return std::string(buf);
    };
    auto add = [&](std::string op, std::vector<std::string> args) { out.push_back(Command{std::move(op), std::move(args), line}); };
    // A point anywhere on the design area, a little past its edges now and then.
    auto point = [&](double* x, double* y) {
        *x = uniform(-8, design.width + 8);
        *y = uniform(-8, design.height + 8);
    };
    int left = frames;
    // Cuts each wait to what is left of the budget, so left never goes below zero. A wait of no
    // frames adds no command.
    auto wait = [&](int n) {
        n = std::min(n, left);
        if (n <= 0) return;
        add("wait", {"frames", std::to_string(n)});
        left -= n;
    };
    while (left > 0) {
        const int kind = pick(0, 99);
        double x, y;
        point(&x, &y);
        // A tap takes two frames, so a single remaining frame is just waited out.
        if (left < 2) {
            wait(left);
        } else if (kind < 40) {  // tap: the down's frame and the up's
            add("tap", {num(x), num(y)});
            left -= 2;
        } else if (kind < 65) {  // drag of a few frames, sometimes cancelled
            const int id = pick(0, 2);
            double x1, y1;
            point(&x1, &y1);
            const int steps = pick(2, 24);
            add("down", {std::to_string(id), num(x), num(y)});
            wait(1);
            // Stops with a frame in hand so the release still falls inside the budget. With left
            // at 5, the down takes one frame and at most 3 moves follow; the up then goes straight
            // to the end point.
            for (int s = 1; s <= steps && left > 1; ++s) {
                const double t = double(s) / steps;
                add("move", {std::to_string(id), num(x + (x1 - x) * t), num(y + (y1 - y) * t)});
                wait(1);
            }
            add(pick(0, 9) == 0 ? "cancel" : "up", {std::to_string(id), num(x1), num(y1)});
        } else if (kind < 72) {  // two fingers at once
            add("down", {"0", num(x), num(y)});
            double x1, y1;
            point(&x1, &y1);
            add("down", {"1", num(x1), num(y1)});
            wait(pick(1, 6));
            add("up", {"1", num(x1), num(y1)});
            add("up", {"0", num(x), num(y)});
        } else if (kind < 78) {
            add("back", {});
        } else if (kind < 88) {  // tilt, or a shake of several readings
            // One time in four this is a shake of 4 to 12 readings, up to 2.5 on each axis;
            // otherwise a single reading within 1.
            const int readings = pick(0, 3) == 0 ? pick(4, 12) : 1;
            for (int r = 0; r < readings && left > 0; ++r) {
                const double g = readings > 1 ? 2.5 : 1.0;
                add("accel", {num(uniform(-g, g)), num(uniform(-g, g)), num(uniform(-g, g))});
                wait(1);
            }
        } else if (kind < 91) {  // to the background and back a few frames later
            add("background", {});
            wait(pick(1, 30));
            add("foreground", {});
        } else if (kind < 94 && !hostEvents_.empty()) {
            // pick() includes both ends, hence the size less one.
            add("host", {hostEvents_[static_cast<std::size_t>(pick(0, static_cast<int>(hostEvents_.size()) - 1))]});
        }
        wait(pick(0, 20));
    }
    return out;
}

}  // namespace desktop
