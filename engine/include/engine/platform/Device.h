/*
 * Static switch for the accelerometer and a query of its state.
 */
#pragma once

namespace engine {

class Device {
public:
    static void setAccelerometerEnabled(bool on);
    static bool isAccelerometerEnabled();
};

}  // namespace engine
