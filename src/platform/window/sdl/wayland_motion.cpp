#include "window/sdl/wayland_motion.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cmath>
#include <cstring>

#include "relative-pointer-unstable-v1-client-protocol.h"

namespace platform {

namespace {

wl_display* display_ = nullptr;
wl_event_queue* queue_ = nullptr;  // ours: SDL's dispatch never sees these events
wl_seat* seat_ = nullptr;
wl_pointer* pointer_ = nullptr;
zwp_relative_pointer_manager_v1* manager_ = nullptr;
zwp_relative_pointer_v1* relative_ = nullptr;
double dx_ = 0, dy_ = 0;  // motion not taken yet
bool tried_ = false;

void motion(void*, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
            wl_fixed_t, wl_fixed_t) {
    dx_ += wl_fixed_to_double(dx);
    dy_ += wl_fixed_to_double(dy);
}
const zwp_relative_pointer_v1_listener relative_listener = {motion};

// Our pointer's own events say nothing the game needs.
void enter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void leave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void pointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
// Bound at version 1 (below), so only these events ever come.
const wl_pointer_listener pointer_listener = [] {
    wl_pointer_listener l{};
    l.enter = enter;
    l.leave = leave;
    l.motion = pointerMotion;
    l.button = button;
    l.axis = axis;
    return l;
}();

void capabilities(void*, wl_seat* seat, uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat);
        if (pointer_) wl_pointer_add_listener(pointer_, &pointer_listener, nullptr);
    }
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener seat_listener = {capabilities, seatName};

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        if (seat_) wl_seat_add_listener(seat_, &seat_listener, nullptr);
    } else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
        manager_ = static_cast<zwp_relative_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_relative_pointer_manager_v1_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {global, globalRemove};

}  // namespace

bool WaylandMotionStart(SDL_Window* window) {
    if (tried_) return relative_ != nullptr;
    tried_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return false;
    display_ = info.info.wl.display;
    queue_ = wl_display_create_queue(display_);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (!queue_ || !wrapper) return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!registry) return false;
    wl_registry_add_listener(registry, &registry_listener, nullptr);
    wl_display_roundtrip_queue(display_, queue_);  // the globals
    wl_display_roundtrip_queue(display_, queue_);  // the seat's capabilities
    if (!manager_ || !pointer_) return false;
    relative_ = zwp_relative_pointer_manager_v1_get_relative_pointer(manager_, pointer_);
    if (!relative_) return false;
    zwp_relative_pointer_v1_add_listener(relative_, &relative_listener, nullptr);
    wl_display_flush(display_);
    return true;
}

void WaylandMotionTake(int* dx, int* dy) {
    *dx = *dy = 0;
    if (!relative_ || wl_display_get_error(display_) != 0) return;
    // SDL's pump reads the connection; the events for us wait on our queue.
    wl_display_dispatch_queue_pending(display_, queue_);
    *dx = int(std::trunc(dx_));
    *dy = int(std::trunc(dy_));
    dx_ -= *dx;
    dy_ -= *dy;
}

}  // namespace platform
