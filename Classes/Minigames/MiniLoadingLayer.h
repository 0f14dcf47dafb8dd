#pragma once
#include <vector>

#include "engine/scene/Scene.h"

// The module's loading screen: three dots for 3 s (with the host's native ad when one is
// loaded), then the list. It does not listen for the back key.
class MiniLoadingLayer : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MiniLoadingLayer* create();

    void onEnter() override;
    void onExit() override;

    // One step of the dots: none, one, two, three, none ...
    void tick(float dt);
    void onFinishLoadingCallbakc();

    int dotCount() const { return _dotCount; }

    MiniLoadingLayer();

private:
    void buildScreen();
    bool _built = false;
    int _dotCount = 0;
    std::vector<engine::Node*> _dots;  // children of the screen, in order 1 to 3
};
