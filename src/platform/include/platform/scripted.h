#pragma once
// The scripted platform: the real game on a virtual timer with input fed by
// the caller (the simulator and the game's tests). It replaces the SDL
// input, event and timer services behind system.h; the drawing layer is
// chosen separately (headless or OpenGL).
//
// Time is virtual: AwaitEvent, finding the queue empty, calls on_idle and
// then moves the clock to the next timer deadline and queues that tick, so a
// game runs as fast as its frames complete and the same input always gives
// the same game.
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace scripted {

// Thrown by ExitProgram while throw_on_exit is set.
struct ExitRequested {};

// Thrown by AwaitEvent when no event can ever come: no timer runs and
// on_idle is missing or queued nothing in 10000 calls.
struct Stalled : std::runtime_error {
    Stalled() : std::runtime_error("AwaitEvent: no timer and no input, nothing can arrive") {}
};

// Installs the scripted backend and starts clean: empty queue, no keys or
// buttons held, pointer at (0, 0), timer stopped, clock at 0, no exit
// requests, on_idle cleared, throw_on_exit set. Windows opened from now on
// have the game's client area at scale 1 (PlatformConfig) on a 1024 x 768
// desktop. With real_window false nothing of a display is touched
// (StartPlatform does nothing); with true windows are real SDL windows
// sharing the OpenGL context (the program must link the desktop), so the
// OpenGL drawing layer can show the game, while input and time stay scripted.
void Install(bool real_window = false);
void Uninstall();  // back to the desktop's backend (none in a program without it)
bool Installed();

// Called by AwaitEvent each time it finds the queue empty (before the next
// tick), and by WaitAnyKey until a key press is pending. It may give input,
// or throw to stop a run.
extern std::function<void()> on_idle;
// ExitProgram throws ExitRequested when set; otherwise it only counts.
extern bool throw_on_exit;
int exit_requests();  // ExitProgram calls since Install
// The same three as calls.
void SetIdleHook(std::function<void()> hook);
void SetThrowOnExit(bool on);
inline int ExitRequests() { return exit_requests(); }
uint64_t now_ms();              // the virtual clock
bool pointer_visible();         // the last SetMouseVisible
void LastWarp(int* x, int* y);  // real client pixels of the last pointer warp

// Input as a player gives it. Each updates the polled state at once and
// queues the event the real backend would (MouseMove, MouseDown/Up,
// KeyDown/Up, WindowClose).
void SetPointer(int x, int y);          // canvas pixels
void SetButton(int button, bool held);  // a down counts a press
void TapKey(int key);                   // down and up: one press
void HoldKey(int key, bool held);
void LoseFocus();  // every key and button let go; the game pauses
void GainFocus();  // a click or key press then resumes
void Minimise();   // hidden: no ticks, and paused like LoseFocus
void Restore();
void Tap(int button);             // down and up at once, as a touchpad gives it
void ResizeClient(int w, int h);  // the game window's client area
void CloseWindow();               // the player closes the game window
// A gamepad, as SDL's game-controller events give it (axes and buttons
// numbered as in system.h). Unplugging the last pad let go of all it held.
void PlugPad();
void UnplugPad();
void PadAxis(int axis, int value);  // sticks -32768..32767, triggers 0..32767
void PadButton(int button, bool held);
int Rumbles();  // rumbles asked of the pads since Install

}  // namespace scripted
