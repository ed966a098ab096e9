// Kelvorin: the command line, start-up, the title screen, then the event loop for ever.
#include <cstdio>
#include <string>

#include "platform/desktop.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "shell/command_line.h"
#include "shell/keepsakes.h"
#include "shell/startup.h"
#include "sound/sound.h"

int main(int argc, char** argv) {
    UseDesktop();
    GameOptions opts;
    std::string error;
    if (!parseGameOptions(argc, argv, opts, error)) {
        std::fprintf(stderr, "kelvorin: %s (try --help)\n", error.c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(gameUsage().c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::puts("kelvorin " KELVORIN_VERSION);
        return 0;
    }
    if (opts.scores) return printScores(opts.json);
    setUpKeepsakes(opts);
    SetWindowStartScale(opts.scale);
    SetStartFullscreen(opts.fullscreen);
    SetWholeScaleWindow(opts.whole_scale);
    if (opts.mute) SetSoundMuted(true);
    if (opts.canvas_scale > 0) SetCanvasResolution(opts.canvas_scale);
    startup();
    eventLoop();
}
