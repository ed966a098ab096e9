#pragma once
// Keyboard and gamepad as a pointer and a pair of buttons of the platform's
// own: held keys and the stick move the pointer the game already reads, by
// relative steps from wherever it is, and the power keys, triggers and
// shoulders count as the mouse buttons. The game sees nothing new.
#include <array>

#include "platform/system.h"

namespace platform {

class Steer {
public:
    // Pointer steps in canvas pixels per frame: a tap moves kFirstStep, a
    // hold gains kRampStep a frame up to kTopStep (the field in about half
    // a second).
    static constexpr int kFirstStep = 3, kRampStep = 2, kTopStep = 20;
    // The stick: nothing inside the dead zone, then up to kStickTop pixels a
    // frame along a square curve, so small tilts place the paddle finely.
    static constexpr int kDeadZone = 8000;
    static constexpr float kStickTop = 20.0f;
    // A trigger past this holds its power (and lets go below kTriggerOff).
    static constexpr int kTriggerOn = 12000, kTriggerOff = 8000;

    void Key(int key, bool down, bool from_pad);
    void PadAxis(int axis, int value);
    void PadButton(int button, bool down);
    void PadPlugged();
    void PadUnplugged(int pads_left);
    void PointerMoved() { device_ = InputDevice::Mouse; }
    void ButtonPressed() { device_ = InputDevice::Mouse; }

    // The left (1) or right (2) button held by a key or the pad.
    bool Holds(int button) const;
    // One frame of play: the pointer step for the next frame.
    void Step(int* dx, int* dy);
    // A frame that is not play: ramps and taps are forgotten.
    void Idle();
    void ReleaseAll();  // focus lost: nothing that is down stays down
    void Reset();

    InputDevice Device() const { return device_; }
    int Pads() const { return pads_; }

private:
    bool keyHeld(int key) const { return key >= 0 && key < 256 && keys_[key]; }
    int direction() const;

    std::array<bool, 256> keys_{};  // keyboard keys down (not the pad's)
    std::array<bool, PAD_BUTTONS> buttons_{};
    std::array<int, PAD_AXES> axes_{};
    bool trigger_held_[2] = {false, false};
    bool tap_left_ = false, tap_right_ = false;  // pressed since the last step
    int dir_ = 0, speed_ = 0;
    float rest_x_ = 0.0f, rest_y_ = 0.0f;  // the stick's fractions of a pixel
    int pads_ = 0;
    InputDevice device_ = InputDevice::Mouse;
};

}  // namespace platform
