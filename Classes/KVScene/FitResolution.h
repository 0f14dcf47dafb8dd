#pragma once
#include "engine/base/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Node;
}

// The layouts are made for a 640x960 editor screen. At launch the design resolution takes
// the device's own aspect, keeping the editor width (taller screens) or height (wider ones);
// screens then move their widgets from editor coordinates into it, per axis.
class FitResolution : public engine::Ref {
public:
    // The rule for one axis; W, H are the design size, x, y the editor position.
    enum FitType : int {
        kFitCenterOffset = 1,  // (W - 640) / 2 + x
        kFitCenter = 2,        // W / 2 - (640 / 2 - x): the same value
        kFitTop = 3,           // y: H - (960 - y); x unchanged
        kFitBottom = 4,        // unchanged
        kFitLeft = 5,          // unchanged
        kFitRight = 6,         // x: W - (640 - x); y unchanged
    };

    static FitResolution* SharedFitResolution();
    static void PurgeFitResolution();
    // The singleton when it exists, without creating it.
    static FitResolution* instance() { return s_instance_; }

    FitResolution();
    ~FitResolution() override;

    void SetEditorResolution(const engine::Size& size) { editor_size_ = size; }
    const engine::Size& editor_size() const { return editor_size_; }

    // Chooses and sets the design resolution from the view's frame size and tells the host.
    void InitResolutionInfo();
    // (design width / editor width, design height / editor height).
    engine::Vec2 GetResolutionScale();
    void FitNodeResolutionScale(engine::Node* node);
    // From the node's current position, which must still be its editor position.
    void FitNodeRelativeEditor(engine::Node* node, FitType h, FitType v);
    void FitNodeRelativeEditor(engine::Node* node, FitType h, FitType v, const engine::Vec2& p);
    void FitNodeHorizontalRelativeEditor(engine::Node* node, FitType h, float x);
    void FitNodeVerticalRelativeEditor(engine::Node* node, FitType v, float y);
    void FitNode(engine::Node*, FitType, FitType) {}

    // The rules alone, for a design size and the editor size.
    static float FitX(FitType h, float x, float designWidth, float editorWidth);
    static float FitY(FitType v, float y, float designHeight, float editorHeight);
    // The design size chosen for a frame size.
    static engine::Size DesignSizeFor(const engine::Size& frame, const engine::Size& editor);

private:
    engine::Size DesignSize() const;

    engine::Size editor_size_;
    static FitResolution* s_instance_;
};
