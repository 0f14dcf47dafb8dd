/*
 * Turns a command line into one complete run of the application without a window on screen.
 * Arguments are parsed and checked against the disk first. Then run() sets up log, script, files,
 * audio, the optional JVM, the application and the GL context, in that order. The main loop lets
 * the script act, steps the director by a fixed 1/60 s and tallies the screen shown. Teardown goes
 * roughly backwards, because the game needs the engine and GL objects need their context. The
 * results are left in the output folder.
 */
#include "desktop/Glue.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "desktop/ScriptRunner.h"
#include "engine/anim/ArmatureData.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/View.h"
#include "engine/render/Program.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

#ifdef DESKTOP_JVM
#include <jni.h>

#include "engine/java/Java.h"
#endif

namespace desktop {
namespace {

// Written with slashes, the form in which JNI looks up classes.
constexpr const char* kHostClass = "velmora/host/HostActivity";

// Returns a reference to a function-local static, so setScreenNamer can assign through it. It is
// empty until then, and run() skips the tally while it is.
std::function<std::string()>& screenNamer() {
    static std::function<std::string()> namer;
    return namer;
}

// Screens in the order first seen, with their first frame and the frames shown.
struct ScreenTally {
    struct Seen {
        std::string name;
        long first = 0, frames = 0;
    };
    // seen keeps the order of first appearance, and index maps a name to its place in it, so a
    // screen shown again is found without a search through the list.
    std::vector<Seen> seen;
    std::map<std::string, std::size_t> index;
    std::string last;
    // Each change goes to the log, so a path's order of screens can be checked.
    void count(const std::string& name, long frame) {
        // A change is logged even for a screen seen before: home, play, home gives three log lines
        // but two entries in seen.
        if (name != last) {
            engine::log("desktop: screen %s", name.c_str());
            last = name;
        }
        auto it = index.find(name);
        if (it == index.end()) {
            // Taken before push_back, when seen.size() is still the place the new entry will get.
            index.emplace(name, seen.size());
            seen.push_back(Seen{name, frame, 1});
        } else {
            ++seen[it->second].frames;
        }
    }
};

#ifdef DESKTOP_JVM
// The embedded JVM with the stand-in host on its class path.
JavaVM* startJvm(const Options& opt, const std::string& outDir) {
    std::string jar = opt.hostJar.empty() ? std::string(DESKTOP_HOST_JAR) : opt.hostJar;
    // -Xrs makes the JVM use fewer operating system signals, which leaves handling such as Ctrl-C
    // to this process.
    std::vector<std::string> options{"-Xrs"};
    if (opt.jniCheck) options.push_back("-Xcheck:jni");
    JavaVM* vm = engine::java::createVm(jar, options);
    if (!vm) {
        engine::logError("desktop: running without the host");
        return nullptr;
    }
    if (!engine::java::attach(vm, kHostClass))
        engine::logError("desktop: host class %s not found in %s", kHostClass, jar.c_str());
    // run() has set the writable path before it calls startJvm, so the host is given the same
    // folder the engine writes to.
    std::string writable = engine::FileUtils::getInstance()->writablePath();
    engine::java::callStatic<void>(kHostClass, "configure", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                   outDir + "/host.txt", opt.hostConfig, writable);
    return vm;
}
#endif

// Makes the path independent of the working directory and folds "." and ".." parts. If the lookup
// fails, the path comes back as given.
std::string absolute(const std::string& p) {
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

// The screen is one texture: larger sides than this are refused by the driver.
constexpr long kMaxFrameSide = 8192;

// Accepts the text just when the whole of it is a number from min to max: "12a", " 12", "+12" and
// an empty text are refused, as is a number too large for T. On failure out keeps its value.
template <typename T>
bool wholeNumber(const std::string& text, T min, T max, T& out) {
    T v{};
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end || v < min || v > max) return false;
    out = v;
    return true;
}

// Splits at the first x, so in "640x960x2" the second part is "960x2" and is refused. w and h are
// written after both sides have passed.
bool frameSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long lw = 0, lh = 0;
    if (!wholeNumber(text.substr(0, x), 1L, kMaxFrameSide, lw) || !wholeNumber(text.substr(x + 1), 1L, kMaxFrameSide, lh))
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

// "" when path names a folder or nothing yet (made later); else why it cannot be one.
std::string notAFolder(const std::string& path, bool mustExist) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // Tested before ec, because a missing path can set ec too, and for a folder made later that is
    // no error.
    if (st.type() == fs::file_type::not_found) return mustExist ? "no such folder" : "";
    if (ec) return ec.message();
    return fs::is_directory(st) ? "" : "not a folder";
}

std::string notAFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return "no such file";
    if (ec) return ec.message();
    if (fs::is_directory(st)) return "a folder, not a file";
    // The file exists at this point; access tells whether this process may read it, and errno is
    // read before another call can change it.
    if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    return "";
}

// The whole file, or false with the reason (a folder and a read error included).
bool readWholeFile(const std::string& path, std::string& text, std::string& why) {
    // Checked before opening, since opening a folder as a stream can succeed and fail later, at
    // the first read.
    why = notAFile(path);
    if (!why.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // Tests the input stream and not the string stream: copying an empty file sets the fail bit on
    // the latter. An empty file therefore counts as read, with empty text.
    if (in.bad()) {
        why = "read error";
        return false;
    }
    text = all.str();
    return true;
}

// --draw-every N: the screen is painted one frame in N, yet the renderer stays in place on the
// others, since boards paint their strokes into render textures as the touches move.
class SkippingPainter : public engine::ScreenPainter {
public:
    // The renderer is borrowed, not owned; run() holds it and takes this painter away from the
    // director before the renderer goes.
    explicit SkippingPainter(engine::Renderer* renderer) : renderer_(renderer) {}
    void setPainting(bool painting) { painting_ = painting; }
    void paintScreen(const engine::View& view, engine::Scene* shown, bool fading, const engine::Color3B& fadeColor,
                     float fadeAlpha) override {
        if (painting_) renderer_->paintScreen(view, shown, fading, fadeColor, fadeAlpha);
    }
    bool saveScreen(const std::string& path) override { return renderer_->saveScreen(path); }  // the last painted
    // Gives the real renderer even on frames that are not painted, so drawing into textures goes
    // on.
    engine::Renderer* asRenderer() override { return renderer_; }

private:
    engine::Renderer* renderer_;
    bool painting_ = true;
};

}  // namespace

void setScreenNamer(std::function<std::string()> namer) { screenNamer() = std::move(namer); }

std::string usage() {
    return "usage: velmora-desktop [options]\n"
           "  --assets DIR        game assets, an existing folder (Resources)\n"
           "  --writable DIR      preferences and photos (run/writable)\n"
           "  --out DIR           log.txt, audio.txt, host.txt and screenshots (run/out)\n"
           "  --frame WxH         window size in pixels, each side 1 to 8192 (640x960)\n"
           "  --script FILE       input script to replay\n"
           "  --frames N          frames to run, 0 or more (the script's end, else unlimited)\n"
           "  --seed N            random seed, 0 to 18446744073709551615 (1)\n"
           "  --realtime          one frame per 1/60 s of wall time (off: flat out)\n"
           "  --draw-every N      draw one frame in N, 1 to 1000000; screenshots show the last drawn (1)\n"
           "  --jvm, --no-jvm     host the stand-in activity in a JVM (on when built with it)\n"
           "  --host-jar FILE     the stand-in host's jar (the one built)\n"
           "  --host-config FILE  the stand-in host's key=value answers\n"
           "  --jni-check         run the JVM with -Xcheck:jni\n"
           "  --help              this text\n";
}

// Later arguments override earlier ones, and --help returns at once without looking at the rest.
// After Bad, opt may already hold values from the arguments before the faulty one.
Arguments parseArguments(int argc, const char* const* argv, Options& opt, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return Arguments::Help;
        if (a == "--realtime") opt.realtime = true;
        else if (a == "--jvm") opt.jvm = true;
        else if (a == "--no-jvm") opt.jvm = false;
        else if (a == "--jni-check") opt.jniCheck = true;
        else if (a == "--assets" || a == "--writable" || a == "--out" || a == "--script" || a == "--frame" ||
                 a == "--frames" || a == "--seed" || a == "--draw-every" || a == "--host-jar" || a == "--host-config") {
            // The next argument is taken as the value whatever it looks like, so "--out --jvm"
            // names a folder "--jvm".
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return Arguments::Bad;
            }
            const std::string v = argv[++i];
            auto bad = [&](const std::string& why) {
                error = a + " " + v + ": " + why;
                return Arguments::Bad;
            };
            if (v.empty()) return bad("empty");
            // For the numeric options the conversion runs inside the condition. Success stores the
            // value and makes the condition false; the remaining tests compare a with other names
            // and do nothing.
            if (a == "--assets") opt.assets = v;
            else if (a == "--writable") opt.writable = v;
            else if (a == "--out") opt.out = v;
            else if (a == "--script") opt.script = v;
            else if (a == "--host-jar") opt.hostJar = v;
            else if (a == "--host-config") opt.hostConfig = v;
            else if (a == "--frame" && !frameSize(v, opt.frameW, opt.frameH))
                return bad("expected WxH, each side 1 to 8192 pixels");
            else if (a == "--frames" && !wholeNumber(v, 0L, std::numeric_limits<long>::max(), opt.frames))
                return bad("expected a whole number of frames, 0 or more");
            else if (a == "--draw-every" && !wholeNumber(v, 1, 1000000, opt.drawEvery))
                return bad("expected a whole number 1 to 1000000");
            else if (a == "--seed" && !wholeNumber(v, uint64_t(0), std::numeric_limits<uint64_t>::max(), opt.seed))
                return bad("expected a whole number 0 to 18446744073709551615");
        } else {
            error = "unknown argument " + a;
            return Arguments::Bad;
        }
    }
    return Arguments::Run;
}

// Stops at the first fault. The assets must exist, while the writable and output folders may be
// missing. An empty script, jar or host configuration means the option was not given and is not
// checked.
bool checkOptions(const Options& opt, std::string& error) {
    auto bad = [&](const char* arg, const std::string& value, const std::string& why) {
        error = std::string(arg) + " " + value + ": " + why;
        return false;
    };
    std::string why;
    if (!(why = notAFolder(opt.assets, true)).empty()) return bad("--assets", opt.assets, why);
    if (!(why = notAFolder(opt.writable, false)).empty()) return bad("--writable", opt.writable, why);
    if (!(why = notAFolder(opt.out, false)).empty()) return bad("--out", opt.out, why);
    if (!opt.script.empty() && !(why = notAFile(opt.script)).empty()) return bad("--script", opt.script, why);
    if (!opt.hostJar.empty() && !(why = notAFile(opt.hostJar)).empty()) return bad("--host-jar", opt.hostJar, why);
    if (!opt.hostConfig.empty() && !(why = notAFile(opt.hostConfig)).empty())
        return bad("--host-config", opt.hostConfig, why);
    return true;
}

int run(const Options& opt, engine::Application* (*factory)()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folder must exist before log.txt is opened inside it. An existing folder is no error.
    fs::create_directories(opt.out, ec);
    if (ec) {
        std::fprintf(stderr, "desktop: --out %s: cannot be made: %s\n", opt.out.c_str(), ec.message().c_str());
        return 2;
    }
    // The log sink shares ownership of the file and the mutex, so both last as long as the sink
    // may be called.
    auto logFile = std::make_shared<std::ofstream>(fs::path(opt.out) / "log.txt", std::ios::trunc);
    auto logMutex = std::make_shared<std::mutex>();
    engine::setLogSink([logFile, logMutex](engine::LogLevel level, const std::string& text) {
        // Keeps lines logged by different threads from mixing.
        std::lock_guard<std::mutex> lock(*logMutex);
        unsigned long long frame = engine::Director::currentFrame();
        std::fprintf(stderr, "[frame %llu] %s%s\n", frame, level == engine::LogLevel::Error ? "E " : "", text.c_str());
        if (*logFile) {
            *logFile << "[frame " << frame << "] " << (level == engine::LogLevel::Error ? "E " : "") << text << '\n';
            // Flushed after each line, so the log is complete up to the last line if the process
            // dies.
            logFile->flush();
        }
    });

    ScriptRunner script;
    if (!opt.script.empty()) {
        std::string text, why;
        if (!readWholeFile(opt.script, text, why)) {
            engine::logError("desktop: cannot read script %s: %s", opt.script.c_str(), why.c_str());
            engine::setLogSink(nullptr);
            return 2;
        }
        int line = 0;
        const std::size_t slash = opt.script.find_last_of('/');
        // Includes are looked up beside the script: "tests/a.txt" gives "tests", and a bare
        // "a.txt" gives ".".
        if (!script.load(text, &line, &why, slash == std::string::npos ? "." : opt.script.substr(0, slash))) {
            engine::logError("desktop: %s line %d: %s", opt.script.c_str(), line, why.c_str());
            engine::setLogSink(nullptr);
            return 2;
        }
    }

    // The engine and the script's made-up input get the same seed, so one option repeats the whole
    // run.
    engine::setSeed(opt.seed);
    script.setSeed(opt.seed);
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->setResourceRoot(absolute(opt.assets));
    fu->setWritablePath(absolute(opt.writable));

    // Kept here as well as in the engine, because its text is written out after the game is gone.
    auto audio = std::make_shared<engine::RecordingAudio>();
    engine::AudioEngine::setBackend(audio);
#ifdef DESKTOP_JVM
    JavaVM* vm = opt.jvm ? startJvm(opt, absolute(opt.out)) : nullptr;
#endif

    std::unique_ptr<engine::Application> app(factory());
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = engine::View::create("Velmora", engine::Rect(0, 0, static_cast<float>(opt.frameW),
                                                                      static_cast<float>(opt.frameH)));
    director->setView(view);
    // The application comes before the context because it supplies the context's attributes.
    std::unique_ptr<engine::RenderContext> context = engine::RenderContext::createHeadless(app->contextAttributes());
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<SkippingPainter> painter;
    if (context) {
        renderer = std::make_unique<engine::Renderer>();
        // The director draws through this wrapper even when every frame is painted, so the frame
        // rule below needs no second path.
        painter = std::make_unique<SkippingPainter>(renderer.get());
        director->setRenderer(painter.get());
    } else {
        engine::log("desktop: no GL context; frames run without drawing");
    }

    bool background = false;
    ScriptRunner::Hooks hooks;
    const std::string outDir = absolute(opt.out);
    hooks.screenshot = [&](const std::string& name) {
        // Under --draw-every the frame just stepped may have gone unpainted; the renderer still
        // holds the last painted one.
        return director->captureScreen((fs::path(outDir) / (name + ".png")).string());
    };
    hooks.background = [&] {
        // The flag makes repeated events harmless: a second "background" does nothing, nor does a
        // "foreground" without a "background" before it.
        if (background) return;
        background = true;
        engine::AudioEngine::pauseAllEffects();  // loops never play while hidden
        app->didEnterBackground();
        engine::Preferences::getInstance()->flush();
    };
    hooks.foreground = [&] {
        if (!background) return;
        background = false;
        // The reverse of going to the background: the application wakes first, then its effects
        // resume.
        app->willEnterForeground();
        engine::AudioEngine::resumeAllEffects();
    };
    hooks.host = [&](const std::string& event) {
#ifdef DESKTOP_JVM
        // With no JVM attached, the event is logged and dropped, so a script with host events
        // still runs.
        if (engine::java::attached()) {
            engine::java::callStatic<void>(kHostClass, "simulate", "(Ljava/lang/String;)V", event);
            return;
        }
#endif
        engine::log("desktop: no host for '%s'", event.c_str());
    };
    script.setHooks(hooks);

    // Launched after the hooks, view and renderer are in place, since the application may build
    // its first scene here.
    if (!app->didFinishLaunching()) {
        engine::logError("desktop: launch failed");
        return 1;
    }

    // With both a limit and a script, whichever ends first ends the run. A limit of 0 steps no
    // frame at all but still goes through the teardown.
    const long limit = opt.frames >= 0 ? opt.frames : -1;
    const bool scripted = !script.empty();
    long frames = 0;
    ScreenTally screens;
    const auto started = std::chrono::steady_clock::now();
    auto next = started;
    for (;;) {
        if (limit >= 0 && frames >= limit) break;
        if (scripted && !script.beforeFrame()) break;
        if (!scripted && limit < 0 && script.quitRequested()) break;
        // frames + 1 is the number of the coming frame: with N = 3, frames 3, 6 and 9 are painted.
        if (painter && opt.drawEvery > 1) painter->setPainting((frames + 1) % opt.drawEvery == 0);
        // The step is fixed whatever the wall time, so game logic does not depend on how fast the
        // machine is.
        director->stepFrame(1.0f / 60.0f);
        ++frames;
        // frames has been raised already, so the first frame counts as 1 and the tally sees the
        // screen as it is after the step.
        if (screenNamer()) screens.count(screenNamer()(), frames);
        if (opt.realtime) {
            // Advances from the planned time and not from now, so delays do not add up. After a
            // frame of 20 ms the next wait is about 3 ms shorter, and a time already past returns
            // at once.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }

    if (screenNamer()) {
        std::ofstream list(fs::path(opt.out) / "screens.txt", std::ios::trunc);
        for (const auto& s : screens.seen) list << s.name << " first@" << s.first << " frames " << s.frames << '\n';
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        engine::log("desktop: %zu screen(s) reached in %ld frame(s), %.1f s", screens.seen.size(), frames, seconds);
    }
    // Takes the wrapper out, so that during teardown the director talks to the renderer directly.
    if (renderer) director->setRenderer(renderer.get());
    // What the game left unflushed is kept, as a phone's store keeps it; before the game's
    // teardown, which lets go of the file layer the store writes through.
    engine::Preferences::getInstance()->flush();
    app.reset();  // the game's teardown runs with the engine up
    director->end();
    // GL objects go while their context is still current. Destroy only: the game's teardown
    // may have destroyed these already, and a getInstance here would recreate them.
    engine::AnimationCache::destroyInstance();
    engine::ArmatureStore::destroyInstance();
    engine::FrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::ProgramCache::destroyInstance();
    // Objects still waiting in the pool may hold GL resources, so they are released before the
    // renderer and the context.
    engine::PoolManager::drain();
    // The renderer goes before the context that its GL objects belong to.
    renderer.reset();
    context.reset();
    {
        // Written after the game's teardown and before the audio engine ends, so sound calls made
        // while the game shuts down are in the record.
        std::ofstream records(fs::path(opt.out) / "audio.txt", std::ios::trunc);
        records << audio->text();
    }
    engine::AudioEngine::end();
#ifdef DESKTOP_JVM
    if (vm) {
        // The engine lets go of the JVM before the JVM is destroyed.
        engine::java::detach();
        vm->DestroyJavaVM();
    }
#endif
    engine::Preferences::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::PoolManager::destroy();
    engine::log("desktop: %ld frame(s) run", frames);
    // The sink is removed last, so the closing line above still reaches log.txt.
    engine::setLogSink(nullptr);
    return 0;
}

}  // namespace desktop
