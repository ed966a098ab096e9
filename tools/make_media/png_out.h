// Writing pictures as PNG in a chosen colour type, byte-reproducibly.
#pragma once
#include <string>

#include "gfx.h"

namespace mm {

enum class Format {
    PaletteMasked,    // palette, no alpha: black where transparent, never black where opaque
    PaletteAdditive,  // palette, no alpha: composited over black (drawn as light)
    PaletteTrns,      // palette + tRNS: a two-entry solid/clear collision shape (alpha >= 0.5)
    Rgb,              // composited over black
    Rgba,
};

// matte: colour that half-covered edge pixels of masked pictures blend toward.
bool writePng(const std::string& path, const Canvas& c, Format f,
              Col matte = {0.02f, 0.02f, 0.03f, 1});

// 8-bit conversion shared by the writer and the self-checks.
inline int to8(float v) { return int(std::lround(clamp01(v) * 255.0f)); }

}  // namespace mm
