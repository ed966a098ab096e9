#pragma once
// Command line of kelvorin-sim.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shell/option_table.h"

struct SimOptions {
    uint64_t seed = 1;
    int difficulty = 1;      // menu order: 0 Easy, 1 Medium, 2 quab mode, 3 Hard, 4 Expert
    int level = 0;           // 0: the level the difficulty starts at
    long long frames = 600;  // frames after the first title screen returned
    bool autopilot = false;
    int hands = 0;       // the autopilot's device: 0 pointer, 1 keyboard, 2 pad
    std::string record;  // write the autopilot's keys or pad as a script here
    std::string script;  // empty: no script
    bool dump = false;
    long long trace = 0;   // 0: no trace lines
    bool gl = false;       // --backend gl
    int canvas_scale = 0;  // gl: canvas resolution forced (0: the platform's choice)
    bool check = false;    // exit 3 on a non-finite value or an unbounded list
    bool storm = false;
    uint64_t storm_seed = 0;
    long long rss_at = -1;         // report resident memory after this frame and at the end
    std::vector<long long> holds;  // gl: frames whose picture stays up for a screenshot
    bool sounds = false;           // print the sound events with their frames
    std::string audio_out;         // render the soundtrack into this WAV file
    bool mute = false;             // start muted, as the game's --mute
    int balls = 0;                 // extra balls served at the start of play
    std::string data_dir;          // keep the best scores here, as the game does (empty: none)
    std::string canvas_hashes;     // gl: one hash of the canvas's pixels per frame into this file
    bool help = false;
};

// The five menu items, in menu order.

// Parses argv into opts. On a bad argument returns false with a one-line
// message in error and leaves opts partly filled.
bool parseOptions(int argc, char** argv, SimOptions& opts, std::string& error);

// The rows (options.cpp) that give the parsing and --help.
std::span<const OptionRow<SimOptions>> simOptionRows();
std::string usageText();
