// The application object the desktop start hook runs: the game's own.
#include "KVApplication.h"
#include "desktop/AppFactory.h"

namespace desktop {

engine::Application* createApplication() { return new KVApplication; }

}  // namespace desktop
