#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "difficulty/difficulty.h"

namespace {

// Whole decimal number, optional minus sign, nothing else around it.
bool parseInteger(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    size_t i = (text[0] == '-') ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

std::string quoteInput(const std::string& text, std::size_t shown) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    out += "'";
    if (text.size() > shown) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool parseOptions(int argc, char** argv, SimOptions& opts, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_inline = false;
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_inline = true;
            }
        }
        // Options without a value.
        if (arg == "--autopilot" || arg == "--dump" || arg == "--check" || arg == "--help" || arg == "-h" ||
            arg == "--sounds" || arg == "--mute") {
            if (has_inline) {
                error = "option " + arg + " takes no value";
                return false;
            }
            if (arg == "--autopilot")
                opts.autopilot = true;
            else if (arg == "--dump")
                opts.dump = true;
            else if (arg == "--check")
                opts.check = true;
            else if (arg == "--sounds")
                opts.sounds = true;
            else if (arg == "--mute")
                opts.mute = true;
            else
                opts.help = true;
            continue;
        }
        static const char* const valued[] = {
            "--seed",         "--difficulty", "--level", "--frames", "--script",       "--trace",
            "--backend",      "--storm",      "--rss",   "--hold",   "--audio-out",    "--balls",
            "--canvas-scale", "--data-dir",   "--hands", "--record", "--canvas-hashes"};
        bool known = false;
        for (const char* v : valued) known = known || arg == v;
        if (!known) {
            error = "unknown argument " + quoteInput(argv[i]);
            return false;
        }
        if (!has_inline) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        long long n = 0;
        if (arg == "--seed") {
            if (!parseSeed(value, opts.seed)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not " + quoteInput(value);
                return false;
            }
        } else if (arg == "--difficulty") {
            const int found = difficultyNamed(value);
            if (found < 0) {
                error = "--difficulty must be one of ";
                for (int d = 0; d < kDifficulties; ++d) error += "\"" + std::string(difficulties[d].name) + "\", ";
                error += "not " + quoteInput(value);
                return false;
            }
            opts.difficulty = found;
        } else if (arg == "--level") {
            if (!parseInteger(value, 1, 14, n)) {
                error = "--level needs a level from 1 to 14, not " + quoteInput(value);
                return false;
            }
            opts.level = int(n);
        } else if (arg == "--frames") {
            if (!parseInteger(value, 0, 1000000000000LL, n)) {
                error = "--frames needs a count of 0 or more, not " + quoteInput(value);
                return false;
            }
            opts.frames = n;
        } else if (arg == "--script") {
            if (value.empty()) {
                error = "--script needs a file name";
                return false;
            }
            opts.script = value;
        } else if (arg == "--trace") {
            if (!parseInteger(value, 1, 1000000000000LL, n)) {
                error = "--trace needs a frame interval of 1 or more, not " + quoteInput(value);
                return false;
            }
            opts.trace = n;
        } else if (arg == "--backend") {
            if (value == "headless")
                opts.gl = false;
            else if (value == "gl")
                opts.gl = true;
            else {
                error = "--backend must be headless or gl, not " + quoteInput(value);
                return false;
            }
        } else if (arg == "--storm") {
            if (!parseSeed(value, opts.storm_seed)) {
                error = "--storm needs a seed from 0 to 18446744073709551615, not " + quoteInput(value);
                return false;
            }
            opts.storm = true;
        } else if (arg == "--rss") {
            if (!parseInteger(value, 0, 1000000000000LL, n)) {
                error = "--rss needs a frame number of 0 or more, not " + quoteInput(value);
                return false;
            }
            opts.rss_at = n;
        } else if (arg == "--hold") {
            if (!parseInteger(value, 0, 1000000000000LL, n)) {
                error = "--hold needs a frame number of 0 or more, not " + quoteInput(value);
                return false;
            }
            opts.holds.push_back(n);
        } else if (arg == "--audio-out") {
            if (value.empty()) {
                error = "--audio-out needs a file name";
                return false;
            }
            opts.audio_out = value;
        } else if (arg == "--balls") {
            if (!parseInteger(value, 0, 1000, n)) {
                error = "--balls needs a count from 0 to 1000, not " + quoteInput(value);
                return false;
            }
            opts.balls = int(n);
        } else if (arg == "--canvas-scale") {
            if (!parseInteger(value, 1, 4, n)) {
                error = "--canvas-scale needs a resolution from 1 to 4, not " + quoteInput(value);
                return false;
            }
            opts.canvas_scale = int(n);
        } else if (arg == "--hands") {
            if (value == "pointer")
                opts.hands = 0;
            else if (value == "keyboard")
                opts.hands = 1;
            else if (value == "pad")
                opts.hands = 2;
            else {
                error = "--hands must be pointer, keyboard or pad, not " + quoteInput(value);
                return false;
            }
        } else if (arg == "--record") {
            if (value.empty()) {
                error = "--record needs a file name";
                return false;
            }
            opts.record = value;
        } else if (arg == "--data-dir") {
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            opts.data_dir = value;
        } else if (arg == "--canvas-hashes") {
            if (value.empty()) {
                error = "--canvas-hashes needs a file name";
                return false;
            }
            opts.canvas_hashes = value;
        }
    }
    if ((opts.hands != 0 || !opts.record.empty()) && !opts.autopilot) {
        error = "--hands and --record need --autopilot";
        return false;
    }
    if (!opts.record.empty() && opts.hands == 0) {
        error = "--record needs --hands keyboard or --hands pad";
        return false;
    }
    // Headless frames are never shown, so there is no picture to hold.
    if (!opts.holds.empty() && !opts.gl) {
        error = "--hold needs --backend gl";
        return false;
    }
    if (!opts.canvas_hashes.empty() && !opts.gl) {
        error = "--canvas-hashes needs --backend gl";
        return false;
    }
    return true;
}

const char* usageText() {
    return "usage: kelvorin-sim [--seed N] [--difficulty NAME] [--level N] [--frames N]\n"
           "                    [--autopilot] [--script FILE] [--dump] [--trace N]\n"
           "                    [--backend headless|gl] [--check] [--storm SEED] [--rss N]\n"
           "                    [--hold N]... [--canvas-scale N] [--sounds]\n"
           "                    [--audio-out FILE.wav] [--mute] [--balls N]\n"
           "                    [--data-dir DIR] [--hands keyboard|pad] [--record FILE]\n"
           "                    [--canvas-hashes FILE]\n"
           "\n"
           "Runs the real game on the scripted platform: start-up, the title screen\n"
           "(the difficulty is clicked in its last frame), then N frames.\n"
           "\n"
           "  --seed N          random seed (default 1)\n"
           "  --difficulty NAME Easy, Medium (default), \"quab mode\", Hard or Expert\n"
           "  --level N         start at level N (1 to 14) instead of the difficulty's\n"
           "  --frames N        frames to run after the title returned (default 600);\n"
           "                    frames spent paused or in a later title screen count too\n"
           "  --autopilot       a steady player moves the pointer (and picks the\n"
           "                    difficulty again after a game over)\n"
           "  --hands H         with --autopilot: it plays with the pointer (default),\n"
           "                    the keyboard (arrows, Up for the magnet, Enter) or a\n"
           "                    gamepad (plugged in on the title; stick, left trigger, A)\n"
           "  --record FILE     with --hands keyboard|pad: write the keys or the pad's\n"
           "                    moves as a script that plays the same game again\n"
           "  --script FILE     input events, one per line: <frame> pointer X Y |\n"
           "                    down|up|tap left|right |\n"
           "                    key|hold|release KEY (key: down for one frame) |\n"
           "                    focus-lost | focus-gained | minimise | restore |\n"
           "                    resize W H | pad-plug | pad-unplug |\n"
           "                    pad-stick X Y (-32768..32767) |\n"
           "                    pad-trigger left|right V (0..32767) |\n"
           "                    pad-press|pad-hold|pad-release BUTTON\n"
           "                    KEY: escape space enter left right up down p r f f1\n"
           "                    h m a comma capslock, and place-a place-d place-w\n"
           "                    place-s (the keys where QWERTY has A, D, W, S)\n"
           "                    BUTTON: a b x y back start left-shoulder\n"
           "                    right-shoulder dpad-up dpad-down dpad-left dpad-right\n"
           "                    (frame 0 is the first game frame; -k, k at most 10000,\n"
           "                    is the title frame k frames before it, the difficulty\n"
           "                    is clicked in -1)\n"
           "  --dump            print the final state as one JSON object\n"
           "  --trace N         print the scalar fields as a JSON line every N frames\n"
           "  --backend B       headless (default) or gl (a real window; prints fps)\n"
           "  --check           after every frame: exit 3 on a non-finite number or an\n"
           "                    unbounded list, naming the field\n"
           "  --storm SEED      random input of every kind every frame; quit requests\n"
           "                    are counted and the run goes on\n"
           "  --rss N           print resident memory after frame N and at the end\n"
           "  --hold N          with gl: after frame N print {\"hold\":N} and keep that\n"
           "                    picture on screen for two seconds (for screenshots)\n"
           "  --sounds          print every sound event as a JSON line with its frame\n"
           "  --audio-out FILE  render the game's sound into a 16-bit 48 kHz stereo WAV,\n"
           "                    768 samples (16 ms, one timer tick) per frame\n"
           "  --mute            start with the sound muted (M toggles it, as in the game)\n"
           "  --balls N         serve N more balls at the paddle when play starts\n"
           "  --canvas-scale N  with gl: draw the canvas at N times its resolution (1 to 4)\n"
           "  --data-dir DIR    keep the best scores in DIR/scores.toml as the game does,\n"
           "                    printing {\"score_recorded\":...} at each game over that\n"
           "                    scored and is on disk for good, {\"score_not_kept\":...}\n"
           "                    when it could not be saved; without it nothing is read\n"
           "                    or written\n"
           "  --canvas-hashes FILE  with gl: after every frame, title frames included,\n"
           "                    write a hash of the canvas's pixels (at its resolution)\n"
           "                    as one line to FILE\n"
           "\n"
           "Exit status:\n"
           "  0  done (also when the game quits)\n"
           "  1  --backend gl found no display with a usable OpenGL\n"
           "  2  bad arguments or a bad script\n"
           "  3  a --check failure, or a title screen that started no game\n";
}
