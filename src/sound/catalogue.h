#pragma once
// The words the rows of sound_catalogue.def are written in, for the files
// that read the rows (the rules, the recipes).

namespace sound::catalogue {

// How a sound is played: from rendered clips, or made live while cued.
enum Kind { Clip, Tuned, Held, Roll, ToneVariant, Ladder };
constexpr bool MadeLive(Kind k) { return k == Held || k == Roll; }

// When its clips are rendered: Early ones first, before the rest, so the
// title's sounds are ready as soon as it shows.
enum Bank { Early, Late };

}  // namespace sound::catalogue
