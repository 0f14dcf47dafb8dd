/*
 * Centres the logo layout on both axes through FitResolution and keeps its root; a null root is
 * asserted and then left alone.
 */
#include "KVScene/KVLogo/KVLogoScreen.h"

#include "KVAssert.h"
#include "KVScene/FitResolution.h"
#include "engine/ui/Panel.h"

void KVLogoScreen::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !");
    root_ = root;
    if (root_) {
        FitResolution::SharedFitResolution()->FitNodeRelativeEditor(root_, FitResolution::kFitCenter,
                                                                    FitResolution::kFitCenter);
    }
}
