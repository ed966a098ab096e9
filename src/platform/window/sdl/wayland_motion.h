#pragma once
// The player's own pointer motion on Wayland, apart from SDL's: while the
// pointer is locked a compositor also reports the surface moving under it
// (fullscreen, a tile turned floating), and SDL hands that on as motion.
// The relative-pointer events of a pointer of our own are the player's alone.

struct SDL_Window;

namespace platform {

// Binds the seat's pointer and its relative motion once, on the window's
// connection; false when the compositor offers no relative pointer.
bool WaylandMotionStart(SDL_Window* window);
// The motion since the last call, in whole surface pixels (the fractions
// are kept for the next one). Without a start it gives 0, 0.
void WaylandMotionTake(int* dx, int* dy);

}  // namespace platform
