/*
 * Supplies time that moves only when a test moves it, and a scope that installs such a clock and
 * later restores the previous one.
 */
#pragma once
#include <ctime>
#include <memory>

#include "engine/base/Clock.h"

namespace engine::testing {

class ManualClock : public Clock {
public:
    double monotonicSeconds() override { return now_; }
    std::tm localTimeNow() override { return local_; }
    // Leaves local_ alone: monotonic and local time are set independently.
    void advance(double s) { now_ += s; }
    void set(double s) { now_ = s; }
    void setLocalTime(const std::tm& t) { local_ = t; }

private:
    double now_ = 1000.0;
    std::tm local_{};
};

// Installs a manual clock for a scope.
class ScopedClock {
public:
    ScopedClock();
    ~ScopedClock();
    ManualClock& clock() { return *clock_; }

private:
    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<Clock> previous_;
};

}  // namespace engine::testing
