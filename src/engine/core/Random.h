#pragma once
// Seeded random numbers. The generator and the ranges are our own, so a seed gives the
// same game on every machine and library version.

#include <cstdint>

namespace ember {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // [min, max], in either order.
    float range(float min, float max);
    // [0, 1].
    float value();
    std::uint64_t next();

private:
    std::uint64_t s_[4];
};

}  // namespace ember
