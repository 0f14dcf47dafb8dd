#include "KVScene/KVMenu/KVMenuFrame.h"

#include "KVAssert.h"
#include "KVScene/KVUiLookup.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

// The menu frame's lines have always named its screen unit, not this file.
#undef KV_SOURCE_PATH
#define KV_SOURCE_PATH() std::string("Classes/KVScene/KVMenu/KVMenuFrameScreen")

namespace {
}

void KVMenuFrame::InitUI(engine::ui::Layout* root) {
    KV_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !");
    root_ = root;
    img_gift_ = KVChild<engine::ui::ImageView>(root, "Image_gift");
    KV_ASSERT(img_gift_ != nullptr, "");
}

void KVMenuFrame::HideGiftBtn() {
    if (img_gift_) img_gift_->setVisible(false);
}
