#include "notes/mute_note.h"

#include "notes/note_state.h"
#include "notes/note_style.h"
#include "sound/sound.h"

void paintMuteNote() {
    NoteState& n = note_state;
    const bool muted = SoundMuted();
    if (!n.mute_seen) {
        n.mute_seen = true;
        n.was_muted = muted;
    }
    if (muted != n.was_muted) {
        n.was_muted = muted;
        n.mute_note_left = kMuteNoteFrames;
    }
    const int left = n.mute_note_left;
    if (left > 0) {
        OverlayTextStyle note = noteStyle(kWhite, 1.2f, OverlayAlign::Centre);
        note.color.alpha = left < 30 ? float(left) / 30.0f : 1.0f;
        note.glow_radius = 1.0f;
        note.glow = {0, 0, 0, 0.2f * note.color.alpha};
        OverlayText(muted ? "sound off" : "sound on", 320.0f, 40.0f, note);
        --n.mute_note_left;
    }
    if (muted) {
        OverlayTextStyle mark = noteStyle({200, 180, 190, 0.55f}, 0.85f, OverlayAlign::Right);
        OverlayText("muted", 604.0f, 458.0f, mark);
    }
}
