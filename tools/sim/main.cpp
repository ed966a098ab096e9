// kelvorin-sim: the real game on a scripted platform, for replays, soak and
// storm runs and benchmarks. `kelvorin-sim --help` lists the options.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "script.h"
#include "sim.h"

int main(int argc, char** argv) {
    SimOptions opts;
    std::string error;
    if (!parseOptions(argc, argv, opts, error)) {
        std::fprintf(stderr, "kelvorin-sim: %s (try --help)\n", error.c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    std::vector<ScriptEvent> events;
    if (!opts.script.empty() && !loadScript(opts.script, events, error)) {
        std::fprintf(stderr, "kelvorin-sim: %s\n", error.c_str());
        return 2;
    }
    Simulator sim(opts, std::move(events));
    return sim.run();
}
