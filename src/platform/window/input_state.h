#pragma once
// Polled keyboard and mouse state, fed by whichever backend delivers input
// (SDL events or a script), so both behave alike.
#include <array>

namespace platform {

class InputState {
public:
    static constexpr int kKeys = 256;   // Windows virtual-key codes
    static constexpr int kButtons = 8;  // 1 left, 2 right, 3 middle

    // A down on a key already held is auto-repeat: held stays, no press counted.
    void KeyDown(int key);
    void KeyUp(int key);
    void ButtonDown(int button);
    void ButtonUp(int button);
    void SetPointer(int x, int y) { pointer_x_ = x, pointer_y_ = y; }

    // A press that ends before any frame saw the button held, and within
    // kTapFrames frames, is a tap. It stays for the rest of this frame and
    // the next one, then is forgotten.
    static constexpr int kTapFrames = 12;
    void NoteHeldSeen(int button);  // a frame asked and saw the button down
    bool TakeTap(int button);
    // Where the tap waiting to be taken began and ended; false without one.
    bool TapPlace(int button, int* down_x, int* down_y, int* up_x, int* up_y) const;
    void FrameShown();  // a frame has ended

    int TakeKeyPresses(int key);  // count since the last call, then reset
    int TakeButtonPresses(int button);
    bool KeyHeld(int key) const;
    bool ButtonHeld(int button) const;
    // The lowest key with a press not yet taken, or -1.
    int PendingKeyPress() const;
    // The lowest key but `except` pressed after the latest press taken, or
    // -1: a wait begun by a key (P, F1) tells from it the keys that came
    // after that key, which can share its frame on a busy machine.
    int KeyPressedAfterTaken(int except) const;
    int PointerX() const { return pointer_x_; }
    int PointerY() const { return pointer_y_; }

    void ClearKeys();     // held flags and press counts of every key
    void ClearButtons();  // the same for the buttons; the pointer stays
    void Reset();         // everything, pointer back to 0, 0

private:
    struct Control {
        bool held = false;
        int presses = 0;
        bool seen_held = false;  // buttons: a frame saw this press held
        int tap_age = -1;        // buttons: frames ended since an unseen tap, -1 none
        int held_frames = 0;     // buttons: frames ended during this press
        int down_x = 0, down_y = 0, up_x = 0, up_y = 0;  // buttons: pointer at press and release
        unsigned serial = 0;                             // keys: the latest press, in arrival order
    };
    static bool validKey(int key) { return key >= 0 && key < kKeys; }
    static bool validButton(int b) { return b >= 0 && b < kButtons; }

    std::array<Control, kKeys> keys_{};
    std::array<Control, kButtons> buttons_{};
    int pointer_x_ = 0, pointer_y_ = 0;
    unsigned serial_ = 0;  // key presses so far
    unsigned taken_ = 0;   // serial of the latest press taken
};

}  // namespace platform
