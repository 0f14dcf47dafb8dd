#pragma once
#include "KVScene/KVLayoutLogic.h"

// The pass screen between rooms.
class KVGamePass : public KVLayoutLogic {
public:
    explicit KVGamePass(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVGamePass() override = default;
    void InitUI(engine::ui::Layout* root) override { root_ = root; }
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

private:
    engine::ui::Layout* root_ = nullptr;
};
