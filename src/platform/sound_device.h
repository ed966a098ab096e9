#pragma once
// Inside the sound layer: what the audio device offers the rest of it.
#include "platform/sound.h"

namespace sound {

// Hands an event to the device's mixer; nothing happens without a device.
void QueueOnDevice(const SoundEvent& e);
void SilenceDevice(bool silenced);

}  // namespace sound
