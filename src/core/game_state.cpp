/*
 * Defines the shared game record and resets it, carrying media, levels and window gadgets across.
 */
#include "core/game_state.h"

#include <utility>

GameState game;

void resetGameState() {
    GameState fresh;
    static_cast<GameMedia&>(fresh) = static_cast<const GameMedia&>(game);
    fresh.levels = std::move(game.levels);
    fresh.window = game.window;
    fresh.canvas = game.canvas;
    game = std::move(fresh);
}
