// The audio device: SDL's callback pulls from the mixer in small buffers
// (256 frames, 5.3 ms at 48 kHz), so a sound starts within a buffer or two
// of its event. No device, or one that fails to open, leaves the game silent.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "audio/sdl/device_sdl.h"

namespace {

constexpr int kBufferFrames = 256;
constexpr size_t kMaxPending = 512;  // a stalled device must not let the queue grow without end

struct Device {
    explicit Device(const audio::SoundSet& set) : mixer(set, audio::Mixer::kSeed, false) {}
    SDL_AudioDeviceID id = 0;
    audio::Mixer mixer;
    std::mutex lock;
    std::vector<audio::Cue> pending;  // filled by the game's thread
    std::vector<audio::Cue> taking;   // used by the audio thread only
    std::atomic<bool> silenced{false};
};

Device* device = nullptr;

void fill(void* user, Uint8* stream, int len) {
    Device* d = static_cast<Device*>(user);
    {
        // Never wait on the game: events that cannot be taken now come next buffer.
        std::unique_lock<std::mutex> hold(d->lock, std::try_to_lock);
        if (hold.owns_lock()) d->taking.swap(d->pending);
    }
    for (const audio::Cue& e : d->taking) d->mixer.Play(e);
    d->taking.clear();
    d->mixer.SetSilenced(d->silenced);
    d->mixer.Render(reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace

namespace audio {
namespace {

void queueOnDevice(const Cue& e) {
    if (!device) return;
    std::lock_guard<std::mutex> hold(device->lock);
    if (device->pending.size() < kMaxPending) device->pending.push_back(e);
}

void silenceDevice(bool silenced) {
    if (device) device->silenced = silenced;
}

}  // namespace
}  // namespace audio

// Sound libraries (ALSA above all) print their own complaints on stderr
// while SDL probes them; the game says in one line what came of it.
namespace {

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

bool openDevice(Device* d, SDL_AudioSpec& want, SDL_AudioSpec& have) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No changes allowed: SDL converts to whatever the device really takes.
    d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->id == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return d->id != 0;
}

}  // namespace

namespace audio {
namespace {

void startDevice(const SoundSet& set, bool silenced, const char* program) {
    if (device) return;
    Device* d = new Device(set);
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = fill;
    want.userdata = d;
    if (!openDevice(d, want, have)) {
        std::fprintf(stderr, "%s: no sound (%s)\n", program, SDL_GetError());
        delete d;
        return;
    }
    d->silenced = silenced;
    d->mixer.SetSilenced(d->silenced, true);
    device = d;
    // The window and the first frames need not wait for the sounds; the
    // callback plays silence for clips until they are rendered.
    RenderBankInBackground(set);
    SDL_PauseAudioDevice(d->id, 0);
}

void stopDevice() {
    if (!device) return;
    CancelBankRender();                // stops between two clips, so quitting never waits long
    SDL_CloseAudioDevice(device->id);  // returns once the callback has finished
    delete device;
    device = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool deviceOpen() { return device != nullptr; }

}  // namespace

const DeviceLink& SdlDevice() {
    static const DeviceLink link{startDevice, stopDevice, deviceOpen, queueOnDevice, silenceDevice};
    return link;
}

}  // namespace audio
