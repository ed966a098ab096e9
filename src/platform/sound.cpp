// The game's side of sound: events go to the recorder (simulator, tests) and
// to the audio device when one is open.
#include "platform/sound.h"

#include <atomic>

#include "platform/sound_device.h"

namespace {

// Two separate reasons for silence: the device is silenced while either one is set. If the player
// mutes, then a pause begins and ends, the game stays silent because muted still holds.
std::atomic<bool> muted{false};
std::atomic<bool> paused{false};
bool recording = false;
std::vector<SoundEvent> recorded;

// Indexed by the value of Sound, so the order must follow the enum; a new kind needs its name at
// the same position.
const char* const kNames[kSoundKinds] = {
    "paddle_hit",    "wall_hit",      "ceiling_hit",    "tile_plain",    "tile_glass",
    "tile_armour",   "tile_metal",    "pipe_hit",       "knob_fling",    "tile_break",
    "token_catch",   "capsule_catch", "curse_shrink",   "curse_gravity", "curse_drag",
    "curse_drain",   "extra_ball",    "ball_lost",      "life_lost",     "rope_catch",
    "rope_drag",     "magnet_hum",    "magnet_spark",   "brake_whoosh",  "energy_empty",
    "level_cleared", "ceiling_open",  "level_slide_in", "game_over",     "menu_hover",
    "menu_choice",   "pause",
};

}  // namespace

// Events are recorded whether or not the game is muted or paused, so neither changes what the
// recorder sees.
void EmitSound(Sound kind, float x, float strength, float tone) {
    const SoundEvent e{kind, x, strength, tone};
    if (recording) recorded.push_back(e);
    sound::QueueOnDevice(e);
}

void SetSoundMuted(bool m) {
    muted = m;
    sound::SilenceDevice(muted || paused);
}
bool SoundMuted() { return muted; }

void SetSoundPaused(bool p) {
    paused = p;
    sound::SilenceDevice(muted || paused);
}
bool SoundPaused() { return paused; }

const char* SoundName(Sound kind) {
    const int k = int(kind);
    return k >= 0 && k < kSoundKinds ? kNames[k] : "unknown";
}

void RecordSounds(bool on) {
    recording = on;
    if (!on) recorded.clear();
}

// The swap leaves the list empty while recording goes on, so successive calls give successive
// batches.
std::vector<SoundEvent> TakeSoundEvents() {
    std::vector<SoundEvent> out;
    out.swap(recorded);
    return out;
}
