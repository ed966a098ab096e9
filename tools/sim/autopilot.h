#pragma once
// A steady player who uses only the pointer: the paddle waits low under the
// lowest falling ball and strikes upward into it as it comes down, hitting it
// off centre to send it toward the bricks still standing.

struct AutopilotInput {
    bool set_pointer = false;
    int x = 0, y = 0;   // canvas pixels
    bool left = false;  // left button held
};

class Autopilot {
public:
    // Input for the next game frame, from the state as it stands.
    AutopilotInput gameFrame();
    // Input for a title frame: pointer on the item, left button held.
    AutopilotInput titleFrame(int difficulty) const;

private:
    int strikes_ = 0;          // paddle strikes so far; rotates the target brick
    bool striking_ = false;    // the previous frame lifted the paddle into a ball
    long long frames_ = 0;     // game frames played
    long long last_gain_ = 0;  // the frame the score last changed
    int last_score_ = 0;
};

// A point inside the hover box of a menu item (menu order).
void menuItemPoint(int item, int& x, int& y);
