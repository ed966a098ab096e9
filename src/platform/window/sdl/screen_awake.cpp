#include "window/sdl/screen_awake.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <wayland-client.h>

#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"

namespace platform {

namespace {

bool awake_ = false;

// Wayland: the inhibitor manager, bound once on a queue of our own so that
// SDL's dispatch never sees our registry.
wl_display* display_ = nullptr;
zwp_idle_inhibit_manager_v1* manager_ = nullptr;
zwp_idle_inhibitor_v1* inhibitor_ = nullptr;

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        *static_cast<zwp_idle_inhibit_manager_v1**>(data) =
            static_cast<zwp_idle_inhibit_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {global, globalRemove};

void bindManager(wl_display* display) {
    display_ = display;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!queue || !wrapper) return;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!registry) return;
    wl_registry_add_listener(registry, &registry_listener, &manager_);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    // The manager has no events: its queue is never dispatched again.
    wl_event_queue_destroy(queue);
}

void waylandAwake(wl_display* display, wl_surface* surface, bool awake) {
    if (display != display_) bindManager(display);
    if (!manager_ || wl_display_get_error(display) != 0) return;
    if (awake && !inhibitor_) {
        inhibitor_ = zwp_idle_inhibit_manager_v1_create_inhibitor(manager_, surface);
    } else if (!awake && inhibitor_) {
        zwp_idle_inhibitor_v1_destroy(inhibitor_);
        inhibitor_ = nullptr;
    }
    wl_display_flush(display);
}

void x11Awake(Display* display, bool awake) {
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) return;
    XScreenSaverSuspend(display, awake ? True : False);
    XFlush(display);
}

}  // namespace

void KeepScreenAwake(SDL_Window* window, bool awake) {
    if (!window) awake = false;
    if (awake == awake_) return;
    awake_ = awake;
    if (!window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return;
    if (info.subsystem == SDL_SYSWM_WAYLAND)
        waylandAwake(info.info.wl.display, info.info.wl.surface, awake);
    else if (info.subsystem == SDL_SYSWM_X11)
        x11Awake(info.info.x11.display, awake);
}

}  // namespace platform
