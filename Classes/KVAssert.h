#pragma once
#include <string>

#include "engine/base/Log.h"

namespace kv {
// "…/Classes/FSM/Fsm.cpp" -> "Classes/FSM/Fsm": the game's log lines name the source path
// from the Classes folder, without the extension, wherever the tree was built.
inline std::string SourcePath(const char* file) {
    std::string s = file ? file : "";
    std::size_t at = s.rfind("Classes/");
    if (at != std::string::npos) s.erase(0, at);
    std::size_t dot = s.rfind('.');
    if (dot != std::string::npos && s.find('/', dot) == std::string::npos) s.erase(dot);
    return s;
}
}  // namespace kv

// The path a unit logs under: its own file's. A unit whose logged path differs redefines it
// after its includes, with the reason beside it:
//   #undef KV_SOURCE_PATH
//   #define KV_SOURCE_PATH() std::string("Classes/...")
#define KV_SOURCE_PATH() ::kv::SourcePath(__FILE__)

// The game's assertion: logs the message (when not empty) and the unit's source path, the
// function and the line, then execution goes on.
#define KV_ASSERT(cond, msg)                                                                   \
    do {                                                                                       \
        if (!(cond)) ::engine::assertFailed((msg), KV_SOURCE_PATH().c_str(), __func__, __LINE__); \
    } while (0)
