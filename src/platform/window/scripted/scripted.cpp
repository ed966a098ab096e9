#include "platform/scripted.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/config.h"
#include "window/display_link.h"
#include "window/system_backend.h"

namespace scripted {

std::function<void()> on_idle;
bool throw_on_exit = true;

namespace {

using platform::Sys;

constexpr int kDesktopW = 1024, kDesktopH = 768;
constexpr int kIdleLimit = 10000;  // hook calls without any input before we give up

class ScriptedBackend final : public platform::SystemBackend {
public:
    explicit ScriptedBackend(bool real_window)
        : real_(real_window), display_(real_window ? platform::LinkedDisplay() : nullptr) {}
    ~ScriptedBackend() override {
        for (auto& g : Sys().gadgets) {
            if (g->native) display_->DestroyNativeWindow(g->native);
            g->native = nullptr;
        }
    }

    void Start() override {
        if (!real_) return;
        // Named after the program that runs the game here (the simulator, a test).
        if (!display_) {
            std::fprintf(stderr, "%s: no display: this program was built without one\n",
                         program_invocation_short_name);
            std::exit(1);
        }
        if (!display_->EnsureGLContext()) {
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                         display_->GLStartFailure().c_str());
            std::exit(1);
        }
    }

    void SetAppTitle(const std::string&) override {}

    void DesktopSize(int* w, int* h) override {
        *w = kDesktopW;
        *h = kDesktopH;
    }

    void CreateWindow(Gadget* g) override {
        // Every window is the game's client size at scale 1, whatever was
        // asked: its arithmetic then sees the same numbers on every machine.
        g->w = PlatformConfiguration().client_w;
        g->h = PlatformConfiguration().client_h;
        if (display_)
            g->native = display_->CreateNativeWindow(g->title, g->x, g->y, g->w, g->h, g->style);
    }

    // Fullscreen reports 1024 by 768 but leaves g->w and g->h alone, so going back to a window
    // needs no saved size.
    void RealClientSize(Gadget* g, int* w, int* h) override {
        if (g->fullscreen) {
            DesktopSize(w, h);
        } else {
            *w = g->w;
            *h = g->h;
        }
    }

    void BorderSize(Gadget*, int* ew, int* eh) override { *ew = *eh = 0; }

    void ResizeWindow(Gadget* g, int w, int h) override {
        g->w = w;
        g->h = h;
        showSize(g);
    }

    void SetFullscreen(Gadget* g, bool on) override {
        g->fullscreen = on;
        showSize(g);
    }

    uint64_t NowMs() override { return now_; }

    void Pump() override {
        if (display_) display_->DiscardNativeEvents();
    }

    void WaitForEvent() override {
        Pump();
        auto& s = Sys();
        // Counted before the hook runs, since a changed count is the sign that the script did
        // something.
        int before = s.queue.Count();
        callIdle();
        // Tested after the hook, which may have stopped the timer or hidden the window. Instead of
        // sleeping, the clock jumps to the deadline: at 100 with the next tick due at 116 it
        // becomes 116. If it is already past the deadline it stays, so time never runs backwards.
        if (s.clock.Running() && s.shown) {
            idle_calls_ = 0;
            if (now_ < s.clock.Next()) now_ = s.clock.Next();
            platform::PostTickIfDue(now_);
            return;
        }
        if (s.queue.Count() != before) {
            idle_calls_ = 0;
            return;
        }
        // Without a hook the first fruitless wait throws; with one, the 10000th in a row does. The
        // counter is cleared first, so a caller that catches Stalled can wait again with a full
        // allowance.
        if (!on_idle || ++idle_calls_ >= kIdleLimit) {
            idle_calls_ = 0;
            throw Stalled();
        }
    }

    void WaitAnyKey() override {
        auto& s = Sys();
        // Presses from before the pause must not end it. Unlike WaitForEvent, this wait gives up
        // by returning, and it doesn't advance the clock.
        s.input.ClearKeys();
        for (int calls = 0;; ++calls) {
            Pump();
            int key = s.input.PendingKeyPress();
            if (key >= 0) {
                // Taken so that the key which ended the pause isn't also read as a press by the
                // game.
                s.input.TakeKeyPresses(key);
                return;
            }
            // A close ends the pause too and stays queued, so the game can quit.
            if (s.queue.Holds(EVENT_WINDOWCLOSE)) return;
            if (!on_idle || calls == kIdleLimit) return;  // nothing will ever press a key
            callIdle();
        }
    }

    void WaitForReturn() override {
        auto& s = Sys();
        for (int calls = 0; s.away; ++calls) {
            Pump();
            if (s.queue.Holds(EVENT_WINDOWCLOSE)) return;
            if (!on_idle || calls == kIdleLimit) return;  // nothing will ever bring it back
            callIdle();
        }
    }

    void WarpPointer(Gadget*, int real_x, int real_y) override {
        // Kept in window coordinates for LastWarp, while the delivery below uses canvas
        // coordinates.
        warp_x_ = real_x;
        warp_y_ = real_y;
        // MoveMouse has already put the polled pointer there; report the
        // move as the system would.
        platform::DeliverPointerCanvas(Sys().input.PointerX(), Sys().input.PointerY());
    }

    void SetMouseVisible(bool) override {}

    void Exit() override {
        // Counted before the throw, so exit_requests() includes this call. With throw_on_exit off,
        // Exit returns to its caller.
        ++exits_;
        if (throw_on_exit) throw ExitRequested{};
    }

    bool DrawableSize(Gadget* g, int* w, int* h) override {
        return display_ && display_->NativeDrawableSize(g->native, w, h);
    }

    void Rumble(int) override { ++rumbles_; }

    int exits_ = 0;
    int rumbles_ = 0;
    int warp_x_ = 0, warp_y_ = 0;

private:
    void callIdle() {
        if (!on_idle) return;
        auto hook = on_idle;  // the hook may replace itself
        hook();
    }
    void showSize(Gadget* g) {
        if (!g->native) return;
        int w = 0, h = 0;
        RealClientSize(g, &w, &h);
        display_->SetNativeClientSize(g->native, w, h);
    }

    bool real_;
    platform::DisplayLink* display_;  // null: nothing of a display is touched
    uint64_t now_ = 0;
    int idle_calls_ = 0;
};

// Null while another backend is in place, so callers must test it.
ScriptedBackend* active() { return dynamic_cast<ScriptedBackend*>(Sys().backend.get()); }

}  // namespace

void Install(bool real_window) {
    platform::UseBackend(std::make_unique<ScriptedBackend>(real_window));
    // Reset on each install, so a hook or exit setting from an earlier script doesn't carry over.
    on_idle = nullptr;
    throw_on_exit = true;
}

void Uninstall() { platform::UseBackend(platform::MakeDisplayBackend()); }

bool Installed() { return active() != nullptr; }

void SetIdleHook(std::function<void()> hook) { on_idle = std::move(hook); }

void SetThrowOnExit(bool on) { throw_on_exit = on; }

int exit_requests() { return active() ? active()->exits_ : 0; }

int Rumbles() { return active() ? active()->rumbles_ : 0; }

uint64_t now_ms() { return Sys().backend->NowMs(); }

bool pointer_visible() { return Sys().mouse_visible; }

void LastWarp(int* x, int* y) {
    *x = active() ? active()->warp_x_ : 0;
    *y = active() ? active()->warp_y_ : 0;
}

void SetPointer(int x, int y) { platform::DeliverPointerCanvas(x, y); }

void SetButton(int button, bool held) {
    // Asking for the state the button already has delivers nothing, so a repeated call adds no
    // second press.
    if (Sys().input.ButtonHeld(button) != held) platform::DeliverButton(button, held);
}

void TapKey(int key) {
    // A key already held gets this down marked as a repeat, and the tap then leaves it released.
    platform::DeliverKey(key, true, Sys().input.KeyHeld(key));
    platform::DeliverKey(key, false, false);
}

void HoldKey(int key, bool held) {
    if (Sys().input.KeyHeld(key) != held) platform::DeliverKey(key, held, false);
}

void LoseFocus() { platform::DeliverFocusLost(); }
void GainFocus() { platform::DeliverFocusGained(); }
void Minimise() { platform::DeliverShown(false); }
void Restore() { platform::DeliverShown(true); }
void Tap(int button) {
    // Both changes come without a frame between them. If the button was already held, only the
    // release is delivered.
    SetButton(button, true);
    SetButton(button, false);
}

void ResizeClient(int w, int h) {
    if (Gadget* win = Sys().main_window) SetShape(win, win->x, win->y, w, h);
}

void CloseWindow() { platform::DeliverClose(Sys().main_window); }

void PlugPad() { platform::DeliverPadAdded(); }

void UnplugPad() {
    if (PadConnected()) platform::DeliverPadRemoved(Sys().steer.Pads() - 1);
}

void PadAxis(int axis, int value) { platform::DeliverPadAxis(axis, value); }

void PadButton(int button, bool held) { platform::DeliverPadButton(button, held); }

}  // namespace scripted
