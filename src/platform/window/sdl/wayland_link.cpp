/*
 * Uses Wayland frame callbacks to tell whether frames are still being answered. One callback at a
 * time is outstanding: WaylandAskFrameDone requests it and notes the time, frameDone clears it,
 * and WaylandFrameOverdue compares its age with a limit. The requests need the surface stored by
 * WatchWaylandWindow, so that call comes first.
 */
#include "window/sdl/wayland_link.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

namespace platform {

namespace {
wl_display* display_ = nullptr;
wl_surface* surface_ = nullptr;
wl_callback* awaited_ = nullptr;  // the frame callback not answered yet
uint64_t asked_ms_ = 0;

void frameDone(void*, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    if (callback == awaited_) awaited_ = nullptr;
}
const wl_callback_listener frame_listener = {frameDone};
}  // namespace

void WatchWaylandWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND) {
        display_ = info.info.wl.display;
        surface_ = info.info.wl.surface;
    }
}

bool WaylandConnectionLost() { return display_ && wl_display_get_error(display_) != 0; }

void WaylandAskFrameDone(uint64_t now_ms) {
    if (!surface_ || awaited_ || WaylandConnectionLost()) return;
    // Committed with the frame by the swap; SDL's event pump delivers the answer.
    awaited_ = wl_surface_frame(surface_);
    if (!awaited_) return;
    wl_callback_add_listener(awaited_, &frame_listener, nullptr);
    asked_ms_ = now_ms;
}

bool WaylandFrameOverdue(uint64_t now_ms, uint64_t ms) {
    // The limit itself still passes: asked at 1000 with ms 500, 1500 is not overdue and 1501 is.
    return awaited_ && now_ms > asked_ms_ + ms;
}

}  // namespace platform
