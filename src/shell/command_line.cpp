#include "shell/command_line.h"

#include "shell/option_table.h"

namespace {

using Row = OptionRow<GameOptions>;

// A one-digit whole number from 1 to most, as the window and canvas scales are.
OptionSet<GameOptions> setDigit(int GameOptions::*field, int most) {
    return [=](GameOptions& o, const std::string& v, std::string& error) {
        if (v.size() != 1 || v[0] < '1' || v[0] > '0' + most) {
            error =
                "needs a whole number from 1 to " + std::to_string(most) + ", not " + quoteInput(v);
            return false;
        }
        o.*field = v[0] - '0';
        return true;
    };
}

// The window's mode: the last of --fullscreen and --windowed wins over the settings file.
OptionSet<GameOptions> setDisplay(bool fullscreen) {
    return [=](GameOptions& o, const std::string&, std::string&) {
        o.fullscreen = fullscreen;
        o.display_given = true;
        return true;
    };
}

// How a window scales the picture: the last of --whole-scale and --fit-scale
// wins over the settings file.
OptionSet<GameOptions> setWholeScale(bool whole) {
    return [=](GameOptions& o, const std::string&, std::string&) {
        o.whole_scale = whole;
        o.whole_scale_given = true;
        return true;
    };
}

// Synopsis lines: 0 playing, 1 the scores, 2 the ones that print and exit.
const Row kRows[] = {
    {{"--fullscreen", nullptr, "start fullscreen", 0, "[--fullscreen | --windowed]"},
     setDisplay(true)},
    {{"--windowed", nullptr, "start in a window (the default)", 0, ""}, setDisplay(false)},
    {{"--scale", "N",
      "open the window N times 680 x 520 (1 to 8; smaller when\n"
      "the display cannot hold it); without it the largest that\n"
      "fits the display with room to spare"},
     setDigit(&GameOptions::scale, 8)},
    {{"--whole-scale", nullptr,
      "in a window, show the picture only at whole multiples\n"
      "of its size (exact pixels, a wider black margin)",
      0, "[--whole-scale | --fit-scale]"},
     setWholeScale(true)},
    {{"--fit-scale", nullptr,
      "in a window, show the picture as large as the window\n"
      "holds, as fullscreen does (the default)",
      0, ""},
     setWholeScale(false)},
    {{"--canvas-scale", "N",
      "draw the picture at N times its resolution (1 to 4);\n"
      "without it the resolution follows the window's scale"},
     setDigit(&GameOptions::canvas_scale, 4)},
    {{"--mute", nullptr, "start with the sound off (M turns it on)"},
     setTo(&GameOptions::mute, true)},
    {{"--no-save", nullptr, "read and write no settings or scores this run"},
     setTo(&GameOptions::no_save, true)},
    {{"--reset-settings", nullptr, "forget the remembered settings, then play"},
     setTo(&GameOptions::reset_settings, true)},
    {{"--scores", nullptr,
      "print the ten best scores of each difficulty and exit,\n"
      "changing nothing on disk (only --json goes with it)",
      1, "--scores"},
     setTo(&GameOptions::scores, true)},
    {{"--json", nullptr, "with --scores: print them as one JSON object", 1},
     setTo(&GameOptions::json, true)},
    {{"--help", nullptr, "print this and exit", 2, "--help |", "-h"},
     setTo(&GameOptions::help, true)},
    {{"--version", nullptr, "print the version and exit", 2, "--version"},
     setTo(&GameOptions::version, true)},
};

const HelpText kHelp = {
    "kelvorin",
    "A brick-breaking arcade game. The pointer steers the paddle, the left\n"
    "button pulls the balls (magnet), the right button slows them (brake);\n"
    "P pauses (until a key; M only mutes), M mutes, F toggles fullscreen,\n"
    "F1 (H on the title) shows the help sheet, Escape quits. Without a mouse:\n"
    "Left/Right or A/D steer, Up or W magnet, Down or S brake (letters by their\n"
    "place on the keyboard), arrows and Enter on the title, Enter after game\n"
    "over; a gamepad's stick or d-pad steers, triggers or shoulders are the\n"
    "powers, A picks, Start pauses, Back shows the help.\n",
    "M, F, R (the title's lens), --scale, --whole-scale or --fit-scale and\n"
    "--canvas-scale are remembered in\n"
    "$XDG_CONFIG_HOME/kelvorin/settings.toml; the ten best scores of each\n"
    "difficulty in $XDG_DATA_HOME/kelvorin/scores.toml. The command line wins\n"
    "for the run it is given in. A place is shown only for a score saved for\n"
    "good; a file that cannot be read, or is from a newer version, is left\n"
    "as it is and nothing is saved into it that run.\n"
    "\n"
    "Exit status: 0 when the game is quit, 1 when no display or OpenGL can be\n"
    "used or the display goes away, 2 on a bad command line. --scores: 1 when\n"
    "the scores file cannot be read or the listing cannot be written.\n",
    21,
};

}  // namespace

std::span<const OptionRow<GameOptions>> gameOptionRows() { return kRows; }

bool parseGameOptions(int argc, const char* const* argv, GameOptions& opts, std::string& error) {
    if (!parseOptionTable(gameOptionRows(), argc, argv, opts, error)) return false;
    if (opts.json && !opts.scores) {
        error = "--json goes with --scores";
        return false;
    }
    // --scores only reads: an option for playing or for the saved files has no place beside it.
    if (opts.scores) {
        const char* with = opts.reset_settings  ? "--reset-settings"
                           : opts.scale         ? "--scale"
                           : opts.canvas_scale  ? "--canvas-scale"
                           : opts.display_given ? (opts.fullscreen ? "--fullscreen" : "--windowed")
                           : opts.mute          ? "--mute"
                           : opts.no_save       ? "--no-save"
                                                : nullptr;
        if (!with && opts.whole_scale_given)
            with = opts.whole_scale ? "--whole-scale" : "--fit-scale";
        if (with) {
            error = std::string("--scores does not go with ") + with;
            return false;
        }
    }
    return true;
}

std::string gameUsage() { return formatHelp(kHelp, optionTexts(gameOptionRows())); }
