/*
 * Formats printf-style messages and hands each one to a replaceable sink, or to stderr while none
 * is installed. log and logError both go through vformat and then emit; emit and setLogSink share
 * one sink behind a mutex. assertFailed counts the failure, logs it as an error and returns, so
 * the code after a failed check still has to cope with the bad state.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<LogSink>& currentSink() {
    static std::shared_ptr<LogSink> sink;
    return sink;
}

std::atomic<unsigned> g_assertions{0};

std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    // The first pass only measures, and it uses up its va_list, hence the copy. A negative result
    // (a formatting error) and a length of 0 both give an empty string.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
    return out;
}

void emit(LogLevel level, std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::shared_ptr<LogSink> sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // Copying the shared_ptr keeps the sink alive through the call below even if another
        // thread replaces it meanwhile.
        sink = currentSink();
    }
    // Called outside the lock, so a sink may log or swap sinks itself.
    if (sink && *sink) {
        (*sink)(level, text);
    } else {
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "E " : "", text.c_str());
    }
}

}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    emit(LogLevel::Debug, std::move(s));
}

void logError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    emit(LogLevel::Error, std::move(s));
}

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    std::shared_ptr<LogSink> previous = std::move(currentSink());
    currentSink() = sink ? std::make_shared<LogSink>(std::move(sink)) : nullptr;
    return previous ? *previous : LogSink();
}

void assertFailed(const char* msg, const char* file, const char* func, int line) {
    ++g_assertions;
    if (msg && *msg) logError("Assert failed: %s", msg);
    logError("%s function:%s line:%d", file ? file : "", func ? func : "", line);
}

unsigned assertionCount() { return g_assertions.load(); }

}  // namespace engine
