#pragma once
#include <functional>

#include "engine/platform/Application.h"

// The game's application object: launches the game (splash, then the start one second
// later), stops and restarts it with the activity, and tears every singleton down in order.
class KVApplication : public engine::Application {
public:
    // Called after each teardown step with the step's name (tests record the order).
    using TeardownListener = std::function<void(const char* step)>;

    KVApplication();
    ~KVApplication() override;

    engine::ContextAttributes contextAttributes() override;
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // One second after launch.
    void StartAfterSplash();

    static void set_teardown_listener(TeardownListener listener);
    // The splash panel's colour.
    static constexpr unsigned char kSplashRed = 130, kSplashGreen = 216, kSplashBlue = 208;
};
