#pragma once
// The audio device through SDL, as the audio layer reaches it (LinkDevice).
#include "audio/device_link.h"

namespace audio {

const DeviceLink& SdlDevice();

}  // namespace audio
