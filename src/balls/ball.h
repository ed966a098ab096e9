#pragma once
// A ball in play.
#include "platform/list.h"

struct spring;

struct Ball : Record {
    float x = 0.0f, y = 0.0f;    // centre
    float size = 1.0f;           // draw and hit-test scale
    float ox = 0.0f, oy = 0.0f;  // position before this update's integration
    float dx = 0.0f, dy = 0.0f;  // velocity, pixels per frame
    float newspd = 0.0f;         // scratch of the paddle bounce
    float rot = 0.0f;            // degrees, +10 per update
    float ballspeed = 0.0f;      // speed measured at the end of the last update
    int block = 0;               // hit a tile this frame: magnet and brake skip it
    int collide = 0;             // hit paddle or rope: next update skips the test
    int r = 0, g = 0, b = 0;     // tint
    int visual = 0;

    // Counts the ball in active_balls; the caller appends it to balls.
    static Ball* Create(int x, int y, float dx, float dy);
    void Update(float mx, float my);
    void Draw(int ox, int oy, int mode);
    // The magnet's pull on the balls (the playfield's magnetPull adds the tokens).
    static void pullAll(int x, int y, float strength);
    static void brakeAll(float factor);

    // The paddle test and, when the paddle is missed, the rope test (a step of Update).
    void collidePaddle(float mx, float my, int half_width);
    // Tests one rope from its paddle node; true when it caught the ball.
    bool catchOnRope(spring* paddle_node, bool left);
};

// The magnet's pull on a thing at (x, y): reach long, toward (to_x, to_y);
// none on a thing at the point itself.
struct Pull {
    float x, y;
};
Pull pullToward(float to_x, float to_y, float x, float y, float reach);

// A new ball from the launcher in the lower left, up and to the right at the difficulty's speed.
void serveBall();
void updateBalls();
void drawBalls(int ox, int oy, int mode);
