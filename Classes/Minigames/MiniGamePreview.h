#pragma once
#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

// A game's preview: its picture and title, the start button; the back key returns to the list.
class MiniGamePreview : public engine::Layer {
public:
    // The index is set before the preview enters its scene.
    static engine::Scene* createScene(int gameIndex);
    static MiniGamePreview* create();

    virtual int getGameIndex() const { return _gameIndex; }
    virtual void setGameIndex(int index) { _gameIndex = index; }

    void onEnter() override;
    void onKeyReleased(engine::KeyCode code) override;
    // Starts the game on the touch's end; a game that cannot be made leaves the preview up.
    void onStartGameClick(engine::Ref* sender, engine::ui::TouchPhase type);

    MiniGamePreview();

private:
    void buildScreen();
    bool _built = false;
    int _gameIndex = 0;
};
