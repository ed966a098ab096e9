#pragma once
// What each tile kind is: one row per kind, read by the tile's update and
// drawing, by the help sheet (through the title) and by the tests.
#include <optional>
#include <span>

#include "core/game_state.h"
#include "playfield/tile.h"
#include "sound/sound.h"

struct Ball;

struct TileTint {
    int r = 255, g = 255, b = 255;
};

// A loose piece's own motion per frame, before every loose piece turns and shrinks.
struct TileFall {
    float ty = 0.1f;    // added to the vertical velocity (negative floats up)
    float size = 0.0f;  // added to the scale
    float alp = 0.99f;  // opacity factor
    float rot = 0.0f;   // added to the angle
};

// What Draw hands a kind's look: the scale, the clock's sine and cosine and
// the pass. Position, opacity and blend are already set.
struct TileLook {
    float s;           // the tile's scale
    float sinT, cosT;  // of ticks
    int T;             // ticks
    int shadow;        // 1 in the shadow pass
    int face;          // the kind's frame of the tile sheet for the tile's state
};

struct TileKind {
    int typ;                        // kind code (Tile::typ)
    int in_place = -1, loose = -1;  // frame of the picture; -1: never in that state
    ImagePtr GameMedia::*picture = &GameMedia::img_tiles;
    ImagePtr GameMedia::*light = nullptr;  // an overlay its look draws additively
    TileTint tint{};                       // its face's colour
    void (*look)(Tile&, const TileKind&, const TileLook&) = nullptr;  // how Draw shows it

    // A ball hit on a piece in place: unless told otherwise, it breaks loose as a token.
    Sound hit_sound = Sound::TilePlain;
    int becomes = kTileToken;             // the kind it turns into; 0 keeps its kind
    int points = 0;                       // what its token pays when caught; 0 leaves pay as it is
    float hit_size = 0.0f;                // its scale after the hit; 0 leaves it
    bool loosens = true;                  // the hit breaks it loose
    void (*hit)(Tile&, Ball*) = nullptr;  // the hit's own effect, after the above
    std::optional<Sound> broke_with{};    // a second sound after the break

    // Loose.
    TileFall fall{};
    bool curse = false;  // the skull breaks into one of the curses, equally likely

    // Caught by the paddle (loose, not yet bounced).
    std::optional<Sound> catch_sound{};
    float catch_tone = 0.0f;
    bool taken = false;               // removed at the catch; otherwise bounces off the paddle
    void (*caught)(Tile&) = nullptr;  // the catch's effect, after the sound and the bounce

    // Its line on the help sheet; null: not on it.
    const char* name = nullptr;
    const char* help = nullptr;  // "{curses}" stands for how many curses there are, in words
    bool help_in_place = false;  // the sheet shows its face in place, not loose
};

// Every kind in the game, in the help sheet's order for those on it.
std::span<const TileKind> tileKinds();
// The row of a kind. An unlisted kind is drawn as nothing and a hit turns it
// into a token; in the pipes' range a hit only sounds.
const TileKind& tileKind(int typ);
// The kinds the skull breaks into, in table order.
std::span<const TileKind* const> curseKinds();

// The magnet at (x, y): pulls the balls, then the falling tokens (tokens above
// the point keep falling on their own).
void magnetPull(int x, int y, float strength);
