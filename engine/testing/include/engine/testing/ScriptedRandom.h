#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Random.h"

namespace engine::testing {

// Replays the given values; when they run out it asserts once and gives 0.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int32_t> values) : values_(std::move(values)) {}
    int32_t next31() override;
    std::size_t used() const { return next_; }
    std::size_t remaining() const { return values_.size() - next_; }

private:
    std::vector<int32_t> values_;
    std::size_t next_ = 0;
    bool warned_ = false;
};

// Installs a scripted source for a scope.
class ScopedRandom {
public:
    explicit ScopedRandom(std::vector<int32_t> values);
    ~ScopedRandom();
    ScriptedRandom& source() { return *source_; }

private:
    std::shared_ptr<ScriptedRandom> source_;
    std::shared_ptr<RandomSource> previous_;
};

}  // namespace engine::testing
