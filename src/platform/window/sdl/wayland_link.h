#pragma once
// What SDL leaves out of Wayland: telling a lost compositor from a quit, and
// whether the window can be seen (SDL reports no hidden window there).
// Every call does nothing (or returns false) when the window is not on Wayland.
#include <cstdint>

struct SDL_Window;

namespace platform {

void WatchWaylandWindow(SDL_Window* window);  // the game window and its connection
// True once the connection to the compositor has failed: SDL then reports
// an ordinary quit, but the player did not ask for one.
bool WaylandConnectionLost();

// A compositor answers a frame's "done" only while the window shows. Before
// each buffer swap this asks for the answer to that frame (unless one is
// still awaited); true when the one awaited is older than ms.
void WaylandAskFrameDone(uint64_t now_ms);
bool WaylandFrameOverdue(uint64_t now_ms, uint64_t ms);

}  // namespace platform
