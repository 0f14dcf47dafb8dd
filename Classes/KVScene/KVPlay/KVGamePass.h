#pragma once
#include "KVScene/KVLayoutLogic.h"
#include "engine/ui/Panel.h"

// The pass screen between rooms.
class KVGamePass : public KVLayoutLogic {
public:
    explicit KVGamePass(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVGamePass() override = default;
    // Hidden until a room is finished.
    void InitUI(engine::ui::Layout* root) override {
        root_ = root;
        if (root_) root_->setVisible(false);
    }
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // Shows the pass screen; which room it offers next comes with the screen itself.
    void EnterGamePass() {
        if (root_) root_->setVisible(true);
    }

private:
    engine::ui::Layout* root_ = nullptr;
};
