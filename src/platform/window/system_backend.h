#pragma once
// Inside the window, event, input and timer services: the state both
// backends share (gadgets, event queue, polled input, timer) and the small
// interface each backend implements. Only src/platform includes this.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/system.h"
#include "window/event_queue.h"
#include "window/input_state.h"
#include "window/steer.h"
#include "window/tick_clock.h"
#include "window/window_geometry.h"

enum class GadgetKind { Desktop, Window, Canvas, Timer };

struct Gadget {
    GadgetKind kind = GadgetKind::Window;
    std::string title;
    Gadget* parent = nullptr;
    // Window: client rect in real pixels (a scripted window's size lives here).
    // Canvas: its shape in the client coordinates the game sees.
    int x = 0, y = 0, w = 0, h = 0;
    int style = 0;
    bool keep_left = false, keep_right = false, keep_top = false, keep_bottom = false;
    int backdrop_r = 0, backdrop_g = 0, backdrop_b = 0;
    bool fullscreen = false;
    int seen_client_w = 0, seen_client_h = 0;  // client size the layout last followed
    Graphics* graphics = nullptr;              // canvas target
    int picture_w = 0, picture_h = 0;          // canvas: the size of its target's picture
    void* native = nullptr;                    // SDL_Window* when there is a real window
};

namespace platform {

class SystemBackend {
public:
    virtual ~SystemBackend() = default;
    virtual void Start() = 0;
    virtual void SetAppTitle(const std::string& title) = 0;
    virtual void DesktopSize(int* w, int* h) = 0;
    // The usable part (without panels) of the display a new window opens on.
    virtual void UsableArea(int* x, int* y, int* w, int* h) {
        *x = *y = 0;
        DesktopSize(w, h);
    }
    virtual void CreateWindow(Gadget* window) = 0;  // its title, rect and style are set
    virtual void RealClientSize(Gadget* window, int* w, int* h) = 0;  // logical pixels
    virtual void BorderSize(Gadget* window, int* extra_w, int* extra_h) = 0;
    virtual void ResizeWindow(Gadget* window, int w, int h) = 0;
    virtual void SetFullscreen(Gadget* window, bool on) = 0;
    virtual void SetIcon(Gadget* window, const Pixmap& icon) {}
    virtual uint64_t NowMs() = 0;
    // Handles pending system messages without blocking.
    virtual void Pump() = 0;
    // Called by AwaitEvent while the queue is empty; returns when something
    // may have been queued.
    virtual void WaitForEvent() = 0;
    // Drops the key presses from before the wait, waits for a key press and
    // consumes it.
    virtual void WaitAnyKey() = 0;
    // Waits until Sys().away is false or a WindowClose is queued (or, for a
    // script, until nothing can change it any more).
    virtual void WaitForReturn() = 0;
    virtual void WarpPointer(Gadget* window, int real_x, int real_y) = 0;
    virtual void SetMouseVisible(bool visible) = 0;
    virtual void Exit() = 0;
    // True for a backend whose game is heard through the audio device.
    virtual bool PlaysSound() const { return false; }
    virtual void Rumble(int ms) {}  // every pad that has a rumble
    // What the layout prints on the key at a place (0..3: QWERTY's A, D, W, S).
    virtual std::string PlaceName(int place) { return std::string(1, "ADWS"[place]); }
    // Fills the drawable part of a present rect; false without a real window.
    virtual bool DrawableSize(Gadget* window, int* w, int* h) = 0;
};

struct HotKey {
    int key = 0;
    void (*act)() = nullptr;
};

struct SystemState {
    SystemState();
    ~SystemState();  // the backend goes first: it may close windows the gadgets name
    std::unique_ptr<SystemBackend> backend;
    EventQueue queue;
    InputState input;
    Steer steer;  // keyboard and pad over the pointer and buttons
    // The last pointer warps (canvas pixels) whose reports may still come:
    // they are the platform's own moves, not the mouse's.
    struct Warp {
        int x = 0, y = 0;
        bool pending = false;
    };
    Warp warps[4];
    int next_warp = 0;
    TickClock clock;
    Event current;
    std::vector<std::unique_ptr<Gadget>> gadgets;  // never released: the game keeps pointers
    Gadget desktop;
    Gadget timer;                   // source of every TimerTick
    Gadget* main_window = nullptr;  // the window last opened
    Gadget* main_canvas = nullptr;  // the canvas last added to it
    std::string app_title;
    bool mouse_visible = true;
    bool focused = true;  // the game window has the keyboard focus
    bool shown = true;    // the game window is mapped and not minimised
    bool away = false;    // focus or visibility lost, no press in the window since
    int paused = 0;       // 0 playing, 1 WaitAnyKey, 2 PauseWhileAway, 3 RestWhileUnfocused
    // The game asks WindowAway only in the frames where it plays (not on the
    // title or the game-over screen): a frame that asked holds the pointer.
    bool away_asked = false;  // since the last frame ended
    bool playing = false;     // the last frame asked
    int start_scale = 0;      // window scale at start, 0: the largest that fits
    int open_scale = 0;       // the scale the window opened at
    bool start_fullscreen = false;
    bool whole_scale = false;                    // windowed, the canvas only at whole scales
    std::vector<HotKey> hot_keys;                // taken before the game sees them
    void (*away_hook)(bool away) = nullptr;      // focus or visibility lost / back
    void (*exit_hook)() = nullptr;               // just before the process ends
    void (*present_again)(Graphics*) = nullptr;  // set by the drawing layer
};

SystemState& Sys();
// Swaps the backend and starts from a clean queue, input, timer and window set.
void UseBackend(std::unique_ptr<SystemBackend> backend);
std::unique_ptr<SystemBackend> MakeSdlBackend();

// What the game sees of a window: windowed or fullscreen mapping.
ClientView ViewOf(Gadget* window);
// Re-reads a window's client size and lets its canvases follow their layout.
void ClientSizeChanged(Gadget* window);
// Queues a TimerTick when the timer is due at now.
void PostTickIfDue(uint64_t now);

// Input as it arrives, shared by the backends.
void DeliverPointerReal(int real_x, int real_y);  // real client pixels of the main window
void DeliverPointerCanvas(int x, int y);          // canvas pixels
void DeliverKey(int key, bool down, bool repeat);
// A gamepad: plugged in (pads: how many are in now), unplugged, a stick or
// trigger moved (SDL's range), a button pressed or let go.
void DeliverPadAdded();
void DeliverPadRemoved(int pads_left);
void DeliverPadAxis(int axis, int value);
void DeliverPadButton(int button, bool down);
void DeliverButton(int button, bool down);
void DeliverFocusLost();
void DeliverFocusGained();
void DeliverShown(bool shown);  // mapped / restored, or hidden / minimised
void DeliverClose(Gadget* window);
// The window went away from the player (or came back): tells the away hook.
void NoteAway(bool away);
// Runs the exit hook; backends call it before they end the process.
void BeforeExit();
// A canvas gadget without a drawing target (the drawing layer adds one).
Gadget* AddCanvasGadget(int x, int y, int w, int h, Gadget* parent, int style);

}  // namespace platform
