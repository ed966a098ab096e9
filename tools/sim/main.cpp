// kelvorin-sim: the real game on a scripted platform, for replays, soak and
// storm runs and benchmarks. `kelvorin-sim --help` lists the options.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "options.h"
#include "script.h"
#include "sim.h"
#ifdef KELVORIN_SIM_DESKTOP
#include "platform/desktop.h"
#else

namespace {

// The simulator links no display library; --backend gl runs the same
// simulator linked with the desktop, kelvorin-sim-gl beside this executable,
// with the same arguments (and the same name, which its messages carry).
int runWithDesktop(char** argv) {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) {
        std::fprintf(stderr, "kelvorin-sim: cannot find its own executable: %s\n",
                     std::strerror(errno));
        return 1;
    }
    path.resize(std::size_t(n));
    path = path.substr(0, path.rfind('/') + 1) + "kelvorin-sim-gl";
    execv(path.c_str(), argv);
    std::fprintf(stderr, "kelvorin-sim: --backend gl needs %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return 1;
}

}  // namespace
#endif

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
#ifdef KELVORIN_SIM_DESKTOP
    UseDesktop();
#else
    if (opts.gl) return runWithDesktop(argv);
#endif
    std::vector<ScriptEvent> events;
    if (!opts.script.empty() && !loadScript(opts.script, events, error)) {
        std::fprintf(stderr, "kelvorin-sim: %s\n", error.c_str());
        return 2;
    }
    Simulator sim(opts, std::move(events));
    return sim.run();
}
