#pragma once
#include "KVScene/KVLayoutLogic.h"

// The play menu: the room's item pages, step by step.
class KVGameMenu : public KVLayoutLogic {
public:
    explicit KVGameMenu(ELayoutId id) : KVLayoutLogic(id) {}
    ~KVGameMenu() override = default;
    void InitUI(engine::ui::Layout* root) override { root_ = root; }
    void RefreshData() override {}
    float ActionInReturnDuration() override { return 0.0f; }
    float ActionOutReturnDuration() override { return 0.0f; }
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    // After the activity comes back: a rewarded video that never reported its end unlocks
    // the menu again 2.0 s later.
    void CheckVideoInterrupted();
    bool is_video_playing() const { return is_video_playing_; }
    void set_video_playing(bool on) { is_video_playing_ = on; }

private:
    void VideoInterruptedCheck();

    engine::ui::Layout* root_ = nullptr;
    bool is_video_playing_ = false;
};
