#pragma once
// What the platform is told of this game before it starts: the canvas and
// window sizes, the desktop entry's name, and what the environment asks
// (KELVORIN_CANVAS_SCALE=N draws the canvas at N times its resolution for the
// whole run; KELVORIN_DEBUG, when set and not empty, prints diagnostic lines).
#include "platform/config.h"

PlatformConfig gamePlatformConfig();
