// Every test runs on the platform as the game configures it, those too that
// open the game's window or a canvas without booting the game.
#include "shell/platform_config.h"

namespace {

const bool configured = [] {
    ConfigurePlatform(gamePlatformConfig());
    return true;
}();

}  // namespace
