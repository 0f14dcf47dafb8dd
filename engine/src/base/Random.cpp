/*
 * Serves random numbers from one process-wide source that can be swapped or reseeded; by default
 * it is a SplitMix generator seeded with 1, so runs repeat.
 */
#include "engine/base/Random.h"

#include <mutex>

namespace engine {
namespace {
std::shared_ptr<RandomSource>& installed() {
    static std::shared_ptr<RandomSource> source = std::make_shared<SplitMixRandom>(1);
    return source;
}
}  // namespace

int32_t SplitMixRandom::next31() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 31 of 64 bits, so the result is never negative: 0 to 2147483647.
    return static_cast<int32_t>(z >> 33);
}

int32_t random31() { return installed()->next31(); }

std::shared_ptr<RandomSource> setRandomSource(std::shared_ptr<RandomSource> source) {
    auto previous = installed();
    installed() = source ? std::move(source) : std::make_shared<SplitMixRandom>(1);
    return previous;
}

void setSeed(uint64_t seed) { installed() = std::make_shared<SplitMixRandom>(seed); }

}  // namespace engine
