#pragma once
// Sound: the game tells what happened, where, and how hard; the platform
// synthesises and mixes it. Emitting never touches the game: no state, no
// drawing, none of the game's random numbers.
#include <cstdint>
#include <vector>

enum class Sound : int {
    PaddleHit,  // tone: where on the paddle, -1 left end .. 1 right end
    WallHit,
    CeilingHit,
    TilePlain,
    TileGlass,   // the two-hit tile, cracking
    TileArmour,  // an armoured tile that holds
    TileMetal,   // power tiles: magnet, brake, multi-ball, growth, skull
    PipeHit,
    KnobFling,
    TileBreak,
    TokenCatch,    // strength: the token's pay / 400
    CapsuleCatch,  // a good capsule; tone: 0 magnet, 1 brake, 2 growth
    CurseShrink,
    CurseGravity,
    CurseDrag,
    CurseDrain,
    ExtraBall,
    BallLost,
    LifeLost,
    RopeCatch,  // strength: how hard the ball came in
    RopeDrag,
    MagnetHum,  // held: emit every frame; strength: energy left / 100
    MagnetSpark,
    BrakeWhoosh,  // held: emit every frame; strength: energy left / 100
    EnergyEmpty,
    LevelCleared,
    CeilingOpen,
    LevelSlideIn,
    GameOver,
    MenuHover,
    MenuChoice,
    Pause,
    Count
};

constexpr int kSoundKinds = int(Sound::Count);

// x: canvas x of what makes the sound (pans it); strength: about 0 to 1.
void EmitSound(Sound kind, float x, float strength, float tone = 0.0f);

// Player control and the window's focus. Neither is saved between runs.
void SetSoundMuted(bool muted);
bool SoundMuted();
void SetSoundPaused(bool paused);  // silent while the game is away (focus lost)
bool SoundPaused();

// The name used by kelvorin-sim --sounds ("paddle_hit").
const char* SoundName(Sound kind);

struct SoundEvent {
    Sound kind = Sound::PaddleHit;
    float x = 320.0f;
    float strength = 1.0f;
    float tone = 0.0f;
};

// Keeps every emitted event for TakeSoundEvents (the simulator and tests).
void RecordSounds(bool on);
std::vector<SoundEvent> TakeSoundEvents();  // in emission order, then forgotten

// Opens the audio device (the SDL backend does this at start-up). Without a
// usable device the game stays silent after one line on stderr.
void StartSoundDevice();
void StopSoundDevice();
bool SoundDeviceOpen();
