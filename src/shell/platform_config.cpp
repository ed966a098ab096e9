#include "shell/platform_config.h"

#include <cstdlib>

#include "core/canvas.h"

namespace {

// 1 to 4, or 0 when unset or not a number in that range.
int canvasScaleFromEnvironment() {
    const char* v = std::getenv("KELVORIN_CANVAS_SCALE");
    if (!v || !*v) return 0;
    char* end = nullptr;
    long k = std::strtol(v, &end, 10);
    return end && *end == '\0' && k >= 1 && k <= 4 ? int(k) : 0;
}

}  // namespace

PlatformConfig gamePlatformConfig() {
    PlatformConfig c;
    c.canvas_w = kCanvasWidth;
    c.canvas_h = kCanvasHeight;
    c.client_w = kClientWidth;
    c.client_h = kClientHeight;
    c.desktop_id = KELVORIN_DESKTOP_ID;
    c.canvas_scale = canvasScaleFromEnvironment();
    const char* debug = std::getenv("KELVORIN_DEBUG");
    c.debug = debug && *debug;
    return c;
}
