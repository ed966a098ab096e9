/*
 * Turns raw downs and ups into state the game can poll: what is held, how many presses wait to be
 * taken, and which short button press was a tap. Presses and taps wait until a Take method removes
 * them, while FrameShown ages taps and held buttons. Key presses also carry a rising serial, so
 * arrival order survives when several share a frame.
 */
#include "window/input_state.h"

namespace platform {

namespace {
void down(bool& held, int& presses) {
    if (!held) ++presses;
    held = true;
}
}  // namespace

void InputState::KeyDown(int key) {
    if (!validKey(key)) return;
    // The serial has to be drawn before down() sets held; afterwards a fresh press would look like
    // a repeat and keep its old serial.
    if (!keys_[key].held) keys_[key].serial = ++serial_;
    down(keys_[key].held, keys_[key].presses);
}

void InputState::KeyUp(int key) {
    if (validKey(key)) keys_[key].held = false;
}

void InputState::ButtonDown(int button) {
    if (!validButton(button)) return;
    Control& c = buttons_[button];
    if (!c.held) {
        c.held_frames = 0;
        c.down_x = pointer_x_;
        c.down_y = pointer_y_;
    }
    down(c.held, c.presses);
}

void InputState::ButtonUp(int button) {
    if (!validButton(button)) return;
    Control& c = buttons_[button];
    // A long press is no tap, even if no frame looked.
    if (c.held && !c.seen_held && c.held_frames <= kTapFrames) {
        c.tap_age = 0;
        c.up_x = pointer_x_;
        c.up_y = pointer_y_;
    }
    c.held = false;
    c.seen_held = false;
}

void InputState::NoteHeldSeen(int button) {
    if (validButton(button) && buttons_[button].held) buttons_[button].seen_held = true;
}

// Leaves the tap waiting, so the place must be read before TakeTap forgets it. On false the
// outputs are untouched.
bool InputState::TapPlace(int button, int* down_x, int* down_y, int* up_x, int* up_y) const {
    if (!validButton(button) || buttons_[button].tap_age < 0) return false;
    const Control& c = buttons_[button];
    *down_x = c.down_x;
    *down_y = c.down_y;
    *up_x = c.up_x;
    *up_y = c.up_y;
    return true;
}

bool InputState::TakeTap(int button) {
    if (!validButton(button) || buttons_[button].tap_age < 0) return false;
    buttons_[button].tap_age = -1;
    return true;
}

void InputState::FrameShown() {
    for (Control& c : buttons_) {
        if (c.held) ++c.held_frames;
        if (c.tap_age < 0) continue;
        // A release sets the age to 0; the first frame end makes it 1 and keeps the tap, the
        // second makes it 2 and drops it.
        if (++c.tap_age > 1) c.tap_age = -1;
    }
}

int InputState::TakeKeyPresses(int key) {
    if (!validKey(key)) return 0;
    int n = keys_[key].presses;
    keys_[key].presses = 0;
    // The mark only rises: taking serial 5 and then serial 3 leaves it at 5.
    if (n > 0 && keys_[key].serial > taken_) taken_ = keys_[key].serial;
    return n;
}

int InputState::TakeButtonPresses(int button) {
    if (!validButton(button)) return 0;
    int n = buttons_[button].presses;
    buttons_[button].presses = 0;
    return n;
}

bool InputState::KeyHeld(int key) const { return validKey(key) && keys_[key].held; }

bool InputState::ButtonHeld(int button) const {
    return validButton(button) && buttons_[button].held;
}

int InputState::PendingKeyPress() const {
    for (int k = 0; k < kKeys; ++k)
        if (keys_[k].presses > 0) return k;
    return -1;
}

int InputState::KeyPressedAfterTaken(int except) const {
    for (int k = 0; k < kKeys; ++k)
        if (k != except && keys_[k].presses > 0 && keys_[k].serial > taken_) return k;
    return -1;
}

// serial_ and taken_ keep running, so the next press still ranks after the latest one taken.
void InputState::ClearKeys() { keys_.fill(Control{}); }

void InputState::ClearButtons() { buttons_.fill(Control{}); }

void InputState::Reset() {
    ClearKeys();
    ClearButtons();
    pointer_x_ = pointer_y_ = 0;
}

}  // namespace platform
