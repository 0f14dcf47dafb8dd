// velmora-desktop: the phone's start hook on this machine. Creates the application
// object and the view, steps frames at 1/60 s, replays an input script, writes the log
// and screenshots.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "desktop/AppFactory.h"
#include "desktop/Glue.h"
#include "desktop/ScriptRunner.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: velmora-desktop [--assets DIR] [--writable DIR] [--out DIR] [--frame WxH]\n"
                 "                       [--script FILE] [--frames N] [--seed N] [--realtime]\n");
}

}  // namespace

int main(int argc, char** argv) {
    desktop::Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--assets" && value(&v)) opt.assets = v;
        else if (a == "--writable" && value(&v)) opt.writable = v;
        else if (a == "--out" && value(&v)) opt.out = v;
        else if (a == "--script" && value(&v)) opt.script = v;
        else if (a == "--frame" && value(&v)) {
            if (std::sscanf(v.c_str(), "%dx%d", &opt.frameW, &opt.frameH) != 2 || opt.frameW < 0 || opt.frameH < 0) {
                usage();
                return 2;
            }
        } else if (a == "--frames" && value(&v)) opt.frames = std::atol(v.c_str());
        else if (a == "--seed" && value(&v)) opt.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--realtime") opt.realtime = true;
        else if (a == "--jvm") opt.jvm = true;
        else if (a == "--no-jvm") opt.jvm = false;
        else if (a == "--host-jar" && value(&v)) opt.hostJar = v;
        else if (a == "--host-config" && value(&v)) opt.hostConfig = v;
        else if (a == "--jni-check") opt.jniCheck = true;
        else {
            usage();
            return 2;
        }
    }
    return desktop::run(opt, &desktop::createApplication);
}
