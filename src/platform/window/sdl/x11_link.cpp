#include "window/sdl/x11_link.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system.h"

namespace platform {

namespace {

Display* display_ = nullptr;
Window watched_ = 0;
volatile bool gone_ = false;
bool installed_ = false;

// Writes dpy and win only on success, so WatchX11Window leaves the stored display alone when the
// window is null or not on X11.
bool x11Of(SDL_Window* window, Display** dpy, Window* win) {
    if (!window) return false;
    SDL_SysWMinfo info;
    // SDL refuses to fill the structure unless its version field is set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *dpy = info.info.x11.display;
    *win = info.info.x11.window;
    return true;
}

void say(const char* line) {
    // Only write(2): this may run inside Xlib with the connection broken.
    ssize_t n = write(STDERR_FILENO, line, std::strlen(line));
    (void)n;
}

int onIOError(Display*) {
    say(ProgramName());
    say(": the connection to the X server was lost\n");
    _exit(1);
}

int onError(Display* dpy, XErrorEvent* e) {
    // Until a window is watched the id is 0, and the first test keeps an error that carries
    // resource 0 from matching it.
    if (watched_ != 0 && e->resourceid == watched_) {
        gone_ = true;  // destroyed from outside: the game treats it as a close
        return 0;
    }
    if (gone_) return 0;  // the aftermath of the same loss
    char text[160] = "";
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    char line[256];
    std::snprintf(line, sizeof line, "%s: X error: %s (request %d.%d)\n", ProgramName(), text,
                  int(e->request_code), int(e->minor_code));
    say(line);
    _exit(1);
}

char captured_[256] = "";
int (*before_capture_)(Display*, XErrorEvent*) = nullptr;

int onCaptured(Display* dpy, XErrorEvent* e) {
    if (captured_[0]) return 0;
    char text[160] = "";
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::snprintf(captured_, sizeof captured_, "X error: %s (request %d.%d)", text,
                  int(e->request_code), int(e->minor_code));
    return 0;
}

}  // namespace

void BeginX11ErrorCapture() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    captured_[0] = '\0';
    before_capture_ = XSetErrorHandler(onCaptured);
}

std::string EndX11ErrorCapture(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return "";
    Display* dpy = nullptr;
    Window win = 0;
    if (x11Of(window, &dpy, &win)) XSync(dpy, False);  // errors still on their way
    XSetErrorHandler(before_capture_);
    return captured_;
}

void InstallX11Handlers() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    installed_ = true;
    XSetIOErrorHandler(onIOError);
    XSetErrorHandler(onError);
}

void KeepX11Handlers() {
    // Libraries that swap a handler in for a moment may put back an older one.
    if (!installed_) return;
    XSetIOErrorHandler(onIOError);
    XSetErrorHandler(onError);
}

void WatchX11Window(SDL_Window* window) {
    Window w = 0;
    if (x11Of(window, &display_, &w)) watched_ = w;
}

bool X11WindowGone() { return gone_; }

bool X11HasWindowManager() {
    if (!display_) return false;
    // A compliant window manager names its check window on the root window.
    Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", True);
    // With True the atom is looked up but not created, so None means that no client has ever named
    // the property.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property also returns Success, with type None and count 0, so type and count are
    // checked too.
    bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

bool X11ServerListening(const char* display) {
    if (!display) return false;
    std::string d = display;
    // The last colon splits, and atoi stops at the dot: "localhost:10.1" gives host "localhost"
    // and number 10, hence TCP port 6010, while ":0" has an empty host and takes the local
    // sockets.
    size_t colon = d.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = d.substr(0, colon);
    int number = std::atoi(d.c_str() + colon + 1);
    if (host.empty() || host == "unix") {
        // The abstract socket first (what servers on Linux listen on), then the file.
        std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        for (bool abstract : {true, false}) {
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) return false;
            sockaddr_un a = {};
            a.sun_family = AF_UNIX;
            std::memcpy(a.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
            // The extra byte is the leading zero of the abstract name or the closing zero of the
            // file path. The length must be exact, since every byte counts in an abstract name.
            socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
            bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), len) == 0;
            close(fd);
            if (ok) return true;
        }
        return false;
    }
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        ok = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

bool X11WindowSize(SDL_Window* window, int* w, int* h) {
    Display* dpy = nullptr;
    Window win = 0;
    if (!x11Of(window, &dpy, &win)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, win, &a)) return false;
    *w = a.width;
    *h = a.height;
    return true;
}

namespace {
// The pointer on the screen and in the window, as the X server has it now.
bool queryPointer(SDL_Window* window, int* screen_x, int* screen_y, int* win_x, int* win_y) {
    Display* dpy = nullptr;
    Window win = 0;
    if (!x11Of(window, &dpy, &win)) return false;
    Window root = 0, child = 0;
    unsigned mask = 0;
    return XQueryPointer(dpy, win, &root, &child, screen_x, screen_y, win_x, win_y, &mask) == True;
}
}  // namespace

bool X11PointerIn(SDL_Window* window, int* x, int* y) {
    int sx = 0, sy = 0;
    return queryPointer(window, &sx, &sy, x, y);
}

bool X11PointerOnScreen(SDL_Window* window, int* x, int* y) {
    int wx = 0, wy = 0;
    return queryPointer(window, x, y, &wx, &wy);
}

}  // namespace platform
