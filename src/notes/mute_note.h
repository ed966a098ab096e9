#pragma once
// "sound off" / "sound on" for a moment after M, and a small mark while muted.

void paintMuteNote();
// How long the M note stays, in presentations (a second and a half of play).
constexpr int kMuteNoteFrames = 90;
