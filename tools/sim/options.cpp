#include "options.h"

#include <cerrno>
#include <cstdlib>

#include "difficulty/difficulty.h"

namespace {

using Row = OptionRow<SimOptions>;
constexpr long long kMostFrames = 1000000000000LL;

// Whole decimal number, optional minus sign, nothing else around it.
bool parseInteger(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    size_t i = (text[0] == '-') ? 1 : 0;
    // A lone "-" must stop here: the digit loop would find nothing to object to and strtoll would
    // return 0.
    if (i == text.size()) return false;
    // strtoll by itself skips leading blanks and accepts a plus sign, so " 5" and "+5" are turned
    // away here first.
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would make a good
    // number fail.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Both bounds are inclusive. A number too large for long long comes back clamped, and ERANGE
    // is what tells it from a real value.
    if (errno == ERANGE || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Covers the whole unsigned 64-bit range, whose upper half parseInteger could not hold.
bool parseSeed(const std::string& text, uint64_t& out) {
    // The largest seed, 18446744073709551615, has 20 digits. A 20-digit number above it passes
    // this test and is caught by ERANGE below; padding with zeros past 20 characters is refused
    // too.
    if (text.empty() || text.size() > 20) return false;
    // strtoull accepts a minus sign and wraps, so "-1" would otherwise become the largest seed.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    out = v;
    return true;
}

bool refuse(std::string& error, const std::string& wanted, const std::string& value) {
    error = wanted + ", not " + quoteInput(value);
    return false;
}

// A whole number from lo to hi, stored by store; wanted says what it must be.
template <class Store>
OptionSet<SimOptions> setInteger(long long lo, long long hi, const char* wanted, Store store) {
    return [=](SimOptions& o, const std::string& v, std::string& error) {
        long long n = 0;
        if (!parseInteger(v, lo, hi, n)) return refuse(error, wanted, v);
        store(o, n);
        return true;
    };
}

// One of names, its index stored in field.
template <class Field>
OptionSet<SimOptions> setChoice(Field SimOptions::*field, std::vector<std::string> names,
                                const char* wanted) {
    return [=](SimOptions& o, const std::string& v, std::string& error) {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (v == names[k]) {
                o.*field = Field(k);
                return true;
            }
        return refuse(error, wanted, v);
    };
}

const char* const kSeedWanted = "needs a whole number from 0 to 18446744073709551615";

const Row kRows[] = {
    {{"--seed", "N", "random seed (default 1)"},
     [](SimOptions& o, const std::string& v, std::string& error) {
         return parseSeed(v, o.seed) || refuse(error, kSeedWanted, v);
     }},
    {{"--difficulty", "NAME", "Easy, Medium (default), \"quab mode\", Hard or Expert"},
     [](SimOptions& o, const std::string& v, std::string& error) {
         if (const int d = difficultyNamed(v); d >= 0) {
             o.difficulty = d;
             return true;
         }
         std::string wanted = "must be one of";
         for (int d = 0; d < kDifficulties; ++d)
             wanted += std::string(d ? ", \"" : " \"") + difficulties[d].name + "\"";
         return refuse(error, wanted, v);
     }},
    {{"--level", "N", "start at level N (1 to 14) instead of the difficulty's"},
     setInteger(1, 14, "needs a level from 1 to 14",
                [](SimOptions& o, long long n) { o.level = int(n); })},
    {{"--frames", "N",
      "frames to run after the title returned (default 600);\n"
      "frames spent paused or in a later title screen count too"},
     setInteger(0, kMostFrames, "needs a count of 0 or more",
                [](SimOptions& o, long long n) { o.frames = n; })},
    {{"--autopilot", nullptr,
      "a steady player moves the pointer (and picks the\n"
      "difficulty again after a game over)"},
     setTo(&SimOptions::autopilot, true)},
    {{"--hands", "H",
      "with --autopilot: it plays with the pointer (default),\n"
      "the keyboard (arrows, Up for the magnet, Enter) or a\n"
      "gamepad (plugged in on the title; stick, left trigger, A)",
      0, "[--hands keyboard|pad]"},
     setChoice(&SimOptions::hands, {"pointer", "keyboard", "pad"},
               "must be pointer, keyboard or pad")},
    {{"--record", "FILE",
      "with --hands keyboard|pad: write the keys or the pad's\n"
      "moves as a script that plays the same game again"},
     setName(&SimOptions::record, "needs a file name")},
    {{"--script", "FILE",
      "input events, one per line: <frame> pointer X Y |\n"
      "down|up|tap left|right |\n"
      "key|hold|release KEY (key: down for one frame) |\n"
      "focus-lost | focus-gained | minimise | restore |\n"
      "resize W H | pad-plug | pad-unplug |\n"
      "pad-stick X Y (-32768..32767) |\n"
      "pad-trigger left|right V (0..32767) |\n"
      "pad-press|pad-hold|pad-release BUTTON\n"
      "KEY: escape space enter left right up down p r f f1\n"
      "h m a comma capslock, and place-a place-d place-w\n"
      "place-s (the keys where QWERTY has A, D, W, S)\n"
      "BUTTON: a b x y back start left-shoulder\n"
      "right-shoulder dpad-up dpad-down dpad-left dpad-right\n"
      "(frame 0 is the first game frame; -k, k at most 10000,\n"
      "is the title frame k frames before it, the difficulty\n"
      "is clicked in -1)"},
     setName(&SimOptions::script, "needs a file name")},
    {{"--dump", nullptr, "print the final state as one JSON object"},
     setTo(&SimOptions::dump, true)},
    {{"--trace", "N", "print the scalar fields as a JSON line every N frames"},
     setInteger(1, kMostFrames, "needs a frame interval of 1 or more",
                [](SimOptions& o, long long n) { o.trace = n; })},
    {{"--backend", "B", "headless (default) or gl (a real window; prints fps)", 0,
      "[--backend headless|gl]"},
     setChoice(&SimOptions::gl, {"headless", "gl"}, "must be headless or gl")},
    {{"--check", nullptr,
      "after every frame: exit 3 on a non-finite number or an\n"
      "unbounded list, naming the field"},
     setTo(&SimOptions::check, true)},
    {{"--storm", "SEED",
      "random input of every kind every frame; quit requests\n"
      "are counted and the run goes on"},
     [](SimOptions& o, const std::string& v, std::string& error) {
         if (!parseSeed(v, o.storm_seed))
             return refuse(error, "needs a seed from 0 to 18446744073709551615", v);
         o.storm = true;
         return true;
     }},
    {{"--rss", "N", "print resident memory after frame N and at the end"},
     setInteger(0, kMostFrames, "needs a frame number of 0 or more",
                [](SimOptions& o, long long n) { o.rss_at = n; })},
    {{"--hold", "N",
      "with gl: after frame N print {\"hold\":N} and keep that\n"
      "picture on screen for two seconds (for screenshots)",
      0, "[--hold N]..."},
     setInteger(0, kMostFrames, "needs a frame number of 0 or more",
                [](SimOptions& o, long long n) { o.holds.push_back(n); })},
    {{"--sounds", nullptr, "print every sound event as a JSON line with its frame"},
     setTo(&SimOptions::sounds, true)},
    {{"--audio-out", "FILE",
      "render the game's sound into a 16-bit 48 kHz stereo WAV,\n"
      "768 samples (16 ms, one timer tick) per frame",
      0, "[--audio-out FILE.wav]"},
     setName(&SimOptions::audio_out, "needs a file name")},
    {{"--mute", nullptr, "start with the sound muted (M toggles it, as in the game)"},
     setTo(&SimOptions::mute, true)},
    {{"--balls", "N", "serve N more balls at the paddle when play starts"},
     setInteger(0, 1000, "needs a count from 0 to 1000",
                [](SimOptions& o, long long n) { o.balls = int(n); })},
    {{"--canvas-scale", "N", "with gl: draw the canvas at N times its resolution (1 to 4)"},
     setInteger(1, 4, "needs a resolution from 1 to 4",
                [](SimOptions& o, long long n) { o.canvas_scale = int(n); })},
    {{"--data-dir", "DIR",
      "keep the best scores in DIR/scores.toml as the game does,\n"
      "printing {\"score_recorded\":...} at each game over that\n"
      "scored and is on disk for good, {\"score_not_kept\":...}\n"
      "when it could not be saved; without it nothing is read\n"
      "or written"},
     setName(&SimOptions::data_dir, "needs a folder")},
    {{"--canvas-hashes", "FILE",
      "with gl: after every frame, title frames included,\n"
      "write a hash of the canvas's pixels (at its resolution)\n"
      "as one line to FILE"},
     setName(&SimOptions::canvas_hashes, "needs a file name")},
    {{"--help", nullptr, "print this and exit", 0, "", "-h"}, setTo(&SimOptions::help, true)},
};

const HelpText kHelp = {
    "kelvorin-sim",
    "Runs the real game on the scripted platform: start-up, the title screen\n"
    "(the difficulty is clicked in its last frame), then N frames.\n",
    "Exit status:\n"
    "  0  done (also when the game quits)\n"
    "  1  --backend gl found no display with a usable OpenGL\n"
    "  2  bad arguments or a bad script\n"
    "  3  a --check failure, or a title screen that started no game\n",
    20,
};

}  // namespace

std::span<const OptionRow<SimOptions>> simOptionRows() { return kRows; }

bool parseOptions(int argc, char** argv, SimOptions& opts, std::string& error) {
    if (!parseOptionTable(simOptionRows(), argc, argv, opts, error)) return false;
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

std::string usageText() { return formatHelp(kHelp, optionTexts(simOptionRows())); }
