// SDL video and the one OpenGL context shared by every window: created on a
// hidden bootstrap window so images can be loaded before the game window
// exists.
#include <SDL.h>
#include <SDL_opengl.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/config.h"
#include "window/sdl/wayland_link.h"
#include "window/sdl/window_native.h"
#include "window/sdl/x11_link.h"
#include "window/system_backend.h"
#include "window/window_link.h"

namespace {

struct GLSetup {
    int state = 0;  // 0 not tried, 1 ready, -1 failed
    std::string failure;
    SDL_Window* bootstrap = nullptr;
    SDL_GLContext context = nullptr;
    std::string how;       // why this video driver: its display, or the fallback's reason
    bool wayland = false;  // the driver that made the context; asked on every pump
};

GLSetup& setup() {
    static GLSetup s;
    return s;
}

bool fail(GLSetup& s, const std::string& line) {
    s.failure = line;
    s.state = -1;
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.bootstrap) SDL_DestroyWindow(s.bootstrap);
    s.context = nullptr;
    s.bootstrap = nullptr;
    return false;
}

// The drawing layer is fixed-function OpenGL with vertex arrays, BGRA
// textures of any size and framebuffer objects: 2.0 with FBOs (3.0, or the
// ARB or EXT extension). The oldest request lets the driver give its
// ordinary compatibility context; what it gave is checked afterwards.
constexpr int kNeedMajor = 2, kNeedMinor = 0;

void requestAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kNeedMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kNeedMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// Brings SDL video up with one driver; the reason it failed otherwise.
bool tryVideo(const char* driver, std::string* why) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    *why = SDL_GetError();
    return false;
}

// Why X11 would not start: a server that answers and still refuses (most
// often an authorisation missing) is another fault than no server at all.
std::string x11Failure(const char* display, const std::string& sdl_error) {
    if (platform::X11ServerListening(display))
        return std::string("the X server on DISPLAY=") + display +
               " refused the connection (not authorised? see XAUTHORITY)";
    return std::string("no X server answers on DISPLAY=") + display + " (" + sdl_error + ")";
}

// Brings SDL video up on a real display: Wayland in a Wayland session, X11
// (XWayland there) when that fails or there is no Wayland. Left alone SDL
// falls back to its invisible offscreen driver, and a game nobody can see
// would run for ever. SDL_VIDEODRIVER still decides when set.
bool startVideo(GLSetup& s) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    bool user_choice = chosen && *chosen;
    if (user_choice &&
        (SDL_strcasecmp(chosen, "offscreen") == 0 || SDL_strcasecmp(chosen, "dummy") == 0 ||
         SDL_strcasecmp(chosen, "evdev") == 0))
        return fail(s, std::string("cannot open a display: SDL_VIDEODRIVER=") + chosen +
                           " shows no window");
    // Docks group the window with its desktop entry by this class
    // (StartupWMClass there), whatever the executable is called; on Wayland
    // the app id names the desktop entry itself.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", ProgramName(), 0);
    // The desktop entry's name without ".desktop", as the game gave it.
    const std::string& app_id = PlatformConfiguration().desktop_id;
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", app_id.empty() ? ProgramName() : app_id.c_str(), 0);
    SDL_SetHint(SDL_HINT_APP_NAME, ProgramShownName());
    // On Wayland SDL would fake a warp of the hidden pointer with a pointer
    // lock of its own (a fullscreen change warps it), trapping the pointer on
    // the title; the game holds the pointer itself, in play only.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
    // The screen may blank but in play: the game inhibits idling itself
    // then (SDL's inhibitor, once taken, outlives its release).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (user_choice) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(s, std::string("cannot open a display: SDL_VIDEODRIVER=") + chosen + " (" +
                               SDL_GetError() + ")");
        s.how = std::string("as SDL_VIDEODRIVER=") + chosen + " asks";
        return true;
    }
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    bool has_x11 = x11 && *x11, has_wayland = wayland && *wayland;
    if (!has_x11 && !has_wayland)
        return fail(s, "cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set");
    std::string why, wayland_failure;
    if (has_wayland) {
        if (tryVideo("wayland", &why)) {
            s.how = std::string("WAYLAND_DISPLAY=") + wayland;
            return true;
        }
        wayland_failure = std::string("no Wayland compositor answers on WAYLAND_DISPLAY=") +
                          wayland + " (" + why + ")";
        if (!has_x11) return fail(s, "cannot open a display: " + wayland_failure);
    }
    if (tryVideo("x11", &why)) {
        s.how = std::string("DISPLAY=") + x11;
        if (has_wayland) s.how += "; Wayland failed: " + wayland_failure;
        return true;
    }
    std::string x11_failure = x11Failure(x11, why);
    return fail(s, "cannot open a display: " +
                       (has_wayland ? wayland_failure + "; " + x11_failure : x11_failure));
}

}  // namespace

namespace platform {

namespace {

// Makes the hidden bootstrap window and the context on the driver SDL runs;
// the reason it could not otherwise (the window is left for the caller).
std::string contextFailure(GLSetup& s) {
    requestAttributes();
    s.bootstrap = SDL_CreateWindow(Sys().app_title.c_str(), 0, 0, 1, 1,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!s.bootstrap) return std::string("no usable OpenGL: ") + SDL_GetError();
    s.context = SDL_GL_CreateContext(s.bootstrap);
    if (!s.context)
        return std::string(
                   "no usable OpenGL: needs an OpenGL 2.0 context, the driver gave none (") +
               SDL_GetError() + ")";
    if (SDL_GL_MakeCurrent(s.bootstrap, s.context) != 0)
        return std::string("no usable OpenGL: ") + SDL_GetError();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return "no usable OpenGL: the driver reports no version";
    int major = 0, minor = 0;
    std::sscanf(version, "%d.%d", &major, &minor);
    bool new_enough = major > kNeedMajor || (major == kNeedMajor && minor >= kNeedMinor);
    bool fbo = major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") ||
               SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object");
    if (!new_enough || !fbo) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string("no usable OpenGL: needs OpenGL 2.0 with framebuffer objects, found ") +
               version + (fbo ? "" : " without framebuffer objects") + " (" +
               (renderer ? renderer : "unknown renderer") + ")";
    }
    return "";
}

// A context refused by GLX (indirect rendering, no DRI driver) raises an X
// error that Xlib's default handler answers with a dump and an exit: the
// game says its one line instead, naming the error.
bool makeContext(GLSetup& s) {
    platform::BeginX11ErrorCapture();
    std::string why = contextFailure(s);
    std::string x_error = platform::EndX11ErrorCapture(s.bootstrap);
    if (why.empty()) return true;
    return fail(s, x_error.empty() ? why : why + "; " + x_error);
}

bool onWayland() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && std::strcmp(d, "wayland") == 0;
}

}  // namespace

bool EnsureGLContext() {
    GLSetup& s = setup();
    if (s.state != 0) return s.state > 0;
    if (!startVideo(s)) return false;
    bool made = makeContext(s);
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const char* x11 = SDL_getenv("DISPLAY");
    if (!made && onWayland() && !(chosen && *chosen) && x11 && *x11) {
        // No OpenGL through the compositor: XWayland may still give one.
        std::string wayland_failure = s.failure;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::string why;
        s.state = 0;
        if (!tryVideo("x11", &why)) return fail(s, wayland_failure + "; " + x11Failure(x11, why));
        s.how = std::string("DISPLAY=") + x11 + "; Wayland failed: " + wayland_failure;
        made = makeContext(s);
    }
    if (!made) return false;
    s.state = 1;
    s.wayland = onWayland();
    if (PlatformConfiguration().debug)
        std::fprintf(stderr, "%s: video driver %s (%s)\n", ProgramName(),
                     SDL_GetCurrentVideoDriver(), s.how.c_str());
    return true;
}

bool OnWayland() { return setup().state > 0 && setup().wayland; }

const std::string& GLStartFailure() { return setup().failure; }

void MakeContextCurrent() {
    GLSetup& s = setup();
    if (s.state <= 0) return;
    Gadget* w = Sys().main_window;
    SDL_Window* target = (w && w->native) ? static_cast<SDL_Window*>(w->native) : s.bootstrap;
    SDL_GL_MakeCurrent(target, s.context);
}

void ShutDownVideo() {
    GLSetup& s = setup();
    if (s.state > 0 && s.context) {
        // Mesa's software renderer can deadlock joining its worker threads if
        // the display closes while a frame is still being rasterised.
        MakeContextCurrent();
        glFinish();
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(s.context);
        s.context = nullptr;
        s.bootstrap = nullptr;  // SDL_Quit takes the window with it
        s.state = 0;
    }
    SDL_Quit();
}

void* GLProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void SwapWindow() {
    Gadget* w = Sys().main_window;
    if (!w || !w->native) return;
    WaylandAskFrameDone(SDL_GetTicks64());
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(w->native));
}

void* CreateNativeWindow(const std::string& title, int x, int y, int w, int h, int style) {
    if (!EnsureGLContext()) return nullptr;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (style & WINDOW_RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
    if (!(style & WINDOW_TITLEBAR)) flags |= SDL_WINDOW_BORDERLESS;
    requestAttributes();
    SDL_Window* win = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!win) return nullptr;
    if (!(style & WINDOW_CLIENTCOORDS)) {
        // The size given was the outer size: take the frame off.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) == 0)
            SDL_SetWindowSize(win, std::max(1, w - left - right), std::max(1, h - top - bottom));
    }
    SDL_GL_MakeCurrent(win, setup().context);
    return win;
}

void DestroyNativeWindow(void* window) {
    if (!window) return;
    GLSetup& s = setup();
    SDL_Window* win = static_cast<SDL_Window*>(window);
    if (SDL_GL_GetCurrentWindow() == win) SDL_GL_MakeCurrent(s.bootstrap, s.context);
    SDL_DestroyWindow(win);
}

void SetNativeClientSize(void* window, int w, int h) {
    if (window) SDL_SetWindowSize(static_cast<SDL_Window*>(window), w, h);
}

void NativeClientSize(void* window, int* w, int* h) {
    SDL_GetWindowSize(static_cast<SDL_Window*>(window), w, h);
}

bool NativeDrawableSize(void* window, int* w, int* h) {
    if (!window) return false;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), w, h);
    return true;
}

void NativeDesktopSize(int* w, int* h) {
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *w = mode.w;
        *h = mode.h;
        return;
    }
    *w = 1024;
    *h = 768;
}

void NativeUsableArea(int* x, int* y, int* w, int* h) {
    *x = *y = 0;
    NativeDesktopSize(w, h);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    int display = 0, px = 0, py = 0;
    SDL_GetGlobalMouseState(&px, &py);
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        SDL_Point p = {px, py};
        if (SDL_GetDisplayBounds(d, &r) == 0 && SDL_PointInRect(&p, &r)) display = d;
    }
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display, &r) == 0 && r.w > 0 && r.h > 0) {
        *x = r.x;
        *y = r.y;
        *w = r.w;
        *h = r.h;
    }
}

void SetNativePointerVisible(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void DiscardNativeEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

}  // namespace platform
