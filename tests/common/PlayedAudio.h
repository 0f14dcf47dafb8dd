#pragma once
#include <string>
#include <vector>

#include "KVData/KVAudioTbl.h"
#include "engine/audio/RecordingAudio.h"

// The audio-table ids of the records of kind op, in the order they were played.
inline std::vector<int> PlayedAudioIds(const engine::RecordingAudio& audio, const std::string& op) {
    std::vector<int> out;
    for (const engine::AudioRecord& r : audio.records()) {
        if (r.op != op) continue;
        for (const auto& [id, row] : KVAudioTbl::SharedAudioTbl()->audios()) {
            if (row->GetFullFilePath() == r.path) {
                out.push_back(id);
                break;
            }
        }
    }
    return out;
}
