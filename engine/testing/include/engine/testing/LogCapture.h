/*
 * Declares a scoped log recorder whose queries can run while other threads log. Results are
 * returned as copies, so they stay valid after clear() or destruction.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine::testing {

// Collects log records while alive; restores the previous sink afterwards.
class LogCapture {
public:
    struct Record {
        LogLevel level;
        std::string text;
    };
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Record> records() const;
    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    std::size_t count(const std::string& fragment) const;
    void clear();

private:
    // Owned through a raw pointer and deleted in the destructor, hence the deleted copy
    // operations.
    struct State;
    State* state_;
    LogSink previous_;
};

}  // namespace engine::testing
