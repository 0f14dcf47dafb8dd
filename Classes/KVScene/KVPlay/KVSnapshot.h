#pragma once
#include <functional>
#include <string>

#include "KVScene/KVLayoutLogic.h"

// The photograph screen.
class KVSnapshot : public KVLayoutLogic {
public:
    explicit KVSnapshot(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVSnapshot() override = default;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // True while the root panel is shown.
    bool IsShowSnapShot() const;
    // Shows the screen and switches touches off on the play screens.
    void ShowSnapshot(std::function<void()> onClosed);
    // The menu frame's camera buttons open the screen through this; onClosed runs once
    // after it has closed.
    void ShowSnapshotWithAction(std::function<void()> onClosed);
    // Closes the screen unless an e-mail share is pending; touches come back on the play
    // screens and the on-closed callback runs once.
    void HideSnapshotWithAction();
    void set_email_pending(bool on) { is_email_pending_ = on; }

private:
    engine::ui::Layout* root_ = nullptr;
    std::string capture_path_;
    bool is_email_pending_ = false;
    bool is_picture_saved_ = false;
    std::function<void()> on_closed_;
};
