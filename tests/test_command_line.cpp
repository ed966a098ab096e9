// The game's command line read through its option table: what each option
// sets, and the one line a bad command line is refused with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

struct CommandLineCase {
    std::vector<std::string> args;
    const char* error;  // "": accepted
    const char* sets;   // accepted: what it set, as shown below
};

std::string shown(const GameOptions& o) {
    std::string s;
    if (o.help) s += "help ";
    if (o.display_given) s += o.fullscreen ? "fullscreen " : "windowed ";
    if (o.mute) s += "mute ";
    if (o.no_save) s += "no-save ";
    if (o.reset_settings) s += "reset ";
    if (o.scores) s += o.json ? "scores-json " : "scores ";
    if (o.scale) s += "scale" + std::to_string(o.scale) + " ";
    if (o.canvas_scale) s += "canvas" + std::to_string(o.canvas_scale) + " ";
    return s;
}

TEST(GameCommandLine, EachOptionSetsItsFieldAndBadOnesAreRefusedInOneLine) {
    const CommandLineCase cases[] = {
        {{}, "", ""},
        {{"--fullscreen", "--windowed"}, "", "windowed "},
        {{"--windowed", "--fullscreen", "--mute"}, "", "fullscreen mute "},
        {{"--scale=3", "--canvas-scale", "2", "--no-save"}, "", "no-save scale3 canvas2 "},
        {{"--reset-settings", "--scale", "8"}, "", "reset scale8 "},
        {{"-h"}, "", "help "},
        {{"--scores", "--json"}, "", "scores-json "},
        {{"--scale", "0"}, "--scale needs a whole number from 1 to 8, not '0'", ""},
        {{"--canvas-scale=5"}, "--canvas-scale needs a whole number from 1 to 4, not '5'", ""},
        {{"--scale=03"}, "--scale needs a whole number from 1 to 8, not '03'", ""},
        {{"--scale"}, "option --scale needs a value", ""},
        {{"--mute=yes"}, "option --mute takes no value", ""},
        {{"-h=1"}, "unknown argument '-h=1'", ""},
        {{"--json"}, "--json goes with --scores", ""},
        {{"--scores", "--windowed"}, "--scores does not go with --windowed", ""},
        {{"it's\\\x1b"}, "unknown argument 'it\\x27s\\x5c\\x1b'", ""},
        {{std::string(50, 'x')},
         "unknown argument 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'... (50 bytes)",
         ""},
    };
    for (const CommandLineCase& c : cases) {
        std::vector<const char*> argv = {"kelvorin"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
        GameOptions opts;
        std::string error;
        const bool ok = parseGameOptions(int(argv.size()), argv.data(), opts, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ok, *c.error == '\0');
        if (ok) EXPECT_EQ(shown(opts), c.sets);
    }
}

}  // namespace
