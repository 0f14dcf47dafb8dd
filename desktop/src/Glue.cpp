#include "desktop/Glue.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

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

constexpr const char* kHostClass = "velmora/host/HostActivity";

#ifdef DESKTOP_JVM
// The embedded JVM with the stand-in host on its class path.
JavaVM* startJvm(const Options& opt, const std::string& outDir) {
    std::string jar = opt.hostJar.empty() ? std::string(DESKTOP_HOST_JAR) : opt.hostJar;
    std::vector<std::string> options{"-Xrs"};
    if (opt.jniCheck) options.push_back("-Xcheck:jni");
    JavaVM* vm = engine::java::createVm(jar, options);
    if (!vm) {
        engine::logError("desktop: running without the host");
        return nullptr;
    }
    if (!engine::java::attach(vm, kHostClass)) engine::logError("desktop: host class %s not found", kHostClass);
    std::string writable = engine::FileUtils::getInstance()->writablePath();
    engine::java::callStatic<void>(kHostClass, "configure", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                   outDir + "/host.txt", opt.hostConfig, writable);
    return vm;
}
#endif

std::string absolute(const std::string& p) {
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

}  // namespace

int run(const Options& opt, engine::Application* (*factory)()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(opt.out, ec);
    auto logFile = std::make_shared<std::ofstream>(fs::path(opt.out) / "log.txt", std::ios::trunc);
    auto logMutex = std::make_shared<std::mutex>();
    engine::setLogSink([logFile, logMutex](engine::LogLevel level, const std::string& text) {
        std::lock_guard<std::mutex> lock(*logMutex);
        unsigned long long frame = engine::Director::currentFrame();
        std::fprintf(stderr, "[frame %llu] %s%s\n", frame, level == engine::LogLevel::Error ? "E " : "", text.c_str());
        if (*logFile) {
            *logFile << "[frame " << frame << "] " << (level == engine::LogLevel::Error ? "E " : "") << text << '\n';
            logFile->flush();
        }
    });

    ScriptRunner script;
    if (!opt.script.empty()) {
        std::ifstream in(opt.script);
        if (!in) {
            engine::logError("desktop: cannot read script %s", opt.script.c_str());
            return 2;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int line = 0;
        std::string why;
        if (!script.load(text, &line, &why)) {
            engine::logError("desktop: %s line %d: %s", opt.script.c_str(), line, why.c_str());
            return 2;
        }
    }

    engine::setSeed(opt.seed);
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->setResourceRoot(absolute(opt.assets));
    fu->setWritablePath(absolute(opt.writable));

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
    std::unique_ptr<engine::RenderContext> context = engine::RenderContext::createHeadless(app->contextAttributes());
    std::unique_ptr<engine::Renderer> renderer;
    if (context) {
        renderer = std::make_unique<engine::Renderer>();
        director->setRenderer(renderer.get());
    } else {
        engine::log("desktop: no GL context; frames run without drawing");
    }

    bool background = false;
    ScriptRunner::Hooks hooks;
    const std::string outDir = absolute(opt.out);
    hooks.screenshot = [&](const std::string& name) {
        return director->captureScreen((fs::path(outDir) / (name + ".png")).string());
    };
    hooks.background = [&] {
        if (background) return;
        background = true;
        engine::AudioEngine::pauseAllEffects();  // loops never play while hidden
        app->didEnterBackground();
        engine::Preferences::getInstance()->flush();
    };
    hooks.foreground = [&] {
        if (!background) return;
        background = false;
        app->willEnterForeground();
        engine::AudioEngine::resumeAllEffects();
    };
    hooks.host = [&](const std::string& event) {
#ifdef DESKTOP_JVM
        if (engine::java::attached()) {
            engine::java::callStatic<void>(kHostClass, "simulate", "(Ljava/lang/String;)V", event);
            return;
        }
#endif
        engine::log("desktop: no host for '%s'", event.c_str());
    };
    script.setHooks(hooks);

    if (!app->didFinishLaunching()) {
        engine::logError("desktop: launch failed");
        return 1;
    }

    const long limit = opt.frames >= 0 ? opt.frames : -1;
    const bool scripted = !script.empty();
    long frames = 0;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        if (limit >= 0 && frames >= limit) break;
        if (scripted && !script.beforeFrame()) break;
        if (!scripted && limit < 0 && script.quitRequested()) break;
        director->stepFrame(1.0f / 60.0f);
        ++frames;
        if (opt.realtime) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }

    app.reset();  // the game's teardown runs with the engine up
    director->end();
    // GL objects go while their context is still current. Destroy only: the game's teardown
    // may have destroyed these already, and a getInstance here would recreate them.
    engine::AnimationCache::destroyInstance();
    engine::ArmatureStore::destroyInstance();
    engine::FrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::ProgramCache::destroyInstance();
    engine::PoolManager::drain();
    renderer.reset();
    context.reset();
    {
        std::ofstream records(fs::path(opt.out) / "audio.txt", std::ios::trunc);
        records << audio->text();
    }
    engine::AudioEngine::end();
#ifdef DESKTOP_JVM
    if (vm) {
        engine::java::detach();
        vm->DestroyJavaVM();
    }
#endif
    engine::Preferences::getInstance()->flush();
    engine::Preferences::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::PoolManager::destroy();
    engine::log("desktop: %ld frame(s) run", frames);
    engine::setLogSink(nullptr);
    return 0;
}

}  // namespace desktop
