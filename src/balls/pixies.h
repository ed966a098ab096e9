#pragma once
// A magnet spark.
#include "platform/list.h"

struct pixies : Record {
    float x = 0.0f, y = 0.0f;  // relative to half the paddle position
    float alp = 0.0f;
    float scl = 0.0f;
    float rot = 0.0f;
    float dx = 0.0f, dy = 0.0f;
    float dalp = 0.0f;
    float dscl = 0.0f;
    float drot = 0.0f;

    // The caller appends it to particles.
    static pixies* Create(float x, float y, float dx, float dy);
    void Update();
    void Draw(int ox, int oy);  // takes a random number for the flicker
};

// Takes a random number per spark for its flicker.
void drawParticles(float ox, float oy);
// The magnet's spark emission of one frame (random draws, glow rise, one record).
void emitSpark();
