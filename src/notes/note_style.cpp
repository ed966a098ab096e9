#include "notes/note_style.h"

#include "core/game_state.h"

OverlayTextStyle noteStyle(OverlayColor colour, float scale, OverlayAlign align) {
    OverlayTextStyle s;
    s.font = game.font;
    s.color = colour;
    s.scale = scale;
    s.align = align;
    return s;
}
