#include "window/sdl/wayland_link.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

namespace platform {

namespace {
wl_display* display_ = nullptr;
}  // namespace

void WatchWaylandWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
        display_ = info.info.wl.display;
}

bool WaylandConnectionLost() { return display_ && wl_display_get_error(display_) != 0; }

}  // namespace platform
