/*
 * Gives the program its monotonic and local time through one replaceable Clock, which is a
 * SystemClock until setClock installs another.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {
namespace {

class SystemClock : public Clock {
public:
    double monotonicSeconds() override {
        using namespace std::chrono;
        // The steady clock's epoch is arbitrary, so only differences between readings mean
        // anything.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    std::tm localTimeNow() override {
        std::time_t now = std::time(nullptr);
        std::tm out{};
        localtime_r(&now, &out);
        return out;
    }
};

std::shared_ptr<Clock>& installed() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

double Clock::monotonic() { return installed()->monotonicSeconds(); }
std::tm Clock::localTime() { return installed()->localTimeNow(); }

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock) {
    auto previous = installed();
    // Null brings back a system clock; the previous one is returned so a caller can reinstall it.
    installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
    return previous;
}

}  // namespace engine
