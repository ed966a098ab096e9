#pragma once
// What SDL leaves out of X11: fatal-error handling that never touches the
// dead connection again, telling a destroyed window from other faults,
// whether a window manager runs, and the server's own view of the window.
// Every call does nothing (or returns false) when the window is not on X11.
#include <string>

struct SDL_Window;

namespace platform {

// Replaces Xlib's handlers on SDL's connection: a lost connection prints one
// line and ends the process at once (no exit handlers: they would talk to
// the server); an error naming the game window marks it gone; any other
// error prints one line and ends with status 1.
void InstallX11Handlers();
void KeepX11Handlers();                   // installs them again should something have replaced them
void WatchX11Window(SDL_Window* window);  // the game window, for the gone test
bool X11WindowGone();

// While the OpenGL context is made, an X error (GLX refusing a context, as
// with indirect rendering or no DRI driver) is a driver that gives no
// OpenGL, not a fault of the game: it is kept, not fatal. The end flushes
// the window's connection and returns the first error's text, or "".
void BeginX11ErrorCapture();
std::string EndX11ErrorCapture(SDL_Window* window);

bool X11HasWindowManager();
// True when something accepts connections where DISPLAY points (a local
// socket or TCP port 6000 + n), whether or not it lets us in.
bool X11ServerListening(const char* display);
// The window's size and the pointer inside it, as the server has them now.
bool X11WindowSize(SDL_Window* window, int* w, int* h);
bool X11PointerIn(SDL_Window* window, int* x, int* y);
bool X11PointerOnScreen(SDL_Window* window, int* x, int* y);  // root window pixels

}  // namespace platform
