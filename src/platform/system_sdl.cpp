// The SDL backend: a real window, SDL events turned into queued events and
// polled state, and a timer that runs on the GUI thread by waking the event
// wait at each deadline (no timer thread, no busy waiting).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sound.h"
#include "platform/system_backend.h"
#include "platform/window_link.h"
#include "platform/window_native.h"

namespace platform {

namespace {

// SDL keycodes to the Windows virtual-key numbers the game asks for.
int virtualKey(SDL_Keycode k) {
    // SDL's letter keycodes are the lowercase characters, so only the offset from 'a' carries
    // over: SDLK_f is 5 past SDLK_a and gives 'A' + 5 = 70, which is KEY_F.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    // SDL numbers keypad 0 after keypad 9, so it cannot join this range and has its own case
    // below.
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
    default: return 0;
    }
    // clang-format on
}

// Returns 0 for a button without a number here, and handle() drops those.
int gameButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE: return 3;
    case SDL_BUTTON_X1: return 4;
    case SDL_BUTTON_X2: return 5;
    default: return 0;
    }
}

// Keeps no fields of its own: windows, input, queue and clock live in Sys(), and the methods here
// move data between that state and SDL. SDL events enter through handle(), reached from Pump,
// WaitForEvent and WaitAnyKey.
class SdlBackend final : public SystemBackend {
public:
    // Once video is shut down SDL window calls are no longer valid, so the handles are then left
    // untouched.
    ~SdlBackend() override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        for (auto& g : Sys().gadgets) {
            if (g->native) DestroyNativeWindow(g->native);
            g->native = nullptr;
        }
    }

    void Start() override {
        if (!EnsureGLContext()) {
            std::fprintf(stderr, "kelvorin: %s\n", GLStartFailure().c_str());
            std::exit(1);
        }
        // SDL counts subsystem starts, so this is harmless if the video start already brought
        // events up.
        SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        SDL_StopTextInput();  // keys only; no text input method in the way
        StartSoundDevice();
    }

    void SetAppTitle(const std::string& title) override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        // The hidden bootstrap window carries the application title.
        if (SDL_Window* w = SDL_GL_GetCurrentWindow(); w && !mainNative())
            SDL_SetWindowTitle(w, title.c_str());
    }

    void DesktopSize(int* w, int* h) override { NativeDesktopSize(w, h); }

    void CreateWindow(Gadget* g) override {
        g->native = CreateNativeWindow(g->title, g->x, g->y, g->w, g->h, g->style);
        // The wanted visibility is kept in Sys(), so a choice made before this window opened takes
        // effect now.
        SetNativePointerVisible(Sys().mouse_visible);
    }

    void RealClientSize(Gadget* g, int* w, int* h) override {
        if (g->native) {
            NativeClientSize(g->native, w, h);
        } else {
            *w = g->w;
            *h = g->h;
        }
    }

    // Total border width and height, both sides added: left 8 and right 8 give 16. Where SDL
    // cannot tell, both are 0.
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

    // The size is stored even without a native window, because RealClientSize then answers from
    // it. The position comes from g->x and g->y, so a caller that moves the window sets those
    // first.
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
        // The surface borrows the pixels, 4 bytes each, instead of copying them. SDL makes its own
        // copy of the icon, so the surface can be freed straight after, and freeing it leaves the
        // pixmap's pixels alone.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32, icon.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_SetWindowIcon(static_cast<SDL_Window*>(g->native), surface);
        SDL_FreeSurface(surface);
    }

    void SetFullscreen(Gadget* g, bool on) override {
        if (g->native)
            SDL_SetWindowFullscreen(static_cast<SDL_Window*>(g->native),
                                    on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    // The 64-bit counter does not wrap after 49 days as the 32-bit one does.
    uint64_t NowMs() override { return SDL_GetTicks64(); }

    // Drains SDL's queue without waiting, then posts a due tick, so input that has already arrived
    // is queued ahead of a new tick.
    void Pump() override {
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
        }
        PostTickIfDue(NowMs());
    }

    void WaitForEvent() override {
        if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        // Negative means no deadline, so the wait is open-ended. Otherwise it is the milliseconds
        // left: 10 ms into a 16 ms period the wait lasts at most 6 ms, and on timeout Pump posts
        // the tick.
        int64_t until = Sys().clock.Until(NowMs());
        SDL_Event e;
        int got = until < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, int(until));
        if (got) handle(e);
        else if (until < 0) SDL_Delay(10);  // the wait failed: do not spin
        Pump();
    }

    // Handles events directly instead of calling Pump in the loop, so no timer ticks are posted
    // while it waits.
    void WaitAnyKey() override {
        SystemState& s = Sys();
        Pump();
        s.input.ClearKeys();  // presses that were already waiting came before the pause
        for (;;) {
            // A close ends the pause too and stays queued, so the game can quit.
            if (s.queue.Holds(EVENT_WINDOWCLOSE)) return;
            SDL_Event e;
            // A failed wait ends the pause; looping on it would spin.
            if (!SDL_WaitEvent(&e)) return;
            handle(e);
            int key = s.input.PendingKeyPress();
            if (key >= 0) {
                // Takes the press that ended the pause, so the game does not also see it through
                // KeyPresses.
                s.input.TakeKeyPresses(key);
                return;
            }
        }
    }

    void WarpPointer(Gadget* g, int x, int y) override {
        if (g->native) SDL_WarpMouseInWindow(static_cast<SDL_Window*>(g->native), x, y);
    }

    void SetMouseVisible(bool visible) override { SetNativePointerVisible(visible); }

    // Does not return. Sound and video are closed before std::exit runs the static destructors.
    void Exit() override {
        StopSoundDevice();
        ShutDownVideo();
        std::exit(0);
    }

    bool DrawableSize(Gadget* g, int* w, int* h) override {
        return NativeDrawableSize(g->native, w, h);
    }

private:
    static SDL_Window* mainNative() {
        Gadget* w = Sys().main_window;
        return w ? static_cast<SDL_Window*>(w->native) : nullptr;
    }
    // False for every id until the main window exists, so earlier window and mouse events are
    // dropped.
    static bool fromMain(Uint32 window_id) {
        SDL_Window* m = mainNative();
        return m && SDL_GetWindowID(m) == window_id;
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        // A close request can come for the whole application or for the window; both take the same
        // path.
        case SDL_QUIT:
            DeliverClose(Sys().main_window);
            break;
        case SDL_WINDOWEVENT:
            if (!fromMain(e.window.windowID)) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: DeliverClose(Sys().main_window); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                SetSoundPaused(true);
                DeliverFocusLost();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: SetSoundPaused(false); break;
            // SDL sends this for resizes made by the program as well as by the user, so
            // ResizeWindow and SetFullscreen also end up here.
            case SDL_WINDOWEVENT_SIZE_CHANGED: ClientSizeChanged(Sys().main_window); break;
            default: break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (fromMain(e.motion.windowID)) DeliverPointerReal(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!fromMain(e.button.windowID)) break;
            if (int b = gameButton(e.button.button)) DeliverButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Uses the layout's keycode, not the key's position, so a letter key means the letter
            // printed on it. Keys that map to 0 are dropped.
            if (int k = virtualKey(e.key.keysym.sym))
                DeliverKey(k, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        default:
            break;
        }
    }
};

}  // namespace

std::unique_ptr<SystemBackend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace platform
