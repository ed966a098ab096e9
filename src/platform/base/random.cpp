// Uniform random numbers from xoshiro256** seeded through splitmix64: small,
// fast and the same sequence on every machine and compiler (std::
// distributions are not).
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/random.h"

namespace {

constexpr uint64_t kDefaultSeed = 0x4b656c766f72696eULL;

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Xoshiro {
    uint64_t s[4];
    explicit Xoshiro(uint64_t seed) { Seed(seed); }
    void Seed(uint64_t seed) {
        for (uint64_t& w : s) w = splitmix(seed);
    }
    uint64_t Next() {
        uint64_t result = rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

Xoshiro& generator() {
    static Xoshiro g(kDefaultSeed);
    return g;
}

// Uniform in [0, range) without modulo bias (Lemire's method).
uint64_t below(uint64_t range) {
    uint32_t r32 = uint32_t(range);
    if (range > 0xffffffffULL) return generator().Next() >> 32;  // the whole 32-bit span
    uint64_t m = (generator().Next() >> 32) * r32;
    if (uint32_t(m) < r32) {
        uint32_t threshold = uint32_t(-r32) % r32;
        while (uint32_t(m) < threshold) m = (generator().Next() >> 32) * r32;
    }
    return m >> 32;
}

}  // namespace

int RandomInt(int min, int max) {
    if (min > max) std::swap(min, max);
    uint64_t range = uint64_t(int64_t(max) - int64_t(min)) + 1;
    return int(int64_t(min) + int64_t(below(range)));
}

float RandomReal(float min, float max) {
    double u = double(generator().Next() >> 11) * 0x1.0p-53;  // [0, 1)
    float r = float(double(min) + (double(max) - double(min)) * u);
    // Rounding to float may land on max itself; the range stays half-open.
    if (min < max && r >= max) r = std::nextafter(max, min);
    if (min > max && r <= max) r = std::nextafter(max, min);
    return r;
}

void SeedRandom(uint64_t seed) { generator().Seed(seed); }
