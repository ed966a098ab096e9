#pragma once
// The game's random numbers: one generator, seeded once, drawn in a fixed order.
#include <cstdint>

int RandomInt(int min, int max);         // uniform in [min, max]
float RandomReal(float min, float max);  // uniform in [min, max)
void SeedRandom(uint64_t seed);
