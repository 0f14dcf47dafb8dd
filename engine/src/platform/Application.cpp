#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
Application* g_application = nullptr;
}

Application::Application() {
    // The first one stays the instance; a second is a programming error.
    ENGINE_ASSERT(g_application == nullptr, "Application: a second application object was made");
    if (!g_application) g_application = this;
}

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

}  // namespace engine
