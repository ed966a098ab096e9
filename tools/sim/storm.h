#pragma once
// Seeded random input of every kind, for robustness runs.
#include <cstdint>
#include <random>

class Storm {
public:
    explicit Storm(uint64_t seed) : rng_(seed) {}
    // Acts on the scripted platform's input for one frame.
    void frame();

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    std::mt19937_64 rng_;
    bool escape_held_ = false;
};
