#pragma once
#include <ctime>
#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds from an arbitrary origin; never goes back.
    virtual double monotonicSeconds() = 0;
    virtual std::tm localTimeNow() = 0;

    static double monotonic();
    static std::tm localTime();
};

// Installs a clock (null restores the system one); returns the previous one.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock);

}  // namespace engine
