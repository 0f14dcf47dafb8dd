#pragma once
#include "KVScene/KVLayoutLogic.h"

// The logo layout (never opened by the flow; it must still build).
class KVLogoScreen : public KVLayoutLogic {
public:
    explicit KVLogoScreen(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVLogoScreen() override = default;
    void InitUI(engine::ui::Layout* root) override;
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

private:
    engine::ui::Layout* root_ = nullptr;
};
