#pragma once
// A brick, pipe piece or loose falling piece of the playfield.
#include "platform/list.h"

struct Ball;

// Kinds (Tile::typ). The level table places the plain to skull kinds and the
// pipe pieces; the others are reached in play.
constexpr int kTilePlain = 1;
constexpr int kTileMagnet = 2;
constexpr int kTileDouble = 3;    // takes two hits
constexpr int kTileArmoured = 4;  // takes four hits
constexpr int kTileMultiBall = 6;
constexpr int kTileCracked = 7;  // a double tile after its first hit
constexpr int kTileBrake = 13;
constexpr int kTileGrowth = 14;
constexpr int kTileSkull = 15;                 // breaks into a random curse capsule
constexpr int kTileArmouredCracked = 40;       // after one hit
constexpr int kTileArmouredCrackedTwice = 41;  // after two
constexpr int kTileArmouredGlowing = 42;       // after three; the next hit pays 400
constexpr int kTileShrinkCapsule = 150;        // narrows the paddle
constexpr int kTileGravityCapsule = 151;       // raises gravity
constexpr int kTileSparkCapsule = 152;         // puts both ropes in drag mode
constexpr int kTileDrainCapsule = 153;         // empties rope charges, magnet and brake
constexpr int kTileToken = 900;                // falls to be caught for points

// Pipe pieces: never break. Bends are named by the two cell edges they join.
constexpr int kTilePipeBottomRight = 20;
constexpr int kTilePipeVertical = 21;
constexpr int kTilePipeTopRight = 22;
constexpr int kTilePipeBottomLeft = 23;
constexpr int kTilePipeVertical2 = 24;  // a second straight upright piece
constexpr int kTilePipeTopLeft = 25;
constexpr int kTilePipeLow = 26;   // straight across, low in the cell
constexpr int kTilePipeHigh = 27;  // straight across, high in the cell
constexpr int kTileKnob = 28;      // junction knob: relaunches the ball and flashes
constexpr int kTileFirstPipe = kTilePipeBottomRight;
constexpr int kTileLastPipe = kTileKnob;
constexpr int kTileLastReservedPipe = 39;  // kinds up to here are kept for pipe pieces

// A pipe piece with a face and a collision shape (index typ - kTileFirstPipe).
constexpr bool isPipePiece(int typ) { return typ >= kTileFirstPipe && typ <= kTileLastPipe; }
// Every kind outside the pipes' range, loose pieces included, breaks when
// hit and keeps the level from being cleared while it is in the list.
constexpr bool countsTowardClear(int typ) {
    return typ < kTileFirstPipe || typ > kTileLastReservedPipe;
}

struct Tile : Record {
    float x = 0.0f, y = 0.0f;        // position; drawn at x + off_x, y + off_y
    float tx = 0.0f, ty = 0.0f;      // velocity, added at every draw call
    float tsize = 0.0f;              // growth rate, added to size at every draw call
    int anim = 0;                    // 0 in place, 6 loose
    float alp = 1.0f;                // opacity
    int typ = 0;                     // kind code
    int state = 0;                   // 0 in place, 1 loose, 2 loose and bounced off the paddle
    float rot = 0.0f;                // degrees
    float size = 1.5f;               // draw scale
    int blink_off = 0;               // pulse phase of a token made from a glowing armoured tile
    float tmpx = 0.0f, tmpy = 0.0f;  // where it was last drawn
    int pay = 100;                   // points a token pays
    float special = 0.0f;            // skull eye flash
    float discharge = 0.0f;          // junction knob flash

    static Tile* Create(int x, int y, int anim, int typ);
    void Update();
    // Also moves the tile (by its velocities, and with a sliding field), changes its
    // size, records where it is drawn (tmpx, tmpy), fades the skull's and knob's
    // flashes and takes random numbers for the flickering kinds.
    void Draw(int off_x, int off_y, int shadow);

private:
    void onHit(Ball* b);  // push-out, bounce and the kind's effect
};

void updateTiles();
