#pragma once
// A brick, pipe piece or loose falling piece of the playfield.
#include "platform/list.h"

struct Ball;

struct Tile : Record {
    float x = 0.0f, y = 0.0f;  // position; drawn at x + off_x, y + off_y
    float tx = 0.0f, ty = 0.0f;  // velocity, added at every draw call
    float tsize = 0.0f;          // growth rate, added to size at every draw call
    int anim = 0;                // 0 in place, 6 loose
    float alp = 1.0f;            // opacity
    int typ = 0;                 // kind code
    int state = 0;               // 0 in place, 1 loose, 2 loose and bounced off the paddle
    float rot = 0.0f;            // degrees
    float size = 1.5f;           // draw scale
    int blink_off = 0;           // pulse phase of a token made from kind 42
    float tmpx = 0.0f, tmpy = 0.0f;  // where it was last drawn
    int pay = 100;               // points a token pays
    float special = 0.0f;        // skull eye flash
    float discharge = 0.0f;      // junction knob flash

    static Tile* Create(int x, int y, int anim, int typ);
    void Update();
    void Draw(int off_x, int off_y, int shadow);

private:
    void onHit(Ball* b);  // push-out, bounce and the kind's effect
    void catchSound() const;
};

void updateTiles();
