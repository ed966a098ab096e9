#pragma once
// How the notes write: the game's font and label colours.
#include "platform/present_overlay.h"

// The game's label colours: the title's rose grey, and a warmer white.
constexpr OverlayColor kRose{200, 180, 190, 1.0f};
constexpr OverlayColor kWhite{255, 245, 235, 1.0f};

OverlayTextStyle noteStyle(OverlayColor colour, float scale = 1.0f,
                           OverlayAlign align = OverlayAlign::Left);
