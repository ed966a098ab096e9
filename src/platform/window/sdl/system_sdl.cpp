// The SDL backend: a real window, SDL events turned into queued events and
// polled state, and a timer that runs on the GUI thread by waking the event
// wait at each deadline (no timer thread, no busy waiting).
#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/config.h"
#include "window/sdl/screen_awake.h"
#include "window/sdl/wayland_link.h"
#include "window/sdl/wayland_motion.h"
#include "window/sdl/window_native.h"
#include "window/sdl/x11_link.h"
#include "window/system_backend.h"
#include "window/window_link.h"

namespace platform {

namespace {

// SDL keycodes to the Windows virtual-key numbers the game asks for.
int virtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + (k - SDLK_KP_1);
    // clang-format off
    switch (k) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: case SDLK_MENU: return 93;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: case SDLK_KP_COMMA: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: case SDLK_KP_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default:
        if (k >= SDLK_F13 && k <= SDLK_F24) return 124 + (k - SDLK_F13);
        return 0;
    }
    // clang-format on
}

// Keys by place, for steering and the powers whatever the layout.
int placeKey(SDL_Scancode c) {
    switch (c) {
    case SDL_SCANCODE_A:
        return KEY_PLACE_A;
    case SDL_SCANCODE_D:
        return KEY_PLACE_D;
    case SDL_SCANCODE_W:
        return KEY_PLACE_W;
    case SDL_SCANCODE_S:
        return KEY_PLACE_S;
    default:
        return 0;
    }
}

int gameButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT:
        return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return 3;
    case SDL_BUTTON_X1:
        return 4;
    case SDL_BUTTON_X2:
        return 5;
    default:
        return 0;
    }
}

class SdlBackend final : public SystemBackend {
public:
    ~SdlBackend() override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        for (auto& g : Sys().gadgets) {
            if (g->native) DestroyNativeWindow(g->native);
            g->native = nullptr;
        }
    }

    void Start() override {
        if (!EnsureGLContext()) {
            std::fprintf(stderr, "%s: %s\n", ProgramName(), GLStartFailure().c_str());
            std::exit(1);
        }
        SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        // Pads come in as device-added events, those already plugged in too.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0 && debug_)
            std::fprintf(stderr, "%s: no gamepads: %s\n", ProgramName(), SDL_GetError());
        SDL_StopTextInput();  // keys only; no text input method in the way
        InstallX11Handlers();
        // SDL turns SIGINT and SIGTERM into a quit; a hang-up or a quit
        // request from the terminal is the same wish.
        struct sigaction sa = {};
        sa.sa_handler = [](int) { std::raise(SIGTERM); };
        sigemptyset(&sa.sa_mask);
        sigaction(SIGHUP, &sa, nullptr);
        sigaction(SIGQUIT, &sa, nullptr);
    }

    void SetAppTitle(const std::string& title) override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        // The hidden bootstrap window carries the application title.
        if (SDL_Window* w = SDL_GL_GetCurrentWindow(); w && !mainNative())
            SDL_SetWindowTitle(w, title.c_str());
    }

    void DesktopSize(int* w, int* h) override { NativeDesktopSize(w, h); }

    void UsableArea(int* x, int* y, int* w, int* h) override { NativeUsableArea(x, y, w, h); }

    void CreateWindow(Gadget* g) override {
        g->native = CreateNativeWindow(g->title, g->x, g->y, g->w, g->h, g->style);
        SetNativePointerVisible(Sys().mouse_visible);
        // No minimum size: a window smaller than the canvas shows it scaled
        // down (a tiling compositor's narrow tile; SDL would make a
        // Wayland compositor crop a window held to a minimum).
        if (g->native) WatchX11Window(static_cast<SDL_Window*>(g->native));
        if (g->native) WatchWaylandWindow(static_cast<SDL_Window*>(g->native));
    }

    void RealClientSize(Gadget* g, int* w, int* h) override {
        if (g->native) {
            NativeClientSize(g->native, w, h);
        } else {
            *w = g->w;
            *h = g->h;
        }
    }

    void BorderSize(Gadget* g, int* ew, int* eh) override {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (g->native && SDL_GetWindowBordersSize(static_cast<SDL_Window*>(g->native), &top, &left,
                                                  &bottom, &right) == 0) {
            *ew = left + right;
            *eh = top + bottom;
        } else {
            *ew = *eh = 0;
        }
    }

    void ResizeWindow(Gadget* g, int w, int h) override {
        g->w = w;
        g->h = h;
        if (!g->native) return;
        SDL_Window* win = static_cast<SDL_Window*>(g->native);
        SDL_SetWindowPosition(win, g->x, g->y);
        SDL_SetWindowSize(win, w, h);
    }

    void SetIcon(Gadget* g, const Pixmap& icon) override {
        if (!g->native || icon.pixels.empty()) return;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32, icon.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_SetWindowIcon(static_cast<SDL_Window*>(g->native), surface);
        SDL_FreeSurface(surface);
    }

    void SetFullscreen(Gadget* g, bool on) override {
        SDL_Window* win = static_cast<SDL_Window*>(g->native);
        if (!win) return;
        // The window's view is the new one while it changes, so the pointer
        // is mapped and kept by it.
        g->fullscreen = on;
        int want_w = 0, want_h = 0;
        bool ask_again = false;  // a window manager may need asking twice
        if (on) {
            SDL_GetWindowPosition(win, &saved_x_, &saved_y_);
            SDL_GetWindowSize(win, &saved_w_, &saved_h_);
            SDL_Rect r;
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win)), &r) != 0) return;
            want_w = r.w;
            want_h = r.h;
            // A Wayland compositor always answers a fullscreen request.
            bare_ = !OnWayland() && !X11HasWindowManager();
            if (bare_) {
                // Nobody would act on the fullscreen request: cover the
                // display with a plain window ourselves.
                SDL_SetWindowBordered(win, SDL_FALSE);
                SDL_SetWindowPosition(win, r.x, r.y);
                SDL_SetWindowSize(win, r.w, r.h);
                SDL_RaiseWindow(win);
            } else {
                SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
        } else {
            want_w = saved_w_;
            want_h = saved_h_;
            if (bare_)
                SDL_SetWindowBordered(win, SDL_TRUE);
            else
                SDL_SetWindowFullscreen(win, 0);
            askSavedPlace(win);
            ask_again = !bare_;
        }
        settle(g, want_w, want_h, ask_again);
    }

    uint64_t NowMs() override { return SDL_GetTicks64(); }

    void Pump() override {
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
        }
        noticeWindowState();
        PostTickIfDue(NowMs());
    }

    void WaitForEvent() override {
        if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        // Hidden, no tick is posted: sleep until the system has news. (On
        // Wayland the news that it shows again is not an SDL event: look now and then.)
        int64_t until = Sys().shown ? Sys().clock.Until(NowMs()) : unseen_ ? 250 : -1;
        SDL_Event e;
        int got = until < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, int(until));
        if (got)
            handle(e);
        else if (until < 0)
            SDL_Delay(10);  // the wait failed: do not spin
        Pump();
    }

    void WaitAnyKey() override {
        SystemState& s = Sys();
        Pump();
        // A key pressed after the one that began the wait ends it, also in the
        // same frame (a busy machine delivers both at once); earlier presses
        // are dropped.
        bool ended = s.input.KeyPressedAfterTaken(KEY_M) >= 0;
        s.input.ClearKeys();
        if (ended) return;
        for (;;) {
            // A close ends the pause too and stays queued, so the game can quit.
            if (s.queue.Holds(EVENT_WINDOWCLOSE)) return;
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) return;
            handle(e);
            noticeWindowState();
            // Every key counts, also those the game has no code for; M only
            // switches the sound. A pad's A, Start, Back or d-pad counts as its key.
            const bool pad_key =
                e.type == SDL_CONTROLLERBUTTONDOWN && s.input.PendingKeyPress() >= 0;
            if (pad_key ||
                (e.type == SDL_KEYDOWN && !e.key.repeat && virtualKey(e.key.keysym.sym) != KEY_M)) {
                for (int key; (key = s.input.PendingKeyPress()) >= 0;) s.input.TakeKeyPresses(key);
                return;
            }
        }
    }

    void WaitForReturn() override {
        SystemState& s = Sys();
        Pump();
        while (s.away && !s.queue.Holds(EVENT_WINDOWCLOSE)) {
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) return;
            handle(e);
            noticeWindowState();
        }
    }

    void WarpPointer(Gadget* g, int x, int y) override {
        if (!g->native) return;
        if (OnWayland()) {
            // No client may move the pointer there (SDL would fake it with a
            // lock of its own): while held, the game's pointer is ours to put.
            // No report of the put comes, so none is awaited (a held motion
            // to the same place would be taken for it).
            for (auto& w : Sys().warps) w.pending = false;
            if (held_) {
                holdAt(x, y);
                debugPointer("pointer put at");
            }
            return;
        }
        SDL_WarpMouseInWindow(static_cast<SDL_Window*>(g->native), x, y);
    }

    void SetMouseVisible(bool visible) override { SetNativePointerVisible(visible); }

    bool PlaysSound() const override { return true; }

    void Exit() override {
        BeforeExit();
        if (X11WindowGone()) {
            // Shutting SDL down would talk about the window that is no more.
            std::fflush(nullptr);
            _exit(0);
        }
        ShutDownVideo();
        std::exit(0);
    }

    bool DrawableSize(Gadget* g, int* w, int* h) override {
        return NativeDrawableSize(g->native, w, h);
    }

    void Rumble(int ms) override {
        for (SDL_GameController* pad : pads_)
            if (SDL_GameControllerHasRumble(pad))
                SDL_GameControllerRumble(pad, 0x5000, 0xa000, Uint32(std::max(0, ms)));
    }

    std::string PlaceName(int place) override {
        static const SDL_Scancode codes[4] = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W,
                                              SDL_SCANCODE_S};
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return SystemBackend::PlaceName(place);
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(codes[place]));
        return name && *name ? name : SystemBackend::PlaceName(place);
    }

private:
    static SDL_Window* mainNative() {
        Gadget* w = Sys().main_window;
        return w ? static_cast<SDL_Window*>(w->native) : nullptr;
    }
    static bool fromMain(Uint32 window_id) {
        SDL_Window* m = mainNative();
        return m && SDL_GetWindowID(m) == window_id;
    }

    // What SDL sends no event for, looked at on every pump: a lost
    // compositor, a window no longer shown, the hold, a destroyed X window.
    void noticeWindowState() {
        if (WaylandConnectionLost()) compositorLost();
        noticeUnseen();
        updateHold();
        takeOwnMotion();
        followCanvas();
        if (debug_) {
            // The game's pointer, which the paddle follows, whenever it changes.
            const int px = Sys().input.PointerX(), py = Sys().input.PointerY();
            if (px != said_x_ || py != said_y_) {
                said_x_ = px;
                said_y_ = py;
                debugPointer("pointer now");
            }
        }
        const SystemState& s = Sys();
        KeepScreenAwake(mainNative(), s.playing && s.shown && !s.paused);
        KeepX11Handlers();
        if (gone_reported_ || !X11WindowGone()) return;
        gone_reported_ = true;
        DeliverClose(Sys().main_window);
    }

    // SDL tells no hidden window on Wayland, but a compositor stops
    // answering the frames of a window it does not show (another workspace,
    // minimised): after a while without an answer the window counts as
    // hidden, as on X, so no frames are drawn and play pauses; the answer
    // that comes when it shows again brings it back.
    void noticeUnseen() {
        if (!OnWayland() || !mainNative()) return;
        bool unseen = WaylandFrameOverdue(NowMs(), kUnseenMs);
        if (unseen == unseen_) return;
        unseen_ = unseen;
        debugLine(unseen ? "window unseen" : "window seen");
        NoteAway(unseen);
        DeliverShown(!unseen);
    }
    // Long enough that a busy compositor is not taken for a hidden window.
    static constexpr uint64_t kUnseenMs = 3000;
    bool unseen_ = false;

    // As on X: one line and status 1, at once (the exit handlers would
    // talk to the compositor that is gone).
    [[noreturn]] static void compositorLost() {
        std::fprintf(stderr, "%s: the connection to the Wayland compositor was lost\n",
                     ProgramName());
        std::fflush(nullptr);
        _exit(1);
    }

    // Waits (a second at most) for the window to reach the size asked for,
    // then reads the pointer where the server has it, so the first frame
    // after the change maps the pointer right. A Wayland compositor picks
    // the size itself (a tiling one keeps its tile): any new size it
    // gives is the answer. On X11, with ask_again (the window going back to
    // its saved place), the size must also stay for a tenth of a second: a
    // window manager still leaving fullscreen may answer the request with
    // the fullscreen size just after the right one (sway under XWayland
    // does, now and then), and the request is then made again.
    void settle(Gadget* g, int want_w, int want_h, bool ask_again = false) {
        SDL_Window* win = static_cast<SDL_Window*>(g->native);
        const uint64_t start = SDL_GetTicks64(), deadline = start + 1000;
        uint64_t reached = 0, asked = start;  // when the size came (0: it is not there), when asked
        int asks = 0;
        int before_w = 0, before_h = 0;
        SDL_GetWindowSize(win, &before_w, &before_h);
        const bool wayland = OnWayland();
        settling_ = true;
        for (;;) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            int w = 0, h = 0, sw = 0, sh = 0;
            bool known = X11WindowSize(win, &w, &h);
            SDL_GetWindowSize(win, &sw, &sh);
            const uint64_t now = SDL_GetTicks64();
            const bool there = w == want_w && h == want_h && sw == w && sh == h;
            if (wayland) {
                if ((sw == want_w && sh == want_h) || sw != before_w || sh != before_h) break;
            } else if (!known || (there && !ask_again)) {
                break;
            } else if (there) {
                if (!reached) reached = now;
                if (now - reached >= 100) break;
            } else {
                reached = 0;
                // Asked again for what is awaited: the saved place on the
                // way back (going fullscreen, the request stands).
                if (ask_again && asks < 3 && now - asked >= 150) {
                    askSavedPlace(win);
                    ++asks;
                    asked = now;
                    debugLine("window size asked again");
                }
            }
            if (now >= deadline) break;
            SDL_Delay(5);
        }
        if (debug_) {
            int w = 0, h = 0, sw = 0, sh = 0;
            X11WindowSize(win, &w, &h);
            SDL_GetWindowSize(win, &sw, &sh);
            char line[128];
            std::snprintf(line, sizeof line, "window %dx%d (server %dx%d), asked %dx%d, %d ms", sw,
                          sh, w, h, want_w, want_h, int(SDL_GetTicks64() - start));
            debugLine(line);
        }
        settling_ = false;
        ClientSizeChanged(g);
        if (keepPointer()) return;
        int px = 0, py = 0;
        if (X11PointerIn(win, &px, &py)) DeliverPointerReal(px, py);
    }

    // In play a window that changes (fullscreen, resized, tiled or
    // floating) must not move the paddle: the pointer goes back where the
    // game has it in the canvas, mapped anew. False when not in play (the
    // pointer is the player's there and stays where it is).
    bool keepPointer() {
        SystemState& s = Sys();
        if (!mainNative() || !s.playing || s.paused) return false;
        if (held_) return true;  // the next held motion starts from the game's pointer
        if (OnWayland() || !s.focused) return false;
        int x = s.input.PointerX(), y = s.input.PointerY();
        if (s.main_canvas) {
            x += s.main_canvas->x;
            y += s.main_canvas->y;
        }
        ::MoveMouse(x, y);
        X11PointerOnScreen(mainNative(), &screen_x_, &screen_y_);
        return true;
    }

    // On X11 a window that moves or changes size under a pointer that
    // stays reports it as motion (crossing events, some from before the
    // pointer was put back where the game has it): in play, a motion that
    // leaves the pointer where it was on the screen is the window's, not
    // the player's. While the window settles after F its view is not yet
    // the new one: no motion counts, and the pointer is put back once it
    // has settled.
    bool windowMovedUnderPointer() {
        SystemState& s = Sys();
        if (OnWayland() || !s.playing || s.paused) return false;
        if (settling_) return true;
        int x = 0, y = 0;
        if (!X11PointerOnScreen(mainNative(), &x, &y)) return false;
        if (x == screen_x_ && y == screen_y_) return true;
        screen_x_ = x;
        screen_y_ = y;
        return false;
    }
    int screen_x_ = -1, screen_y_ = -1;  // the X pointer on the screen, as last seen in play

    // The frame places the canvas anew after a window change, and the X
    // pointer put back before that was put by the canvas's old place: in
    // play it is put again once the canvas has moved.
    void followCanvas() {
        const Gadget* c = Sys().main_canvas;
        if (!c || OnWayland()) return;
        if (c->x == canvas_x_ && c->y == canvas_y_) return;
        canvas_x_ = c->x;
        canvas_y_ = c->y;
        keepPointer();
    }
    int canvas_x_ = 0, canvas_y_ = 0;  // where the canvas was at the last look
    bool settling_ = false;            // a window change is being waited for

    void askSavedPlace(SDL_Window* win) {
        SDL_SetWindowSize(win, saved_w_, saved_h_);
        SDL_SetWindowPosition(win, saved_x_, saved_y_);
    }

    // The pointer hold on Wayland, where no client may move the pointer:
    // while the game plays in the focused window the pointer is locked
    // (relative mode) and the game's pointer is a virtual one, moved by the
    // relative motion and put back by the game's own MoveMouse, so the
    // paddle and its limits behave as with a warped pointer.
    void updateHold() {
        SystemState& s = Sys();
        SDL_Window* win = mainNative();
        bool want = win && OnWayland() && s.playing && s.focused && s.shown && !s.paused &&
                    SDL_GetKeyboardFocus() == win;
        if (want == held_) return;
        // Unlocked, the pointer shows where the compositor kept it; the game
        // hides it again as it always does over its window.
        if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0 && want) return;
        held_ = want;
        if (held_) {
            own_motion_ = WaylandMotionStart(win);
            int dx = 0, dy = 0;
            WaylandMotionTake(&dx, &dy);  // what came before the hold is not held motion
            // The lock itself never moves the paddle.
            holdWhereTheGameHasIt();
        }
        if (held_)
            debugPointer("pointer held at");
        else
            debugLine("pointer released");
    }

    // What the held pointer's window pixels are relative to: the window's
    // size and mode and where the canvas is in it. When one changes, the
    // same window pixel is another canvas pixel.
    struct HeldFrame {
        int w = 0, h = 0, canvas_x = 0, canvas_y = 0;
        bool fullscreen = false;
        bool operator==(const HeldFrame&) const = default;
    };
    static HeldFrame heldFrame() {
        SystemState& s = Sys();
        HeldFrame f;
        SDL_GetWindowSize(mainNative(), &f.w, &f.h);
        f.fullscreen = s.main_window->fullscreen;
        if (s.main_canvas) {
            f.canvas_x = s.main_canvas->x;
            f.canvas_y = s.main_canvas->y;
        }
        return f;
    }

    // The held pointer where the game has its pointer, in the window as it
    // is now: a window that changed (fullscreen, resized, its canvas placed
    // anew by the next frame) never moves the game's pointer.
    void holdWhereTheGameHasIt() {
        SystemState& s = Sys();
        held_frame_ = heldFrame();
        ClientView v = ViewOf(s.main_window);
        held_x_ = RealX(v, s.input.PointerX() + held_frame_.canvas_x);
        held_y_ = RealY(v, s.input.PointerY() + held_frame_.canvas_y);
    }

    void holdAt(double x, double y) {
        held_frame_ = heldFrame();
        held_x_ = std::clamp(x, 0.0, double(std::max(0, held_frame_.w - 1)));
        held_y_ = std::clamp(y, 0.0, double(std::max(0, held_frame_.h - 1)));
    }

    void takeOwnMotion() {
        if (!held_ || !own_motion_) return;
        int dx = 0, dy = 0;
        WaylandMotionTake(&dx, &dy);
        if (dx || dy) heldMotion(dx, dy);
    }

    void heldMotion(int dx, int dy) {
        if (!(heldFrame() == held_frame_)) holdWhereTheGameHasIt();
        holdAt(held_x_ + dx, held_y_ + dy);
        DeliverPointerReal(int(held_x_), int(held_y_));
        debugPointer("held pointer at");
    }

    // The game's pointer in canvas pixels, as the frame will read it.
    void debugPointer(const char* what) {
        if (!debug_) return;
        char line[96];
        std::snprintf(line, sizeof line, "%s %d %d", what, Sys().input.PointerX(),
                      Sys().input.PointerY());
        debugLine(line);
    }

    void debugLine(const char* line) {
        if (debug_) std::fprintf(stderr, "%s: %s\n", ProgramName(), line);
    }

    bool held_ = false;
    int said_x_ = -1 << 20, said_y_ = 0;  // the game's pointer as last said
    bool own_motion_ = false;             // the held pointer moves by our relative pointer
    double held_x_ = 0, held_y_ = 0;      // the game's pointer while held, in window pixels
    HeldFrame held_frame_;                // ... of the window as it was then
    const bool debug_ = PlatformConfiguration().debug;

    // The pads open now, by instance id.
    std::vector<SDL_GameController*> pads_;

    void padAdded(int device_index) {
        SDL_GameController* pad = SDL_GameControllerOpen(device_index);
        if (!pad) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        for (SDL_GameController* p : pads_)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
                SDL_GameControllerClose(pad);  // told twice (at start up)
                return;
            }
        pads_.push_back(pad);
        if (debug_) {
            const char* name = SDL_GameControllerName(pad);
            std::fprintf(stderr, "%s: gamepad in: %s\n", ProgramName(), name ? name : "?");
        }
        DeliverPadAdded();
        // A stick already tilted as the pad comes in sends no motion: take where it is.
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            DeliverPadAxis(a, SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(a)));
    }

    void padRemoved(SDL_JoystickID id) {
        for (size_t i = 0; i < pads_.size(); ++i) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) != id) continue;
            SDL_GameControllerClose(pads_[i]);
            pads_.erase(pads_.begin() + long(i));
            debugLine("gamepad out");
            DeliverPadRemoved(int(pads_.size()));
            return;
        }
    }

    int saved_x_ = 0, saved_y_ = 0;
    int saved_w_ = PlatformConfiguration().client_w, saved_h_ = PlatformConfiguration().client_h;
    bool bare_ = false;  // fullscreen without a window manager
    bool gone_reported_ = false;

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // SDL reports a lost compositor as a quit.
            if (WaylandConnectionLost()) compositorLost();
            DeliverClose(Sys().main_window);
            break;
        case SDL_WINDOWEVENT:
            if (!fromMain(e.window.windowID)) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                DeliverClose(Sys().main_window);
                break;
                // Away from the player the game is silent as well as still.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                NoteAway(true);
                DeliverFocusLost();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                NoteAway(false);
                DeliverFocusGained();
                break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED:
                NoteAway(true);
                DeliverShown(false);
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                DeliverShown(true);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                ClientSizeChanged(Sys().main_window);
                if (!settling_) keepPointer();
                break;
            case SDL_WINDOWEVENT_MOVED:
                // The X pointer stays on the screen as the window moves.
                if (!settling_) keepPointer();
                break;
            default:
                break;
            }
            // Paused, nothing else repaints the window.
            if (Sys().paused && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                 e.window.event == SDL_WINDOWEVENT_SHOWN))
                PresentCanvasAgain();
            break;
        case SDL_MOUSEMOTION:
            if (!fromMain(e.motion.windowID)) break;
            if (held_ && own_motion_) {
                // SDL's motion would also carry the window moving under
                // the locked pointer: the player's own motion only.
                takeOwnMotion();
            } else if (held_) {
                heldMotion(e.motion.xrel, e.motion.yrel);
            } else if (!windowMovedUnderPointer()) {
                DeliverPointerReal(e.motion.x, e.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!fromMain(e.button.windowID)) break;
            if (int b = gameButton(e.button.button))
                DeliverButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (int k = virtualKey(e.key.keysym.sym))
                DeliverKey(k, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            if (int k = placeKey(e.key.keysym.scancode))
                DeliverKey(k, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            padAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            padRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            DeliverPadAxis(e.caxis.axis, e.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            DeliverPadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
        }
    }
};

}  // namespace

std::unique_ptr<SystemBackend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace platform
