#pragma once
// The autopilot's player at the keyboard or at a gamepad: the pointer it
// wants becomes held keys or a tilted stick, as a player's hands would give
// them, and each change can be written as a script line, so the game can be
// played again from the script alone.
#include <cstdio>
#include <string>

#include "autopilot.h"

enum class Hands { Pointer, Keyboard, Pad };

class HandsPlayer {
public:
    HandsPlayer(Hands hands, std::FILE* record) : hands_(hands), record_(record) {}
    // One game frame; with menu, a frame of the game-over screen or of a
    // later title screen, where Enter or A goes on.
    void frame(long long frame, const AutopilotInput& want, bool menu);
    // The first title's frame `frame` (-8 .. -1): the arrows or the d-pad
    // go to the difficulty (menu order), Enter or A picks it in frame -2,
    // before the simulator's own click.
    void firstTitle(long long frame, int difficulty);

private:
    void keyboard(long long frame, const AutopilotInput& want, bool title);
    void pad(long long frame, const AutopilotInput& want, bool title);
    void line(long long frame, const std::string& event);
    void press(long long frame, int what);  // a key or pad button, down and up
    void hold(long long frame, int key, const char* name, bool down, bool& held);

    Hands hands_;
    std::FILE* record_;
    bool left_ = false, right_ = false, magnet_ = false;
    int speed_ = 0;  // the step the keyboard's ramp gave last
    int stick_x_ = 0, stick_y_ = 0, trigger_ = 0;
};
