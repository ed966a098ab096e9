#include "hands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/scripted.h"
#include "platform/system.h"

namespace {
// The keyboard's ramp, as the platform steps it.
constexpr int kFirstStep = 3, kRampStep = 2, kTopStep = 20;
constexpr int kDeadZone = 8000;
constexpr float kStickTop = 20.0f;
}  // namespace

void HandsPlayer::line(long long frame, const std::string& event) {
    if (record_) std::fprintf(record_, "%lld %s\n", frame, event.c_str());
}

void HandsPlayer::hold(long long frame, int key, const char* name, bool down, bool& held) {
    if (down == held) return;
    held = down;
    scripted::HoldKey(key, down);
    line(frame, std::string(down ? "hold " : "release ") + name);
}

void HandsPlayer::press(long long frame, int what) {
    // Key codes for the keyboard, pad buttons for the pad.
    static const struct {
        int key, button;
        const char *key_name, *button_name;
    } names[] = {{KEY_LEFT, PAD_DPAD_LEFT, "left", "dpad-left"},
                 {KEY_RIGHT, PAD_DPAD_RIGHT, "right", "dpad-right"},
                 {KEY_UP, PAD_DPAD_UP, "up", "dpad-up"},
                 {KEY_ENTER, PAD_A, "enter", "a"}};
    for (const auto& n : names) {
        if (hands_ == Hands::Keyboard && what == n.key) {
            scripted::TapKey(n.key);
            line(frame, std::string("key ") + n.key_name);
        } else if (hands_ == Hands::Pad && what == n.button) {
            scripted::PadButton(n.button, true);
            scripted::PadButton(n.button, false);
            line(frame, std::string("pad-press ") + n.button_name);
        }
    }
}

void HandsPlayer::firstTitle(long long frame, int difficulty) {
    const bool pad = hands_ == Hands::Pad;
    if (pad && frame == -8) {
        scripted::PlugPad();
        line(frame, "pad-plug");
    }
    // The first press shows the choice (Medium), the others move it.
    const int left = pad ? PAD_DPAD_LEFT : KEY_LEFT, right = pad ? PAD_DPAD_RIGHT : KEY_RIGHT;
    const int up = pad ? PAD_DPAD_UP : KEY_UP;
    static const int moves[5][2] = {
        {-1, 0}, {0, 0}, {2, 0}, {1, 0}, {1, 1}};  // -1 left, 1 right, 2 up
    // (the keyboard's in the first title frame, so a recorded script spans all of them)
    if (frame == (pad ? -6 : -8)) press(frame, left);
    for (int k = 0; k < 2; ++k) {
        const int m = moves[difficulty][k];
        if (frame == -5 + 2 * k && m != 0) press(frame, m == -1 ? left : m == 1 ? right : up);
    }
    if (frame == -2) press(frame, pad ? PAD_A : KEY_ENTER);
}

void HandsPlayer::frame(long long frame, const AutopilotInput& want, bool title) {
    if (hands_ == Hands::Keyboard) keyboard(frame, want, title);
    if (hands_ == Hands::Pad) pad(frame, want, title);
}

void HandsPlayer::keyboard(long long frame, const AutopilotInput& want, bool title) {
    // On the title and after game over, Enter (the title takes the difficulty played last).
    if (title) {
        hold(frame, KEY_LEFT, "left", false, left_);
        hold(frame, KEY_RIGHT, "right", false, right_);
        hold(frame, KEY_UP, "up", false, magnet_);
        press(frame, KEY_ENTER);
        speed_ = 0;
        return;
    }
    // Keep the key down while the ramp's next step still fits the way left;
    // let go when it would overshoot (a fresh press starts small again).
    const int d = want.x - PointerX();
    const int dir = d > 0 ? 1 : d < 0 ? -1 : 0;
    const int held_dir = right_ ? 1 : left_ ? -1 : 0;
    const int next =
        dir != 0 && dir == held_dir ? std::min(kTopStep, speed_ + kRampStep) : kFirstStep;
    const bool go = dir != 0 && std::abs(d) >= next;
    hold(frame, KEY_LEFT, "left", go && dir < 0, left_);
    hold(frame, KEY_RIGHT, "right", go && dir > 0, right_);
    speed_ = go ? next : 0;
    hold(frame, KEY_UP, "up", want.left, magnet_);
}

void HandsPlayer::pad(long long frame, const AutopilotInput& want, bool title) {
    if (title) {
        if (stick_x_ || stick_y_) {
            stick_x_ = stick_y_ = 0;
            scripted::PadAxis(PAD_LEFTX, 0);
            scripted::PadAxis(PAD_LEFTY, 0);
            line(frame, "pad-stick 0 0");
        }
        press(frame, PAD_A);
        return;
    }
    // The tilt whose speed covers the way left in one frame, at most all the way.
    auto tilt = [](int d) {
        if (d == 0) return 0;
        const float t = std::min(1.0f, std::sqrt(float(std::abs(d)) / kStickTop));
        const int v = kDeadZone + 1 + int(t * float(32767 - kDeadZone - 1));
        return d < 0 ? -v : v;
    };
    const int sx = tilt(want.x - PointerX()), sy = tilt(want.y - PointerY());
    if (sx != stick_x_ || sy != stick_y_) {
        stick_x_ = sx;
        stick_y_ = sy;
        scripted::PadAxis(PAD_LEFTX, sx);
        scripted::PadAxis(PAD_LEFTY, sy);
        line(frame, "pad-stick " + std::to_string(sx) + " " + std::to_string(sy));
    }
    const int trigger = want.left ? 32767 : 0;
    if (trigger != trigger_) {
        trigger_ = trigger;
        scripted::PadAxis(PAD_TRIGGERLEFT, trigger);
        line(frame, "pad-trigger left " + std::to_string(trigger));
    }
}
