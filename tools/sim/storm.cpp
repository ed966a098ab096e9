#include "storm.h"

#include <iterator>

#include "autopilot.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "title/title.h"

void Storm::frame() {
    // The pointer: mostly near or on the canvas, sometimes far outside, and
    // now and then on a menu item so that title screens end.
    if (chance(0.5)) {
        int x, y;
        if (chance(0.1)) {
            menuItemPoint(uniform(0, int(std::size(menu_items)) - 1), x, y);
        } else if (chance(0.2)) {
            x = uniform(-100000, 100000);
            y = uniform(-100000, 100000);
        } else {
            x = uniform(-80, 720);
            y = uniform(-80, 560);
        }
        scripted::SetPointer(x, y);
    }
    for (int button : {MOUSE_LEFT, MOUSE_RIGHT})
        if (chance(0.15)) scripted::SetButton(button, chance(0.5));
    for (int key : {KEY_P, KEY_R, KEY_F, KEY_SPACE, KEY_ESCAPE})
        if (chance(0.02)) scripted::TapKey(key);
    // Escape held on the title starts a game; hold it for a while now and then.
    if (chance(escape_held_ ? 0.3 : 0.003)) {
        escape_held_ = !escape_held_;
        scripted::HoldKey(KEY_ESCAPE, escape_held_);
    }
    if (chance(0.003)) scripted::LoseFocus();
    if (chance(0.004)) {
        if (chance(0.3))
            scripted::ResizeClient(680, 520);
        else if (chance(0.2))
            scripted::ResizeClient(uniform(1, 3), uniform(1, 3));
        else
            scripted::ResizeClient(uniform(1, 4000), uniform(1, 3000));
    }
    // The focus and the window come back, taps and minimising happen.
    if (chance(0.05)) scripted::GainFocus();
    if (chance(0.01)) scripted::Tap(MOUSE_LEFT);
    if (chance(0.002)) scripted::Minimise();
    if (chance(0.05)) scripted::Restore();
    // The keyboard's steering, power and menu keys, and a pad plugged in and
    // out with its sticks, triggers and buttons anywhere in their range.
    for (int key :
         {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_PLACE_A, KEY_PLACE_D, KEY_PLACE_W, KEY_ENTER})
        if (chance(0.03)) scripted::HoldKey(key, chance(0.5));
    if (chance(0.002)) {
        if (chance(0.5))
            scripted::PlugPad();
        else
            scripted::UnplugPad();
    }
    if (chance(0.05)) scripted::PadAxis(uniform(0, PAD_AXES - 1), uniform(-32768, 32767));
    if (chance(0.03)) scripted::PadButton(uniform(0, PAD_BUTTONS - 1), chance(0.5));
}
