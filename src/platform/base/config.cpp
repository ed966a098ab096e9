#include "platform/config.h"

namespace {

PlatformConfig& configured() {
    static PlatformConfig config;
    return config;
}

}  // namespace

void ConfigurePlatform(const PlatformConfig& config) { configured() = config; }

const PlatformConfig& PlatformConfiguration() { return configured(); }
