#pragma once
// A node of one of the two ropes beside the paddle.
#include "platform/list.h"

struct spring : Record {
    float x = 0.0f, y = 0.0f;
    float dx = 0.0f, dy = 0.0f;
    float length = 0.0f;                 // set to 100, read by nothing
    int typ = 0;                         // 0 paddle node, 1 free node, 2 wall node
    spring* anchor = nullptr;            // neighbour toward the paddle
    spring* child = nullptr;             // neighbour toward the wall
    float r = 0.0f, g = 0.0f, b = 0.0f;  // glow

    // Appends the node to game.springs; child is not used (the caller links it).
    static spring* Create(float x, float y, float dx, float dy, int typ, spring* anchor,
                          spring* child);
    void Update();
};

// Pins the paddle node at (x, y), draws the rope's links and steps the rope
// from its wall node; returns the wall node (nullptr when the list runs out).
// left: the rope left of the paddle, whose links are walked leftward.
spring* drawRope(spring* paddle_node, float x, float y, bool left);
// Both ropes at the paddle: drawRope for each, so it also steps them.
void drawSprings();
