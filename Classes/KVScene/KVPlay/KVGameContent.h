#pragma once
#include "KVScene/KVLayoutLogic.h"

// The play area: the room panels and the heroine.
class KVGameContent : public KVLayoutLogic {
public:
    explicit KVGameContent(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVGameContent() override = default;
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
