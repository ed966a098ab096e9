#include "shell/command_line.h"

#include <cstdio>

namespace {

// The player's text, cut short and with control and non-ASCII bytes escaped,
// so a message stays one readable line.
std::string quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f || c == '\'' || c == '\\') {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    out += "'";
    if (text.size() > kShown) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

struct Flag {
    const char* name;
    bool GameOptions::*field;
    bool value;
    bool GameOptions::*given = nullptr;
};

const Flag kFlags[] = {
    {"--help", &GameOptions::help, true},
    {"-h", &GameOptions::help, true},
    {"--version", &GameOptions::version, true},
    {"--fullscreen", &GameOptions::fullscreen, true, &GameOptions::display_given},
    {"--windowed", &GameOptions::fullscreen, false, &GameOptions::display_given},
    {"--whole-scale", &GameOptions::whole_scale, true, &GameOptions::whole_scale_given},
    {"--fit-scale", &GameOptions::whole_scale, false, &GameOptions::whole_scale_given},
    {"--mute", &GameOptions::mute, true},
    {"--no-save", &GameOptions::no_save, true},
    {"--reset-settings", &GameOptions::reset_settings, true},
    {"--scores", &GameOptions::scores, true},
    {"--json", &GameOptions::json, true},
};

struct Number {
    const char* name;
    int GameOptions::*field;
    int most;
    const char* meaning;
};

const Number kNumbers[] = {
    {"--scale", &GameOptions::scale, 8, "a whole number from 1 to 8"},
    {"--canvas-scale", &GameOptions::canvas_scale, 4, "a whole number from 1 to 4"},
};

}  // namespace

bool parseGameOptions(int argc, const char* const* argv, GameOptions& opts, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        if (arg.rfind("--", 0) == 0) {
            std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                has_value = true;
            }
        }
        bool known = false;
        for (const Flag& f : kFlags) {
            if (arg != f.name) continue;
            if (has_value) {
                error = "option " + arg + " takes no value";
                return false;
            }
            opts.*f.field = f.value;
            if (f.given) opts.*f.given = true;
            known = true;
        }
        for (const Number& n : kNumbers) {
            if (arg != n.name) continue;
            if (!has_value) {
                if (i + 1 >= argc) {
                    error = "option " + arg + " needs a value";
                    return false;
                }
                value = argv[++i];
            }
            if (value.size() != 1 || value[0] < '1' || value[0] > '0' + n.most) {
                error = arg + " needs " + n.meaning + ", not " + quoted(value);
                return false;
            }
            opts.*n.field = value[0] - '0';
            known = true;
        }
        if (!known) {
            error = "unknown argument " + quoted(argv[i]);
            return false;
        }
    }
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

const char* gameUsage() {
    return "usage: kelvorin [--fullscreen | --windowed] [--scale N] [--canvas-scale N] [--mute]\n"
           "                [--whole-scale | --fit-scale] [--no-save] [--reset-settings]\n"
           "       kelvorin --scores [--json]\n"
           "       kelvorin --help | --version\n"
           "\n"
           "A brick-breaking arcade game. The pointer steers the paddle, the left\n"
           "button pulls the balls (magnet), the right button slows them (brake);\n"
           "P pauses (until a key; M only mutes), M mutes, F toggles fullscreen,\n"
           "F1 (H on the title) shows the help sheet, Escape quits. Without a mouse:\n"
           "Left/Right or A/D steer, Up or W magnet, Down or S brake (letters by their\n"
           "place on the keyboard), arrows and Enter on the title, Enter after game\n"
           "over; a gamepad's stick or d-pad steers, triggers or shoulders are the\n"
           "powers, A picks, Start pauses, Back shows the help.\n"
           "\n"
           "  --fullscreen       start fullscreen\n"
           "  --windowed         start in a window (the default)\n"
           "  --scale N          open the window N times 680 x 520 (1 to 8; smaller when\n"
           "                     the display cannot hold it); without it the largest that\n"
           "                     fits the display with room to spare\n"
           "  --whole-scale      in a window, show the picture only at whole multiples\n"
           "                     of its size (exact pixels, a wider black margin)\n"
           "  --fit-scale        in a window, show the picture as large as the window\n"
           "                     holds, as fullscreen does (the default)\n"
           "  --canvas-scale N   draw the picture at N times its resolution (1 to 4);\n"
           "                     without it the resolution follows the window's scale\n"
           "  --mute             start with the sound off (M turns it on)\n"
           "  --no-save          read and write no settings or scores this run\n"
           "  --reset-settings   forget the remembered settings, then play\n"
           "  --scores           print the ten best scores of each difficulty and exit,\n"
           "                     changing nothing on disk (only --json goes with it)\n"
           "  --json             with --scores: print them as one JSON object\n"
           "  --help             print this and exit\n"
           "  --version          print the version and exit\n"
           "\n"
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
           "the scores file cannot be read or the listing cannot be written.\n";
}
