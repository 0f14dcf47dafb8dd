#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A value in [0, 2^31 - 1].
    virtual int32_t next31() = 0;
};

// Default: splitmix64, top 31 bits, seed 1.
class SplitMixRandom : public RandomSource {
public:
    explicit SplitMixRandom(uint64_t seed = 1) : state_(seed) {}
    int32_t next31() override;
    void seed(uint64_t s) { state_ = s; }

private:
    uint64_t state_;
};

int32_t random31();
// Installs a source (null restores the default); returns the previous one.
std::shared_ptr<RandomSource> setRandomSource(std::shared_ptr<RandomSource> source);
// Reseeds the default source (and installs it).
void setSeed(uint64_t seed);

}  // namespace engine
