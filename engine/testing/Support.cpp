/*
 * Installs log, random and clock replacements for tests and puts the previous ones back when their
 * scopes end. Log records pass from the engine's sink into a mutex-guarded heap state, which the
 * query methods read under the same lock. Replacements restore what they found, so nested scopes
 * must end in reverse order of creation.
 */
#include <algorithm>
#include <mutex>

#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/ScriptedRandom.h"

namespace engine::testing {

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<Record> records;
    bool echo = false;
};

LogCapture::LogCapture(bool echo) : state_(new State) {
    state_->echo = echo;
    State* st = state_;
    // The sink holds the State pointer, not this, so it depends only on the heap block staying
    // alive.
    previous_ = setLogSink([st](LogLevel level, const std::string& text) {
        std::lock_guard<std::mutex> lock(st->mutex);
        st->records.push_back({level, text});
        if (st->echo) std::fprintf(stderr, "%s\n", text.c_str());
    });
}

LogCapture::~LogCapture() {
    // The old sink returns before the delete because the installed one still points at state_.
    setLogSink(std::move(previous_));
    delete state_;
}

std::vector<LogCapture::Record> LogCapture::records() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->records;
}

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> out;
    // Iterates over a copy and takes no lock here: records() locks the non-recursive mutex itself.
    for (const auto& r : records()) out.push_back(r.text);
    return out;
}

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

std::size_t LogCapture::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return static_cast<std::size_t>(std::count_if(state_->records.begin(), state_->records.end(),
        [&](const Record& r) { return r.text.find(fragment) != std::string::npos; }));
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->records.clear();
}

int32_t ScriptedRandom::next31() {
    // Only scripted values advance next_, so used() does not count the zeros returned after the
    // end.
    if (next_ < values_.size()) return values_[next_++];
    if (!warned_) {
        warned_ = true;
        ENGINE_ASSERT(false, "scripted random values used up");
    }
    return 0;
}

ScopedRandom::ScopedRandom(std::vector<int32_t> values)
    : source_(std::make_shared<ScriptedRandom>(std::move(values))) {
    previous_ = setRandomSource(source_);
}

ScopedRandom::~ScopedRandom() { setRandomSource(previous_); }

ScopedClock::ScopedClock() : clock_(std::make_shared<ManualClock>()) { previous_ = setClock(clock_); }

ScopedClock::~ScopedClock() { setClock(previous_); }

}  // namespace engine::testing
