#pragma once
// What the notes over the presented picture remember from one presentation
// to the next. None of it is the game's, and a new game keeps all of it: the
// mute mark stays while muted, a note under way runs out.
struct NoteState {
    bool help_shown = false;   // the help sheet is up (play waits under it)
    bool on_title = false;     // the title screen is showing
    bool table_shown = false;  // the game-over screen shows its table
    // The mute note: the mute last seen (once one was), and the
    // presentations the note has left.
    bool mute_seen = false;
    bool was_muted = false;
    int mute_note_left = 0;
};

extern NoteState note_state;
