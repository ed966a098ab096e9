#pragma once
// What SDL leaves out of Wayland: telling a lost compositor from a quit.
// Every call does nothing (or returns false) when the window is not on Wayland.
struct SDL_Window;

namespace platform {

void WatchWaylandWindow(SDL_Window* window);  // the game window's connection
// True once the connection to the compositor has failed: SDL then reports
// an ordinary quit, but the player did not ask for one.
bool WaylandConnectionLost();

}  // namespace platform
