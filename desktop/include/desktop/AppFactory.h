#pragma once
#include <string>

namespace engine {
class Application;
}

namespace desktop {
// The application object the desktop start hook runs.
engine::Application* createApplication();
// The screen the game shows, for the runner's tally ("home", "play+message-box", "mini-list").
std::string currentScreen();
}  // namespace desktop
