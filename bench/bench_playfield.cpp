// The tile pass (one pixel test per in-place tile and ball) and the playfield
// draw pass on a full level, headless.
#include <benchmark/benchmark.h>

#include "balls/ball.h"
#include "core/game_state.h"
#include "playfield/level.h"
#include "playfield/level_table.h"
#include "playfield/playfield.h"
#include "playfield/tile.h"
#include "support/headless_game.h"

namespace {

// Level 7 (90 tiles) with three balls in the open space below it.
void setUpLevel7() {
    bringUpHeadlessGame();
    resetGameState();
    buildLevelTable();
    game.level = 7;
    placeLevel(7, 0);
    for (int i = 0; i < 3; ++i) game.balls.AddLast(Ball::Create(200 + 100 * i, 300, 1.0f, -3.0f));
    game.paddle_x = 320.0f;
    game.paddle_y = 440.0f;
    drawPlayfield();  // every tile drawn once, so it collides where it is seen
}

void BM_UpdateTiles(benchmark::State& state) {
    setUpLevel7();
    for (auto _ : state) updateTiles();
    state.SetItemsProcessed(state.iterations() * int64_t(game.tiles.Count()));
}
BENCHMARK(BM_UpdateTiles);

void BM_DrawPlayfield(benchmark::State& state) {
    setUpLevel7();
    for (auto _ : state) drawPlayfield();
}
BENCHMARK(BM_DrawPlayfield);

}  // namespace
