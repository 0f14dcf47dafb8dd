#pragma once
#include "engine/base/Log.h"

// The data layer's non-fatal assertion: it names the game's own source path
// (without extension), as the game's log lines do, and execution goes on.
#define KV_DATA_ASSERT(cond, msg, path)                                      \
    do {                                                                     \
        if (!(cond)) ::engine::assertFailed((msg), (path), __func__, __LINE__); \
    } while (0)

// The same line for a caller that has already tested its condition and reports
// on behalf of a named operation (the shared event-row queries).
#define KV_DATA_FAIL_IN(path, func) ::engine::assertFailed("", (path), (func), __LINE__)
