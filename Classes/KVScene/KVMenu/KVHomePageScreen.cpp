#include "KVScene/KVMenu/KVHomePageScreen.h"

#include "KVAssert.h"
#include "KVScene/KVUiLookup.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {
}

void KVHomePageScreen::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !");
    root_ = root;
    img_gift_ = KVChild<engine::ui::ImageView>(root, "Image_gift");
    KV_ASSERT(img_gift_ != nullptr, "");
}

void KVHomePageScreen::Open() { HideGiftBtn(); }

void KVHomePageScreen::HideGiftBtn() {
    if (img_gift_) img_gift_->setVisible(false);
}
