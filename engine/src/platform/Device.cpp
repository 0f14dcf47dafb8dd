#include "engine/platform/Device.h"

namespace engine {
namespace {
// Off until a screen asks for it; the input module drops samples while off.
bool g_accelerometer = false;
}

void Device::setAccelerometerEnabled(bool on) { g_accelerometer = on; }
bool Device::isAccelerometerEnabled() { return g_accelerometer; }

}  // namespace engine
