#include "audio/device_link.h"

#include <cstdio>

namespace audio {
namespace {

const DeviceLink* linked = nullptr;

}  // namespace

void LinkDevice(const DeviceLink* device) { linked = device; }

void StartAudioDevice(const SoundSet& set, bool silenced, const char* program) {
    if (linked)
        linked->start(set, silenced, program);
    else
        std::fprintf(stderr, "%s: no sound (this program was built without an audio device)\n",
                     program);
}

void StopAudioDevice() {
    if (linked) linked->stop();
}

bool AudioDeviceOpen() { return linked && linked->open(); }

void QueueOnDevice(const Cue& e) {
    if (linked) linked->queue(e);
}

void SilenceDevice(bool silenced) {
    if (linked) linked->silence(silenced);
}

}  // namespace audio
