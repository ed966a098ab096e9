#pragma once
// Trigonometry in degrees, evaluated in double precision; callers store
// the result in a float where the game keeps floats.
#include <cmath>

inline double sind(double degrees) { return std::sin(degrees * (M_PI / 180.0)); }
inline double cosd(double degrees) { return std::cos(degrees * (M_PI / 180.0)); }
