#include "playfield/level.h"

#include "core/game_state.h"
#include "platform/random.h"
#include "playfield/tile.h"
#include "sound/sound.h"

const int back_pattern[14] = {0, 0, 0, 0, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};

void placeLevel(int entry, int dy) {
    if (entry < 0 || entry >= int(game.levels.size())) return;
    const std::vector<int>& layout = game.levels[entry];
    const int rows = layout.empty() ? 0 : layout[0];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 18; ++c) {
            const int code = layout[1 + 18 * r + c];
            if (code > 0)
                game.tiles.AddLast(Tile::Create(38 + 32 * c, kRowTop + kRowStep * r + dy, 0, code));
        }
}

void buildNextLevel() {
    // Whatever is left of the old field (pipes, loose pieces) goes with it.
    game.tiles = List<Tile>();
    game.field_top = -436.0f;
    game.level = game.level % 14 + 1;
    EmitSound(Sound::LevelSlideIn, 320.0f, 1.0f);
    // The new field starts a screen higher and rides down on the speed the exit left.
    placeLevel(game.level, -480);
}

void levelExitStep() {
    if (game.opening_right == 0) {
        game.opening_left = RandomInt(30, 500);
        game.opening_right = RandomInt(game.opening_left + 100, 600);
        // The capsule starts as a sliver at the left edge and grows rightwards.
        game.opening_grow = float(game.opening_left) / float(game.opening_right);
        EmitSound(Sound::LevelCleared, 320.0f, 1.0f);
        EmitSound(Sound::CeilingOpen, float(game.opening_left + game.opening_right) * 0.5f, 1.0f);
    }
    game.field_speed += 0.01f;
    if (game.field_top >= 480.0f) {
        game.opening_left = 640;
        game.opening_right = 0;
        game.score += 10000;
        game.field_exiting = 0;
        buildNextLevel();
    } else {
        game.field_top += game.field_speed;
        game.field_exiting = 1;
    }
    updateTiles();
}
