#include "title/new_game.h"

#include "balls/ball.h"
#include "balls/pixies.h"
#include "balls/spring.h"
#include "core/game_state.h"
#include "difficulty/difficulty.h"
#include "platform/system.h"
#include "playfield/level.h"
#include "playfield/tile.h"

namespace {

// A rope from the paddle point to the wall point (wall_x, 350), free nodes
// bunched at the paddle until the first steps pull them out.
void buildRope(float wall_x) {
    spring* prev = spring::Create(game.paddle_x, game.paddle_y, 0.0f, 0.0f, 0, nullptr, nullptr);
    for (int i = 0; i < game.rope_len; ++i) {
        spring* n = spring::Create(prev->x, prev->y, 0.0f, 0.0f, 1, prev, nullptr);
        prev->child = n;
        prev = n;
    }
    spring* end = spring::Create(wall_x, 350.0f, 0.0f, 0.0f, 2, prev, nullptr);
    prev->child = end;
}

}  // namespace

int pickedDifficulty() { return game.picked; }

void applyDifficulty(int item) {
    if (item < 0 || item >= kDifficulties) return;
    game.picked = item;
    const Difficulty& d = difficulties[item];
    game.energy_rate = d.energy_rate;
    game.ball_speed = d.ball_speed;
    game.level = d.level;
    game.start_level = d.level;
}

void newGameEntry() {
    game.tiles = List<Tile>();
    game.balls = List<Ball>();
    game.particles = List<pixies>();
    game.springs = List<spring>();

    game.active_balls = 0;
    game.lifes = 5;
    game.next_life_score = 100000;
    game.score = 0;
    game.paddle_scale = 0.6f;
    game.paddle_size_timer = 0.0f;
    game.field_top = 44.0f;
    game.opening_left = 640;
    game.opening_right = 0;
    game.opening_grow = 0.0f;
    game.field_speed = 0.0f;
    game.magnet = 0.0f;
    game.brake = 0.0f;
    game.left_rope_charge = 0.0f;
    game.right_rope_charge = 0.0f;

    for (auto& row : game.back_map) row.fill(0);
    game.back_scroll_prev = -500.0f;

    game.paddle_x = 320.0f;
    game.paddle_y = 320.0f;
    MoveMouse(320, 320);

    buildRope(20.0f);
    buildRope(620.0f);
}

void newGameStart() {
    game.paddle_scale = 1.0f;
    game.paddle_size_timer = 0.0f;
    game.gravity_target = game.energy_rate;
    placeLevel(game.start_level, 0);
    // paddle_x/y hold the pointer in canvas pixels; MoveMouse takes client pixels.
    MoveMouse(int(game.paddle_x), int(game.paddle_y));
    // The first ball is served without spending a life.
    serveBall();
}
