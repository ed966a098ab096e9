#pragma once
// The game's command line: --help, --version, --fullscreen, --windowed,
// --scale N.
#include <string>

struct GameOptions {
    bool help = false;
    bool version = false;
    bool fullscreen = false;  // the last of --fullscreen / --windowed wins
    int scale = 0;            // 0: chosen from the display
};

// False with a one-line message in error on an unknown option or a bad value.
bool parseGameOptions(int argc, const char* const* argv, GameOptions& opts, std::string& error);

const char* gameUsage();
