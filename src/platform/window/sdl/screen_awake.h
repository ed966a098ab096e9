#pragma once
// Keeps the screen from blanking while the player plays, and only then: on
// Wayland an idle inhibitor on the game's surface, on X11 the screensaver
// suspended. (SDL's own inhibitor is off: once taken it outlives its
// release when no desktop service holds the inhibition.)

struct SDL_Window;

namespace platform {

// Takes or lets go the inhibition for the window; a repeated call with the
// same wish does nothing. Without a window it lets go.
void KeepScreenAwake(SDL_Window* window, bool awake);

}  // namespace platform
