#include "KVScene/KVPlay/KVSnapshot.h"

#include "KVScene/KVSceneManager.h"
#include "engine/ui/Panel.h"

void KVSnapshot::InitUI(engine::ui::Layout* root) {
    root_ = root;
    if (root_) root_->setVisible(false);
}

bool KVSnapshot::IsShowSnapShot() const { return root_ && root_->isVisible(); }

void KVSnapshot::ShowSnapshot(std::function<void()> onClosed) {
    on_closed_ = std::move(onClosed);
    if (root_) root_->setVisible(true);
    KVSceneManager::SharedSceneManager()->CloseTouchble();
}

void KVSnapshot::ShowSnapshotWithAction(std::function<void()> onClosed) { ShowSnapshot(std::move(onClosed)); }

void KVSnapshot::HideSnapshotWithAction() {
    if (is_email_pending_) return;
    if (root_) root_->setVisible(false);
    KVSceneManager::SharedSceneManager()->OpenTouchble();
    std::function<void()> closed = std::move(on_closed_);
    on_closed_ = nullptr;
    if (closed) closed();
}
