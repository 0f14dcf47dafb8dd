#include "KVScene/KVMenu/KVMenuFrame.h"

#include "KVData/KVDataAssert.h"
#include "KVScene/KVUiLookup.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {
constexpr const char* kSource = "Classes/KVScene/KVMenu/KVMenuFrameScreen";
}

void KVMenuFrame::InitUI(engine::ui::Layout* root) {
    KV_DATA_ASSERT(root != nullptr, "KVGameBackground: ui::Layout* null !", kSource);
    root_ = root;
    img_gift_ = KVChild<engine::ui::ImageView>(root, "Image_gift");
    KV_DATA_ASSERT(img_gift_ != nullptr, "", kSource);
}

void KVMenuFrame::HideGiftBtn() {
    if (img_gift_) img_gift_->setVisible(false);
}
