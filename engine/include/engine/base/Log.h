#pragma once
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Error };
using LogSink = std::function<void(LogLevel, const std::string&)>;

// printf-style; one record per call, any length, trailing newline dropped.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Returns the previous sink. An empty sink restores the default (stderr).
LogSink setLogSink(LogSink sink);

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Non-fatal assertion: logs "Assert failed: %s" (when msg is not empty) and
// "%s function:%s line:%d", counts, and returns.
void assertFailed(const char* msg, const char* file, const char* func, int line);
unsigned assertionCount();

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                              \
    do {                                                                      \
        if (!(cond)) ::engine::assertFailed((msg), __FILE__, __func__, __LINE__); \
    } while (0)
