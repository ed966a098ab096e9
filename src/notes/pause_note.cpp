#include "notes/pause_note.h"

#include "core/game_state.h"
#include "notes/help_sheet.h"
#include "notes/note_state.h"
#include "notes/note_style.h"
#include "platform/present_overlay.h"
#include "platform/system.h"

void setGameOverTableShown(bool shown) { note_state.table_shown = shown; }

void paintPauseNote() {
    if (!GamePaused() || helpSheetShown()) return;
    OverlayShade({0, 0, 0, 0.55f});
    OverlayTextStyle word;
    word.font = game.font;
    word.color = kWhite;  // a little softer than the hints in the canvas
    word.align = OverlayAlign::Centre;
    const float line = OverlayLineHeight(word);
    OverlayTextStyle hint = word;
    hint.color.alpha = 0.8f;
    word.scale = 2.0f;
    // On the game-over screen "Game Over" and its hint fill the middle, and
    // the table the space below them: then the empty field above the logo.
    const float mid = game.lifes >= 1 ? 240.0f : note_state.table_shown ? 96.0f : 350.0f;
    const bool pad = DeviceInUse() == InputDevice::Pad;
    const char* how = GamePausedByFocus() ? (pad ? "press A or Start to play on"
                                                 : "click or press a key to play on")
                      : pad               ? "press Start or A to play on"
                                          : "press a key to play on (M only mutes)";
    OverlayText("Paused", 320.0f, mid - line * 2.0f, word);
    OverlayText(how, 320.0f, mid + line * 0.5f, hint);
}
