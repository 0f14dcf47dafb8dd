/*
 * Picks a design resolution with the device's aspect and converts editor coordinates into it.
 * InitResolutionInfo sets the size on the view and reports it to the host; the Fit methods then
 * read it back from the view, so they must run after it. FitX and FitY hold the arithmetic, and
 * the node methods only supply the sizes and store the result.
 */
#include "KVScene/FitResolution.h"

#include "KVScene/KVDataLevel.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

FitResolution* FitResolution::s_instance_ = nullptr;

FitResolution* FitResolution::SharedFitResolution() {
    if (!s_instance_) s_instance_ = new FitResolution();
    return s_instance_;
}

// The pointer is cleared before the release, so nothing running during the destruction can get the
// dying object from instance().
void FitResolution::PurgeFitResolution() {
    FitResolution* f = s_instance_;
    s_instance_ = nullptr;
    if (f) f->release();
}

FitResolution::FitResolution() : editor_size_(640, 960) {}

FitResolution::~FitResolution() {
    // Covers a last release made elsewhere than in PurgeFitResolution; another instance's
    // destruction leaves the singleton's pointer alone.
    if (s_instance_ == this) s_instance_ = nullptr;
}

// Both frame sides must be above zero, as each may be a divisor. A 1536x2048 frame has aspect
// 0.75, above 640 / 960, and gives 720x960; a 1080x1920 frame has 0.5625 and gives 640 by about
// 1137.8.
engine::Size FitResolution::DesignSizeFor(const engine::Size& frame, const engine::Size& editor) {
    const float fw = frame.width, fh = frame.height;
    if (fw / fh > editor.width / editor.height) return engine::Size(fw / fh * editor.height, editor.height);
    return engine::Size(editor.width, fh / fw * editor.width);
}

void FitResolution::InitResolutionInfo() {
    engine::View* view = engine::Director::getInstance()->view();
    if (!view) return;
    const engine::Size design = DesignSizeFor(view->frameSize(), editor_size_);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
    view->setContentScaleFactor(1.0f);
    KVDataLevel::sharedInstance()->InitGameScreenSize(design);
}

// Without a view the editor size stands in, which makes the scale 1 and lets the fit rules return
// positions unchanged.
engine::Size FitResolution::DesignSize() const {
    engine::View* view = engine::Director::getInstance()->view();
    return view ? view->designResolutionSize() : editor_size_;
}

engine::Vec2 FitResolution::GetResolutionScale() {
    const engine::Size d = DesignSize();
    return engine::Vec2(d.width / editor_size_.width, d.height / editor_size_.height);
}

// The axes are scaled separately, so a picture is stretched rather than cropped: at 720x960 the
// scale is 1.125 by 1.
void FitResolution::FitNodeResolutionScale(engine::Node* node) {
    if (!node) return;
    const engine::Vec2 s = GetResolutionScale();
    node->setScaleX(s.x);
    node->setScaleY(s.y);
}

// With w = 720, ew = 640 and x = 600, both centre rules give 640, kFitRight gives 680 (still 40
// from the edge) and the others 600.
float FitResolution::FitX(FitType h, float x, float w, float ew) {
    switch (h) {
        case kFitCenterOffset: return (w - ew) / 2 + x;
        case kFitCenter: return w / 2 - (ew / 2 - x);
        case kFitRight: return w - (ew - x);
        default: return x;
    }
}

// Y grows upward, so the top rule keeps the distance to the upper edge: y = 900 of 960 becomes
// 1140 when h is 1200.
float FitResolution::FitY(FitType v, float y, float h, float eh) {
    switch (v) {
        case kFitCenterOffset: return (h - eh) / 2 + y;
        case kFitCenter: return h / 2 - (eh / 2 - y);
        case kFitTop: return h - (eh - y);
        default: return y;
    }
}

void FitResolution::FitNodeRelativeEditor(engine::Node* node, FitType h, FitType v) {
    if (!node) return;
    FitNodeRelativeEditor(node, h, v, node->getPosition());
}

void FitResolution::FitNodeRelativeEditor(engine::Node* node, FitType h, FitType v, const engine::Vec2& p) {
    const engine::Vec2 at = p;  // p may be the node's own position
    FitNodeHorizontalRelativeEditor(node, h, at.x);
    FitNodeVerticalRelativeEditor(node, v, at.y);
}

void FitResolution::FitNodeHorizontalRelativeEditor(engine::Node* node, FitType h, float x) {
    if (!node) return;
    node->setPositionX(FitX(h, x, DesignSize().width, editor_size_.width));
}

void FitResolution::FitNodeVerticalRelativeEditor(engine::Node* node, FitType v, float y) {
    if (!node) return;
    node->setPositionY(FitY(v, y, DesignSize().height, editor_size_.height));
}
