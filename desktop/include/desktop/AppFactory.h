#pragma once

namespace engine {
class Application;
}

namespace desktop {
// The application object the desktop start hook runs.
engine::Application* createApplication();
}  // namespace desktop
