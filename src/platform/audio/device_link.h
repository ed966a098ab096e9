#pragma once
// The audio device a program links (platform/desktop.h). Without one the
// game stays silent and the program needs no sound library; the simulator
// and the tests render sound through the mixer instead. Only src/platform
// includes this.
#include "platform/mixer.h"

namespace audio {

struct DeviceLink {
    void (*start)(const SoundSet& set, bool silenced, const char* program);
    void (*stop)();
    bool (*open)();
    void (*queue)(const Cue& e);
    void (*silence)(bool silenced);
};

void LinkDevice(const DeviceLink* device);

}  // namespace audio
