#pragma once
// The game's command line: one row per option (command_line.cpp) gives the
// parsing and --help.
#include <span>
#include <string>

#include "shell/option_table.h"

struct GameOptions {
    bool help = false;
    bool version = false;
    bool fullscreen = false;  // the last of --fullscreen / --windowed wins
    bool mute = false;
    bool whole_scale = false;        // the last of --whole-scale / --fit-scale wins
    bool whole_scale_given = false;  // either was given: the settings file does not decide
    bool display_given = false;  // --fullscreen or --windowed: the settings file does not decide
    bool no_save = false;        // read and write no keepsake file
    bool reset_settings = false;
    bool scores = false;   // print the best scores and exit
    bool json = false;     // ... as JSON
    int scale = 0;         // window scale; 0: chosen from the display
    int canvas_scale = 0;  // canvas resolution; 0: follows the presentation
};

// False with a one-line message in error on an unknown option or a bad value.
bool parseGameOptions(int argc, const char* const* argv, GameOptions& opts, std::string& error);

// The rows, for --help and for the checks of the man page and README.
std::span<const OptionRow<GameOptions>> gameOptionRows();
std::string gameUsage();
