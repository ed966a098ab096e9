#include "shell/command_line.h"

bool parseGameOptions(int argc, const char* const* argv, GameOptions& opts, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                has_value = true;
            }
        }
        if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "--fullscreen" ||
            arg == "--windowed") {
            if (has_value) {
                error = "option " + arg + " takes no value";
                return false;
            }
            if (arg == "--version") opts.version = true;
            else if (arg == "--fullscreen") opts.fullscreen = true;
            else if (arg == "--windowed") opts.fullscreen = false;
            else opts.help = true;
            continue;
        }
        if (arg != "--scale") {
            error = "unknown argument '" + std::string(argv[i]) + "'";
            return false;
        }
        if (!has_value) {
            if (i + 1 >= argc) {
                error = "option --scale needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (value.size() != 1 || value[0] < '1' || value[0] > '8') {
            error = "--scale needs a whole number from 1 to 8, not '" + value + "'";
            return false;
        }
        opts.scale = value[0] - '0';
    }
    return true;
}

const char* gameUsage() {
    return "usage: kelvorin [--fullscreen | --windowed] [--scale N]\n"
           "       kelvorin --help | --version\n"
           "\n"
           "A brick-breaking arcade game. The pointer steers the paddle, the left\n"
           "button pulls the balls (magnet), the right button slows them (brake);\n"
           "P pauses, F toggles fullscreen, Escape quits.\n"
           "\n"
           "  --fullscreen   start fullscreen\n"
           "  --windowed     start in a window (the default)\n"
           "  --scale N      open the window N times 680 x 520 (1 to 8); without it\n"
           "                 the largest that fits the display with room to spare\n"
           "  --help         print this and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Exit status: 0 when the game is quit, 1 when no display or OpenGL can be\n"
           "used or the display goes away, 2 on a bad command line.\n";
}
