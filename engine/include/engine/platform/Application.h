#pragma once

namespace engine {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The one application object, made by the platform glue.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual ContextAttributes contextAttributes() { return {}; }
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
};

}  // namespace engine
