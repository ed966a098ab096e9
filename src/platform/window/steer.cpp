#include "window/steer.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {
bool leftKey(int key) { return key == KEY_LEFT || key == KEY_PLACE_A; }
bool rightKey(int key) { return key == KEY_RIGHT || key == KEY_PLACE_D; }
// Keys that say the player is at the keyboard (P or F1 alone do not).
bool playKey(int key) {
    return leftKey(key) || rightKey(key) || key == KEY_UP || key == KEY_DOWN ||
           key == KEY_PLACE_W || key == KEY_PLACE_S || key == KEY_ENTER || key == KEY_SPACE;
}

float stickSpeed(int value) {
    const int a = std::abs(value);
    if (a <= Steer::kDeadZone) return 0.0f;
    float t = float(a - Steer::kDeadZone) / float(32767 - Steer::kDeadZone);
    t = std::min(t, 1.0f);
    return (value < 0 ? -1.0f : 1.0f) * Steer::kStickTop * t * t;
}
}  // namespace

void Steer::Key(int key, bool down, bool from_pad) {
    if (key < 0 || key >= 256) return;
    // The pad's d-pad steers through its own buttons (PadButton).
    if (from_pad) return;
    if (down && !keys_[key]) {
        if (leftKey(key)) tap_left_ = true;
        if (rightKey(key)) tap_right_ = true;
    }
    keys_[key] = down;
    if (down && playKey(key)) device_ = InputDevice::Keyboard;
}

void Steer::PadAxis(int axis, int value) {
    if (axis < 0 || axis >= PAD_AXES) return;
    axes_[axis] = value;
    if (axis == PAD_TRIGGERLEFT || axis == PAD_TRIGGERRIGHT) {
        bool& held = trigger_held_[axis - PAD_TRIGGERLEFT];
        if (value > kTriggerOn) held = true;
        if (value < kTriggerOff) held = false;
        if (held) device_ = InputDevice::Pad;
    } else if (std::abs(value) > kDeadZone) {
        device_ = InputDevice::Pad;
    }
}

void Steer::PadButton(int button, bool down) {
    if (button < 0 || button >= PAD_BUTTONS) return;
    if (down && !buttons_[button]) {
        if (button == PAD_DPAD_LEFT) tap_left_ = true;
        if (button == PAD_DPAD_RIGHT) tap_right_ = true;
    }
    buttons_[button] = down;
    if (down) device_ = InputDevice::Pad;
}

void Steer::PadPlugged() {
    ++pads_;
    device_ = InputDevice::Pad;
}

void Steer::PadUnplugged(int pads_left) {
    pads_ = std::max(0, pads_left);
    // What the pad held is let go; another pad says its own state as it moves.
    buttons_.fill(false);
    axes_.fill(0);
    trigger_held_[0] = trigger_held_[1] = false;
    if (pads_ == 0 && device_ == InputDevice::Pad) device_ = InputDevice::Mouse;
}

bool Steer::Holds(int button) const {
    if (button == MOUSE_LEFT)
        return keyHeld(KEY_UP) || keyHeld(KEY_PLACE_W) || buttons_[PAD_LEFTSHOULDER] ||
               trigger_held_[0];
    if (button == MOUSE_RIGHT)
        return keyHeld(KEY_DOWN) || keyHeld(KEY_PLACE_S) || buttons_[PAD_RIGHTSHOULDER] ||
               trigger_held_[1];
    return false;
}

int Steer::direction() const {
    const bool left =
        keyHeld(KEY_LEFT) || keyHeld(KEY_PLACE_A) || buttons_[PAD_DPAD_LEFT] || tap_left_;
    const bool right =
        keyHeld(KEY_RIGHT) || keyHeld(KEY_PLACE_D) || buttons_[PAD_DPAD_RIGHT] || tap_right_;
    return int(right) - int(left);
}

void Steer::Step(int* dx, int* dy) {
    const int dir = direction();
    tap_left_ = tap_right_ = false;
    if (dir == 0)
        speed_ = 0;
    else if (dir != dir_)
        speed_ = kFirstStep;
    else
        speed_ = std::min(kTopStep, speed_ + kRampStep);
    dir_ = dir;
    rest_x_ += stickSpeed(axes_[PAD_LEFTX]);
    rest_y_ += stickSpeed(axes_[PAD_LEFTY]);
    const int sx = int(rest_x_), sy = int(rest_y_);  // toward zero: no creep back
    rest_x_ -= float(sx);
    rest_y_ -= float(sy);
    // Back in the dead zone, a fraction left over never moves the paddle.
    if (std::abs(axes_[PAD_LEFTX]) <= kDeadZone) rest_x_ = 0.0f;
    if (std::abs(axes_[PAD_LEFTY]) <= kDeadZone) rest_y_ = 0.0f;
    *dx = std::clamp(dir * speed_ + sx, -kTopStep, kTopStep);
    *dy = sy;
}

void Steer::Idle() {
    tap_left_ = tap_right_ = false;
    dir_ = speed_ = 0;
    rest_x_ = rest_y_ = 0.0f;
}

void Steer::ReleaseAll() {
    keys_.fill(false);
    buttons_.fill(false);
    axes_.fill(0);
    trigger_held_[0] = trigger_held_[1] = false;
    Idle();
}

void Steer::Reset() {
    ReleaseAll();
    pads_ = 0;
    device_ = InputDevice::Mouse;
}

}  // namespace platform
