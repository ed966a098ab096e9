// The public window, event, input and timer operations. Everything that does
// not depend on where input comes from lives here, so the SDL and scripted
// backends behave alike.
#include <algorithm>

#include "window/system_backend.h"
#include "window/window_link.h"

namespace platform {

SystemState::SystemState() {
    desktop.kind = GadgetKind::Desktop;
    timer.kind = GadgetKind::Timer;
}

// The backend goes first, while the gadgets, queue and input it may still refer to exist; plain
// member destruction would follow the declaration order instead.
SystemState::~SystemState() { backend.reset(); }

SystemState& Sys() {
    static SystemState state;
    return state;
}

void UseBackend(std::unique_ptr<SystemBackend> backend) {
    platform::SystemState& s = Sys();
    s.backend.reset();  // the old one closes its real windows first
    s.backend = std::move(backend);
    s.queue.Clear();
    s.input.Reset();
    s.steer.Reset();
    for (auto& w : s.warps) w = {};
    s.clock.Stop();
    s.current = Event{};
    s.main_window = nullptr;
    s.main_canvas = nullptr;
    s.mouse_visible = true;
    s.focused = s.shown = true;
    s.away = false;
    s.paused = 0;
    s.away_asked = s.playing = false;
    s.start_scale = 0;
    s.open_scale = 0;
    s.start_fullscreen = false;
    s.whole_scale = false;
}

ClientView ViewOf(Gadget* window) {
    int w = 0, h = 0;
    Sys().backend->RealClientSize(window, &w, &h);
    return WindowView(w, h, window->fullscreen, Sys().whole_scale);
}

// Works from the difference to the size last recorded, so calling it again without a change moves
// nothing. Going from 640x480 to 800x600 gives dw 160 and dh 120: a canvas 640 wide that keeps
// left and right becomes 800 wide, while one that keeps only the right side at x 10 moves to 170.
void ClientSizeChanged(Gadget* window) {
    ClientView v = ViewOf(window);
    int dw = v.client_w - window->seen_client_w;
    int dh = v.client_h - window->seen_client_h;
    window->seen_client_w = v.client_w;
    window->seen_client_h = v.client_h;
    if (dw == 0 && dh == 0) return;
    for (auto& g : Sys().gadgets) {
        // Only canvases directly in this window follow it; one that keeps neither side of an axis,
        // or just the left or top, stays put.
        if (g->kind != GadgetKind::Canvas || g->parent != window) continue;
        // Edges that keep their distance to the client border: both sides
        // stretch the canvas, the far side alone moves it.
        if (g->keep_left && g->keep_right)
            g->w = std::max(0, g->w + dw);
        else if (g->keep_right)
            g->x += dw;
        if (g->keep_top && g->keep_bottom)
            g->h = std::max(0, g->h + dh);
        else if (g->keep_bottom)
            g->y += dh;
    }
}

void PostTickIfDue(uint64_t now) {
    platform::SystemState& s = Sys();
    // Hidden, no frame is wanted: the ticks wait for the window to show.
    if (!s.shown || !s.clock.Due(now)) return;
    Event e;
    e.id = EVENT_TIMERTICK;
    e.source = &s.timer;
    e.data = s.clock.Period();
    s.queue.Post(e);
    s.clock.Fired(now);
}

namespace {
// Mouse events name the main canvas as their source, or the main window while there is no canvas.
Gadget* pointerSource() {
    platform::SystemState& s = Sys();
    return s.main_canvas ? s.main_canvas : s.main_window;
}
void postInput(int id, int data) {
    platform::SystemState& s = Sys();
    Event e;
    e.id = id;
    e.source = pointerSource();
    e.data = data;
    e.x = s.input.PointerX();
    e.y = s.input.PointerY();
    s.queue.Post(e);
}
}  // namespace

void DeliverPointerCanvas(int x, int y) {
    platform::SystemState& s = Sys();
    const bool here = x == s.input.PointerX() && y == s.input.PointerY();
    for (auto& w : s.warps) {
        if (!w.pending || w.x != x || w.y != y) continue;
        // The report of one of our own warps: not the mouse. One that comes
        // after the pointer was put elsewhere again would take it back.
        w.pending = false;
        if (!here) return;
        break;
    }
    if (!here) s.steer.PointerMoved();
    s.input.SetPointer(x, y);
    postInput(EVENT_MOUSEMOVE, 0);
}

// Goes from real pixels to client units and then to the canvas: a client x of 100 over a canvas at
// x 40 arrives as 60. Without a main window there is no view to map through, so the move is
// dropped.
void DeliverPointerReal(int real_x, int real_y) {
    platform::SystemState& s = Sys();
    if (!s.main_window) return;
    ClientView v = ViewOf(s.main_window);
    int x = ClientX(v, real_x), y = ClientY(v, real_y);
    if (s.main_canvas) {
        x -= s.main_canvas->x;
        y -= s.main_canvas->y;
    }
    DeliverPointerCanvas(x, y);
}

namespace {
// A press in a window that has the focus and shows means the player is back.
void pressed() {
    platform::SystemState& s = Sys();
    if (s.focused && s.shown) s.away = false;
}
}  // namespace

namespace {
void deliverKey(int key, bool down, bool repeat, bool from_pad) {
    platform::SystemState& s = Sys();
    if (repeat) return;  // held already; repeats are neither counted nor queued
    // A hot key acts anywhere, also in a pause, without counting as the key that ends it.
    for (const HotKey& h : s.hot_keys)
        if (h.key == key) {
            if (down) h.act();
            // Paused, nothing else presents: show what the key changed at once.
            if (down && s.paused) PresentCanvasAgain();
            return;
        }
    if (down) pressed();
    s.steer.Key(key, down, from_pad);
    if (down)
        s.input.KeyDown(key);
    else
        s.input.KeyUp(key);
    Event e;
    e.id = down ? EVENT_KEYDOWN : EVENT_KEYUP;
    e.source = s.main_window;
    e.data = key;
    s.queue.Post(e);
}

// The pad's buttons that stand for keys: A picks, Start pauses, Back shows
// the help, the d-pad moves the title's choice (and steers in play).
int padKey(int button) {
    switch (button) {
    case PAD_A:
        return KEY_ENTER;
    case PAD_START:
        return KEY_P;
    case PAD_BACK:
        return KEY_F1;
    case PAD_DPAD_UP:
        return KEY_UP;
    case PAD_DPAD_DOWN:
        return KEY_DOWN;
    case PAD_DPAD_LEFT:
        return KEY_LEFT;
    case PAD_DPAD_RIGHT:
        return KEY_RIGHT;
    default:
        return 0;
    }
}
}  // namespace

void DeliverKey(int key, bool down, bool repeat) { deliverKey(key, down, repeat, false); }

void DeliverPadAdded() { Sys().steer.PadPlugged(); }

void DeliverPadRemoved(int pads_left) {
    platform::SystemState& s = Sys();
    // Keys the pad held are let go as the keyboard's would be.
    for (int b = 0; b < PAD_BUTTONS; ++b)
        if (int k = padKey(b); k && s.input.KeyHeld(k)) deliverKey(k, false, false, true);
    s.steer.PadUnplugged(pads_left);
    // In play, a pad pulled out pauses as a lost focus does.
    if (s.playing && !s.paused) s.away = true;
}

void DeliverPadAxis(int axis, int value) { Sys().steer.PadAxis(axis, value); }

void DeliverPadButton(int button, bool down) {
    platform::SystemState& s = Sys();
    if (down) pressed();
    s.steer.PadButton(button, down);
    if (int k = padKey(button)) deliverKey(k, down, false, true);
}

void DeliverButton(int button, bool down) {
    platform::SystemState& s = Sys();
    if (down) pressed();
    if (down) s.steer.ButtonPressed();
    if (down)
        s.input.ButtonDown(button);
    else
        s.input.ButtonUp(button);
    postInput(down ? EVENT_MOUSEDOWN : EVENT_MOUSEUP, button);
}

void DeliverFocusLost() {
    // Releases happening elsewhere would never reach us: forget what was down.
    Sys().input.ClearKeys();
    Sys().input.ClearButtons();
    Sys().steer.ReleaseAll();
    Sys().focused = false;
    Sys().away = true;
}

// Focus alone does not end the away state; the next press does, through pressed().
void DeliverFocusGained() { Sys().focused = true; }

void DeliverShown(bool shown) {
    platform::SystemState& s = Sys();
    if (s.shown == shown) return;
    s.shown = shown;
    if (!shown) {
        s.away = true;
        s.input.ClearKeys();
        s.input.ClearButtons();
        s.steer.ReleaseAll();
    } else {
        // No catch-up tick for the time spent hidden.
        s.clock.Fired(s.backend->NowMs());
    }
}

// Only queues the request and closes nothing itself. A null window stands for the main one.
void DeliverClose(Gadget* window) {
    Event e;
    e.id = EVENT_WINDOWCLOSE;
    e.source = window ? window : Sys().main_window;
    Sys().queue.Post(e);
}

}  // namespace platform

using platform::Sys;

namespace {
const char* program_name = "game";
const char* program_shown_name = "Game";
}  // namespace

// Keeps the pointers and copies no text, so both strings must stay valid for the rest of the run;
// ProgramName is also read by the X error handlers.
void SetProgramName(const char* name, const char* shown_name) {
    program_name = name;
    program_shown_name = shown_name;
}
const char* ProgramName() { return program_name; }
const char* ProgramShownName() { return program_shown_name; }

// Setting a key again replaces its action, so DeliverKey finds at most one entry for a key.
void SetHotKey(int key, void (*act)()) {
    auto& keys = Sys().hot_keys;
    for (platform::HotKey& h : keys)
        if (h.key == key) {
            h.act = act;
            return;
        }
    keys.push_back({key, act});
}

void SetAwayHook(void (*hook)(bool away)) { Sys().away_hook = hook; }
bool PlatformPlaysSound() { return Sys().backend && Sys().backend->PlaysSound(); }
void SetExitHook(void (*hook)()) { Sys().exit_hook = hook; }

void SetAppTitle(const std::string& title) {
    Sys().app_title = title;
    Sys().backend->SetAppTitle(title);
}

// The size is asked for on each call, as the display may have changed since.
Gadget* DesktopGadget() {
    Gadget& d = Sys().desktop;
    Sys().backend->DesktopSize(&d.w, &d.h);
    return &d;
}

// A window's size is its client size plus the border. ClientWidth and ClientHeight call back into
// this for other kinds, but answer windows from ViewOf, so the two cannot recurse endlessly.
static int gadgetSize(Gadget* g, bool width) {
    if (!g) return 0;
    switch (g->kind) {
    case GadgetKind::Desktop: {
        Gadget* d = DesktopGadget();
        return width ? d->w : d->h;
    }
    case GadgetKind::Window: {
        int ew = 0, eh = 0;
        Sys().backend->BorderSize(g, &ew, &eh);
        return width ? ClientWidth(g) + ew : ClientHeight(g) + eh;
    }
    case GadgetKind::Canvas:
        return width ? g->w : g->h;
    case GadgetKind::Timer:
        break;
    }
    return 0;
}

int GadgetWidth(Gadget* g) { return gadgetSize(g, true); }
int GadgetHeight(Gadget* g) { return gadgetSize(g, false); }

Gadget* OpenWindow(const std::string& title, int x, int y, int w, int h, Gadget* parent,
                   int style) {
    auto& s = Sys();
    auto g = std::make_unique<Gadget>();
    g->kind = GadgetKind::Window;
    g->title = title;
    g->parent = parent;
    g->style = style;
    g->w = std::max(1, w);
    g->h = std::max(1, h);
    if (style & WINDOW_CENTER) {
        // Centred on the display it opens on; a window whose canvas scales
        // opens as large as that display comfortably holds.
        int ux = 0, uy = 0, uw = 0, uh = 0;
        s.backend->UsableArea(&ux, &uy, &uw, &uh);
        if (style & WINDOW_RESIZABLE) {
            // Asked for or remembered, never larger than the display holds: a
            // window beyond it would hide its title bar and the field's bottom.
            const int fit = platform::StartScale(uw, uh);
            const int k = s.start_scale > 0 ? std::min(s.start_scale, fit) : fit;
            s.open_scale = k;
            g->w *= k;
            g->h *= k;
        }
        g->x = ux + (uw - g->w) / 2;
        g->y = uy + (uh - g->h) / 2;
    } else {
        g->x = x;
        g->y = y;
    }
    s.backend->CreateWindow(g.get());
    platform::ClientView v = platform::ViewOf(g.get());
    g->seen_client_w = v.client_w;
    g->seen_client_h = v.client_h;
    s.main_window = g.get();
    s.main_canvas = nullptr;
    s.gadgets.push_back(std::move(g));
    if (s.start_fullscreen && (style & WINDOW_RESIZABLE)) SetFullscreen(s.main_window, true);
    return s.main_window;
}

void SetWindowStartScale(int scale) {
    Sys().start_scale = std::clamp(scale, 0, platform::kMaxScale);
}
void SetStartFullscreen(bool on) { Sys().start_fullscreen = on; }
void SetWholeScaleWindow(bool on) { Sys().whole_scale = on; }
int WindowOpenScale() { return Sys().open_scale; }

void SetBackdropColor(Gadget* window, int r, int g, int b) {
    if (!window) return;
    window->backdrop_r = std::clamp(r, 0, 255);
    window->backdrop_g = std::clamp(g, 0, 255);
    window->backdrop_b = std::clamp(b, 0, 255);
}

namespace platform {

Gadget* AddCanvasGadget(int x, int y, int w, int h, Gadget* parent, int style) {
    auto& s = Sys();
    auto g = std::make_unique<Gadget>();
    g->kind = GadgetKind::Canvas;
    g->parent = parent;
    g->style = style;
    g->x = x;
    g->y = y;
    g->w = std::max(0, w);
    g->h = std::max(0, h);
    Gadget* canvas = g.get();
    s.gadgets.push_back(std::move(g));
    // The newest canvas in the main window becomes the one that is presented and receives the
    // mouse events.
    if (parent && parent == s.main_window) s.main_canvas = canvas;
    return canvas;
}

}  // namespace platform

Graphics* CanvasGraphics(Gadget* canvas) { return canvas ? canvas->graphics : nullptr; }

void SetLayout(Gadget* g, int left, int right, int top, int bottom) {
    if (!g) return;
    g->keep_left = left != 0;
    g->keep_right = right != 0;
    g->keep_top = top != 0;
    g->keep_bottom = bottom != 0;
}

// A window is resized through the backend and then carries its canvases along by their kept edges.
// A canvas takes the values directly; it may shrink to 0, while a window stays at least 1 by 1.
void SetShape(Gadget* g, int x, int y, int w, int h) {
    if (!g) return;
    if (g->kind == GadgetKind::Window) {
        g->x = x;
        g->y = y;
        Sys().backend->ResizeWindow(g, std::max(1, w), std::max(1, h));
        platform::ClientSizeChanged(g);
        return;
    }
    if (g->kind != GadgetKind::Canvas) return;
    g->x = x;
    g->y = y;
    g->w = std::max(0, w);
    g->h = std::max(0, h);
}

int ClientWidth(Gadget* g) {
    if (!g) return 0;
    if (g->kind != GadgetKind::Window) return GadgetWidth(g);
    return platform::ViewOf(g).client_w;
}

int ClientHeight(Gadget* g) {
    if (!g) return 0;
    if (g->kind != GadgetKind::Window) return GadgetHeight(g);
    return platform::ViewOf(g).client_h;
}

void RequestRepaint(Gadget* canvas) {
    Event e;
    e.id = EVENT_GADGETPAINT;
    e.source = canvas;
    Sys().queue.Post(e);
}

void SetFullscreen(Gadget* window, bool on) {
    if (!window || window->kind != GadgetKind::Window || window->fullscreen == on) return;
    // The backend switches first and the flag follows, both before ClientSizeChanged: ViewOf takes
    // the size from the one and the mapping from the other.
    Sys().backend->SetFullscreen(window, on);
    window->fullscreen = on;
    platform::ClientSizeChanged(window);
}

bool IsFullscreen(Gadget* window) { return window && window->fullscreen; }

void StartTimer(double hertz) {
    auto& s = Sys();
    s.clock.Start(hertz, s.backend->NowMs());
}

// Blocks until an event is queued. The loop is needed because WaitForEvent may return without one,
// for instance after a key repeat, which is never queued.
void AwaitEvent() {
    auto& s = Sys();
    s.backend->Pump();
    while (s.queue.Empty()) s.backend->WaitForEvent();
    s.queue.Take(&s.current);
}

int CurrentEventId() { return Sys().current.id; }
// The reference is to shared state that the next AwaitEvent overwrites; copy the event to keep it
// longer.
const Event& CurrentEvent() { return Sys().current; }
bool PostEvent(const Event& e) { return Sys().queue.Post(e); }

// Pumps the backend before reading, as do the polls down to PointerY, so a loop that never calls
// AwaitEvent still sees fresh input.
int KeyPresses(int key) {
    Sys().backend->Pump();
    return Sys().input.TakeKeyPresses(key);
}

bool KeyHeld(int key) {
    Sys().backend->Pump();
    return Sys().input.KeyHeld(key);
}

bool ButtonHeld(int button) {
    platform::SystemState& s = Sys();
    s.backend->Pump();
    s.input.NoteHeldSeen(button);
    // The power keys and the pad's count in play only: on the title and the
    // game-over screen the left button picks, and there Enter does.
    const bool playing = s.playing || s.away_asked;
    return s.input.ButtonHeld(button) || (playing && s.steer.Holds(button));
}

bool ButtonTapped(int button) {
    Sys().backend->Pump();
    return Sys().input.TakeTap(button);
}

bool TapPlace(int button, int* down_x, int* down_y, int* up_x, int* up_y) {
    Sys().backend->Pump();
    return Sys().input.TapPlace(button, down_x, down_y, up_x, up_y);
}

int ButtonPresses(int button) {
    Sys().backend->Pump();
    return Sys().input.TakeButtonPresses(button);
}

int PointerX() {
    Sys().backend->Pump();
    return Sys().input.PointerX();
}

int PointerY() {
    Sys().backend->Pump();
    return Sys().input.PointerY();
}

void WaitAnyKey() {
    platform::SystemState& s = Sys();
    // 1 is a wait for a key, 2 a wait for the player's return, 0 no pause. It is set before the
    // canvas is presented again, so code run by that call already sees the pause.
    s.paused = 1;
    platform::PresentCanvasAgain();
    s.backend->WaitAnyKey();  // drops the presses from before the wait
    s.paused = 0;
}

bool WindowAway() {
    // Noted for FramePresented, which turns it into the playing flag: a frame counts as play if
    // the game asked here since the frame before.
    Sys().away_asked = true;
    Sys().backend->Pump();
    return Sys().away;
}

// Returns at once when the player is present; otherwise blocks in the backend until the return.
void PauseWhileAway() {
    platform::SystemState& s = Sys();
    s.backend->Pump();
    if (!s.away) return;
    s.paused = 2;
    platform::PresentCanvasAgain();
    s.backend->WaitForReturn();
    s.paused = 0;
    // The press that brought the game back does nothing else.
    s.input.ClearKeys();
    s.input.ClearButtons();
}

bool WindowUnfocused() {
    Sys().backend->Pump();
    return !Sys().focused || !Sys().shown;
}

void RestWhileUnfocused() {
    platform::SystemState& s = Sys();
    s.backend->Pump();
    s.paused = 3;  // the window is still repainted when uncovered
    // The window may have changed since the last frame (a tiling compositor
    // gives the next window half of this one's tile as the focus goes):
    // the picture is shown again at the size it has now.
    platform::PresentCanvasAgain();
    // Ticks merge into one while waiting; the first after the rest draws.
    while ((!s.focused || !s.shown) && !s.queue.Holds(EVENT_WINDOWCLOSE)) s.backend->WaitForEvent();
    s.paused = 0;
}

bool GamePaused() { return Sys().paused == 1 || Sys().paused == 2; }

InputDevice DeviceInUse() { return Sys().steer.Device(); }
bool PadConnected() { return Sys().steer.Pads() > 0; }

void RumblePads(int ms) {
    if (Sys().backend && PadConnected() && DeviceInUse() == InputDevice::Pad)
        Sys().backend->Rumble(ms);
}

const char* PlaceKeyName(int place_key) {
    static std::string names[4];
    const int i = place_key - KEY_PLACE_A;
    if (i < 0 || i > 3 || !Sys().backend) return "";
    names[i] = Sys().backend->PlaceName(i);
    return names[i].c_str();
}
bool GamePausedByFocus() { return Sys().paused == 2; }

void MoveMouse(int x, int y) {
    auto& s = Sys();
    if (!s.main_window || !s.focused || !s.shown) return;
    // The polled pointer follows at once, so the next frame reads where the
    // pointer was put even before the system reports the move.
    int cx = x, cy = y;
    if (s.main_canvas) {
        cx -= s.main_canvas->x;
        cy -= s.main_canvas->y;
    }
    s.input.SetPointer(cx, cy);
    s.warps[s.next_warp] = {cx, cy, true};
    s.next_warp = (s.next_warp + 1) % 4;
    platform::ClientView v = platform::ViewOf(s.main_window);
    s.backend->WarpPointer(s.main_window, platform::RealX(v, x), platform::RealY(v, y));
}

void SetMouseVisible(bool visible) {
    Sys().mouse_visible = visible;
    Sys().backend->SetMouseVisible(visible);
}

void ExitProgram() { Sys().backend->Exit(); }

namespace platform {

void FramePresented() {
    SystemState& s = Sys();
    s.input.FrameShown();
    s.playing = s.away_asked;
    s.away_asked = false;
    if (!s.playing) {
        s.steer.Idle();
        return;
    }
    // Keys and stick move the pointer for the next frame, from where it is
    // (the game's own correction may just have put it at a limit).
    int dx = 0, dy = 0;
    s.steer.Step(&dx, &dy);
    if (dx == 0 && dy == 0) return;
    const int ox = s.main_canvas ? s.main_canvas->x : 0, oy = s.main_canvas ? s.main_canvas->y : 0;
    MoveMouse(s.input.PointerX() + dx + ox, s.input.PointerY() + dy + oy);
}

// Redraws from the canvas that is already there. Without a canvas, its graphics or a registered
// function, it does nothing.
void PresentCanvasAgain() {
    Gadget* c = Sys().main_canvas;
    if (c && c->graphics && Sys().present_again) Sys().present_again(c->graphics);
}

void OnPresentAgain(void (*present)(Graphics*)) { Sys().present_again = present; }

void NoteAway(bool away) {
    if (Sys().away_hook) Sys().away_hook(away);
}

void BeforeExit() {
    if (Sys().exit_hook) Sys().exit_hook();
}

float CanvasPresentScale() {
    Gadget* win = Sys().main_window;
    if (!win) return 1.0f;
    ClientView v = ViewOf(win);
    float scale = float(v.num) / float(v.den);
    // On a scaled output the drawable holds more pixels than the window.
    int dw = 0, dh = 0, lw = 0, lh = 0;
    if (Sys().backend->DrawableSize(win, &dw, &dh)) {
        Sys().backend->RealClientSize(win, &lw, &lh);
        // A view scale of 2 with 2560 drawable pixels across a window 1280 wide gives 4. An equal
        // or smaller drawable leaves the scale alone.
        if (lw > 0 && dw > lw) scale *= float(dw) / float(lw);
    }
    return scale;
}

PresentRect CanvasPresentRect() {
    PresentRect r;
    auto& s = Sys();
    Gadget* win = s.main_window;
    if (!win || !s.backend->DrawableSize(win, &r.drawable_w, &r.drawable_h)) return r;
    r.has_window = true;
    r.backdrop_r = win->backdrop_r;
    r.backdrop_g = win->backdrop_g;
    r.backdrop_b = win->backdrop_b;
    int lw = 0, lh = 0;
    s.backend->RealClientSize(win, &lw, &lh);
    ClientView v = WindowView(lw, lh, win->fullscreen, s.whole_scale);
    Gadget* c = s.main_canvas;
    if (!c) return r;
    // A canvas kept to all four edges is stretched by a resize until the next
    // frame centres it again; in a pause no frame comes. Its picture keeps its
    // own size, centred as the game centres it, so it never distorts.
    const int pw = c->picture_w, ph = c->picture_h;
    if (c->keep_left && c->keep_right && c->keep_top && c->keep_bottom && pw > 0 && ph > 0 &&
        (c->w != pw || c->h != ph)) {
        PlaceCanvas(v, lw, lh, v.client_w / 2 - pw / 2, v.client_h / 2 - ph / 2, pw, ph, &r);
        return r;
    }
    PlaceCanvas(v, lw, lh, c->x, c->y, c->w, c->h, &r);
    return r;
}

}  // namespace platform
