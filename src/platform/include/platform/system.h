#pragma once
// Window, events, polled input, timer and process exit. One GUI thread. Two backends sit behind
// this API: SDL2 (the real game) and scripted (the simulator and tests: virtual timer, input from a
// script).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Graphics;
struct Gadget;  // desktop, window or canvas

// Event ids.
constexpr int EVENT_KEYDOWN = 0x201;
constexpr int EVENT_KEYUP = 0x202;
constexpr int EVENT_MOUSEDOWN = 0x401;
constexpr int EVENT_MOUSEUP = 0x402;
constexpr int EVENT_MOUSEMOVE = 0x403;
constexpr int EVENT_TIMERTICK = 0x801;
constexpr int EVENT_GADGETPAINT = 0x2002;
constexpr int EVENT_WINDOWCLOSE = 0x4003;

// Key codes (Windows virtual-key numbers) and mouse buttons.
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_F = 70;
constexpr int KEY_H = 72;
constexpr int KEY_M = 77;
constexpr int KEY_P = 80;
constexpr int KEY_R = 82;
constexpr int KEY_F1 = 112;
// Keys by their place on the keyboard (scancode), whatever the layout prints
// on them: where a QWERTY keyboard has A, D, W and S (AZERTY: Q, D, Z, S).
// A press gives both the place and the letter the layout puts there.
constexpr int KEY_PLACE_A = 0x88;
constexpr int KEY_PLACE_D = 0x89;
constexpr int KEY_PLACE_W = 0x8A;
constexpr int KEY_PLACE_S = 0x8B;
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;

struct Event {
    int id = 0;
    Gadget* source = nullptr;
    int data = 0;
    int mods = 0;
    int x = 0;
    int y = 0;
    void* extra = nullptr;
};

// Window style bits.
constexpr int WINDOW_TITLEBAR = 0x001;
constexpr int WINDOW_RESIZABLE = 0x002;
constexpr int WINDOW_CLIENTCOORDS = 0x020;
constexpr int WINDOW_CENTER = 0x200;

// Starts the window toolkit, drawing and input services (SDL backend). With
// no display or no usable OpenGL it prints one line on stderr and ends the
// process with status 1.
void StartPlatform();

// Choices of the command line, made before the window opens: the whole
// scale of a resizable centred window (0: the largest its display holds
// comfortably, up to 8) and whether it opens fullscreen.
void SetWindowStartScale(int scale);
// The scale the window opened at: the one asked for, made smaller where its
// display could not hold it; 0 before a window opened.
int WindowOpenScale();
void SetStartFullscreen(bool on);
// Windowed, the canvas is shown as large as the window holds (the default), or
// at whole scales only, exact pixels with a wider margin.
void SetWholeScaleWindow(bool on);

// The program's name: the window's class (docks match it with the desktop
// entry) and the first word of the platform's messages; and the name the
// sound server and the desktop show. Set before StartPlatform.
void SetProgramName(const char* name, const char* shown_name);
const char* ProgramName();
const char* ProgramShownName();
void SetAppTitle(const std::string& title);
Gadget* DesktopGadget();
int GadgetWidth(Gadget* g);  // desktop: its size; others: outer size
int GadgetHeight(Gadget* g);
Gadget* OpenWindow(const std::string& title, int x, int y, int w, int h, Gadget* parent, int style);
void SetBackdropColor(Gadget* window, int r, int g, int b);
// The window's icon, from PNG bytes; ignored when they do not decode.
void SetWindowIcon(Gadget* window, const unsigned char* png, std::size_t size);
Gadget* AddCanvas(int x, int y, int w, int h, Gadget* parent, int style);
Graphics* CanvasGraphics(Gadget* canvas);
void SetLayout(Gadget* g, int left, int right, int top, int bottom);
void SetShape(Gadget* g, int x, int y, int w, int h);
int ClientWidth(Gadget* window);
int ClientHeight(Gadget* window);
void RequestRepaint(Gadget* canvas);  // queues one GadgetPaint before returning
// Desktop fullscreen on/off. The w x h canvas is scaled by s = min(W / w, H / h)
// with black around it, and the game sees a client area of the real size
// divided by s, so MoveMouse, ClientWidth/Height and PointerX/Y stay in
// canvas pixels.
void SetFullscreen(Gadget* window, bool on);
bool IsFullscreen(Gadget* window);

void StartTimer(double hertz);  // a TimerTick every trunc(1000 / hertz) ms
void AwaitEvent();              // blocks until an event is queued; it becomes current
int CurrentEventId();
const Event& CurrentEvent();
// Queue used by AwaitEvent: 256 events, oldest first, new ones dropped when
// full; a TimerTick overwrites a queued one of the same source.
bool PostEvent(const Event& e);

int KeyPresses(int key);  // press count since the last call, then reset
bool KeyHeld(int key);
bool ButtonHeld(int button);
int ButtonPresses(int button);
// True once for a press and release of the button that no ButtonHeld saw
// held (a touchpad tap between two frames); taken by the call. A tap not
// asked for by the frame after it is forgotten.
bool ButtonTapped(int button);
// A tap is a press and release within 12 frames. Where the tap ButtonTapped
// would take began and ended, in canvas pixels, so the game can ask that both
// ends are over the same item; false when there is none. Takes nothing.
bool TapPlace(int button, int* down_x, int* down_y, int* up_x, int* up_y);
int PointerX();  // last known pointer position in canvas pixels (may lie outside the canvas)
int PointerY();
// Clears key state, blocks for a press and consumes it. Closing the window
// ends the wait too; the WindowClose stays queued.
void WaitAnyKey();
// Does nothing while the window lacks the focus or is hidden: the pointer
// then belongs to whatever the player turned to.
void MoveMouse(int x, int y);  // client-area pixels of the active window
void SetMouseVisible(bool visible);

// The window lost the focus or was hidden and the player has not pressed a
// key or button in it since.
bool WindowAway();
// While WindowAway(): blocks, showing the pause over the last picture, until
// the window has the focus again and a click or key press comes; that press
// is used up. Closing the window ends the wait too; the WindowClose stays queued.
void PauseWhileAway();
// The window lacks the focus or is hidden, whether or not a press came since.
bool WindowUnfocused();
// While WindowUnfocused(): blocks, the last picture kept on screen, with
// nothing drawn; returns as soon as the window has the focus and shows again.
// No press is used up. Closing the window ends the wait too; the WindowClose
// stays queued. For still screens, which have nothing to pause.
void RestWhileUnfocused();
// True while WaitAnyKey or PauseWhileAway is waiting.
bool GamePaused();
bool GamePausedByFocus();

// Keyboard and gamepad steering, a layer over the pointer and the buttons.
// In play (the frames that ask WindowAway) Left/Right or the A and D places
// move the pointer sideways with a short ramp, the left stick moves it with
// a dead zone, and Up, the W place, the left trigger or shoulder hold the left
// button; Down, the S place, the right trigger or shoulder the right one. A
// pad's A gives Enter, Start P, Back F1 and its d-pad the arrow keys
// everywhere. The pointer moves from where it is, so whichever device moved
// last steers, without a jump.
enum class InputDevice { Mouse, Keyboard, Pad };
InputDevice DeviceInUse();  // the one that moved or pressed last (a pad at start when one is in)
bool PadConnected();
// The name the player's layout prints on a KEY_PLACE_* key ("A", or "Q" on AZERTY).
const char* PlaceKeyName(int place_key);
// A short rumble (ms long) on the pads that can, while a pad is the device
// in use; nothing otherwise.
void RumblePads(int ms);
// Gamepad buttons and axes, numbered as SDL's game-controller API numbers them.
enum PadButton {
    PAD_A,
    PAD_B,
    PAD_X,
    PAD_Y,
    PAD_BACK,
    PAD_GUIDE,
    PAD_START,
    PAD_LEFTSTICK,
    PAD_RIGHTSTICK,
    PAD_LEFTSHOULDER,
    PAD_RIGHTSHOULDER,
    PAD_DPAD_UP,
    PAD_DPAD_DOWN,
    PAD_DPAD_LEFT,
    PAD_DPAD_RIGHT,
    PAD_BUTTONS
};
enum PadAxis {
    PAD_LEFTX,
    PAD_LEFTY,
    PAD_RIGHTX,
    PAD_RIGHTY,
    PAD_TRIGGERLEFT,
    PAD_TRIGGERRIGHT,
    PAD_AXES
};

// Ends the program with status 0 (the scripted backend counts the request instead).
void ExitProgram();

// Hooks for what the game keeps around the platform. A hot key is taken
// before the game sees it, also during a pause, and never ends one.
void SetHotKey(int key, void (*act)());
void SetAwayHook(void (*hook)(bool away));  // focus or visibility lost (true) and back
void SetExitHook(void (*hook)());           // just before the process ends
// True when the player hears the game through an audio device (the SDL
// backend; not the scripted one of the simulator and the tests).
bool PlatformPlaysSound();
