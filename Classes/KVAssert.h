#pragma once
#include "engine/base/Log.h"

// The game's assertion: logs the message (when not empty) and the game's source
// location, then execution goes on.
#define KV_ASSERT(cond, msg)                                                      \
    do {                                                                          \
        if (!(cond)) ::engine::assertFailed((msg), __FILE__, __func__, __LINE__); \
    } while (0)
