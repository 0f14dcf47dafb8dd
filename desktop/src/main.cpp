// velmora-desktop: the phone's start hook on this machine. Creates the application
// object and the view, steps frames at 1/60 s, replays an input script, writes the log
// and screenshots.
#include <cstdio>
#include <string>

#include "desktop/AppFactory.h"
#include "desktop/Glue.h"

int main(int argc, char** argv) {
    desktop::Options opt;
    std::string error;
    switch (desktop::parseArguments(argc, argv, opt, error)) {
    case desktop::Arguments::Help:
        std::fputs(desktop::usage().c_str(), stdout);
        return 0;
    case desktop::Arguments::Bad:
        std::fprintf(stderr, "velmora-desktop: %s\n%s", error.c_str(), desktop::usage().c_str());
        return 2;
    case desktop::Arguments::Run:
        break;
    }
    if (!desktop::checkOptions(opt, error)) {
        std::fprintf(stderr, "velmora-desktop: %s\n", error.c_str());
        return 2;
    }
    desktop::setScreenNamer(&desktop::currentScreen);
    return desktop::run(opt, &desktop::createApplication);
}
