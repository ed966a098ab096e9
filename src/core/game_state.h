#pragma once
// The one game-state record. Every subsystem reads and writes its fields
// directly by name (game.score, game.field_top, ...).
#include <array>
#include <vector>

#include "platform/graphics.h"
#include "platform/list.h"

// The records live with the code that moves them; the state only holds their lists.
struct Ball;
struct Tile;
struct spring;
struct pixies;
struct Gadget;

// The media fields, loaded once at start-up and never released.
struct GameMedia {
#define MEDIA_IMAGE(file, slot, cell_w, cell_h, frames, colour, field, maker) ImagePtr field;
#define MEDIA_FONT(file, slot, size, style, field) FontPtr field;
#define MEDIA_SET(field, count) std::array<ImagePtr, count> field;
#define MEDIA_SET_IMAGE(file, slot, cell_w, cell_h, frames, colour, set, index, maker)
#include "core/media_catalogue.def"
#undef MEDIA_IMAGE
#undef MEDIA_FONT
#undef MEDIA_SET
#undef MEDIA_SET_IMAGE
};

struct GameState : GameMedia {
    // Game, difficulty and score
    int start_level = 1;           // level a new game begins at
    int level = 1;                 // current level, 1..14
    float energy_rate = 0.1f;      // magnet drain per frame; gravity drifts toward it
    int ball_speed = 10;           // top ball speed of the difficulty
    int lifes = 3;                 // balls left, counting the one in play
    int next_life_score = 100000;  // score that gives the next extra ball
    int score = 0;

    // Paddle and powers
    float paddle_x = 0.0f, paddle_y = 0.0f;            // paddle centre
    float paddle_prev_x = 0.0f, paddle_prev_y = 0.0f;  // paddle centre of the previous ball pass
    float paddle_scale = 1.0f;                         // paddle is 64 * paddle_scale wide
    float paddle_size_timer = 0.0f;                    // >0 widens, <0 narrows
    int paddle_light_frame = 0;                        // light overlay frame 0..10
    float paddle_glow = 0.2f;                          // light overlay strength
    float magnet = 0.0f;                               // magnet energy
    float brake = 0.0f;                                // brake energy
    float gravity = 0.05f;
    float gravity_target = 0.0f;  // undisturbed gravity

    // Ropes and side gauges
    List<spring> springs;
    int rope_len = 25;  // inner nodes per rope
    float left_rope_charge = 0.0f, right_rope_charge = 0.0f;
    int left_rope_drag = 0, right_rope_drag = 0;

    // Balls, tiles and particles
    List<Ball> balls;
    int active_balls = 0;
    List<Tile> tiles;
    List<pixies> particles;

    // Playfield, level change and background
    std::vector<std::vector<int>> levels;  // 49 entries: row count, then 18 codes per row
    float field_top = 44.0f;               // y of the ceiling's lower edge
    float field_speed = 0.0f;
    int field_exiting = 0;
    int opening_left = 640, opening_right = 0;
    float opening_grow = 0.0f;
    float back_scroll = 0.0f;
    std::array<std::array<int, 6>, 7> back_map{};  // [row][column] index into backs
    float back_scroll_prev = 0.0f;

    // Title menu
    int picked = -1;        // the menu row of the game in play; -1 before any pick
    int sounded_item = -1;  // the item the pointer was last over, so a hover sounds once
    int chosen = -1;        // the keyboard's or pad's choice; -1 while the pointer's hover rules
    int below_quab = 1;     // the row item Down returns to from "quab mode"

    // Clock, window and media
    int ticks = 0;     // +10 per game frame, +5 per title frame; an angle in degrees
    int raytrace = 1;  // glass lens on the title
    Gadget* window = nullptr;
    Gadget* canvas = nullptr;
};

extern GameState game;

// Puts every field back to its start value; the loaded media, the level
// table and the window gadgets are kept. Used by tests and tools.
void resetGameState();
