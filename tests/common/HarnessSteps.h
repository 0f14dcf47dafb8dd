#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/testing/Harness.h"

// Steps h until pred holds; the frames stepped, or -1 after max.
inline int StepHarnessUntil(engine::testing::Harness& h, const std::function<bool()>& pred, int max) {
    for (int i = 0; i <= max; ++i) {
        if (pred()) return i;
        h.step();
    }
    return -1;
}

// A harness on root, then recorded audio installed as the audio backend.
inline void LaunchWithRecordedAudio(const std::string& root, bool context,
                                    std::unique_ptr<engine::testing::Harness>& harness,
                                    std::shared_ptr<engine::RecordingAudio>& audio) {
    engine::testing::Harness::Options options;
    options.resourceRoot = root;
    options.context = context;
    harness = std::make_unique<engine::testing::Harness>(options);
    audio = std::make_shared<engine::RecordingAudio>();
    engine::AudioEngine::setBackend(audio);
}
