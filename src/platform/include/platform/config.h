#pragma once
// What the game tells the platform before StartPlatform: the size of its
// picture, its window's client size at scale 1, the name its window goes by
// on the desktop, and the settings it read from its own environment and
// options. The platform keeps no sizes or settings of its own.
#include <string>

struct PlatformConfig {
    int canvas_w = 0, canvas_h = 0;  // the canvas, in the game's units
    int client_w = 0,
        client_h = 0;        // the window's client area at scale 1 (the canvas and its margin)
    std::string desktop_id;  // the desktop entry's name, the Wayland app id
    int canvas_scale = 0;    // the canvas resolution for the whole run (1..4; 0: chosen)
    bool debug = false;      // diagnostic lines on stderr
};

void ConfigurePlatform(const PlatformConfig& config);
const PlatformConfig& PlatformConfiguration();
