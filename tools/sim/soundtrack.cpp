#include "soundtrack.h"

#include <vector>

bool Soundtrack::open(bool print, const std::string& wav_path, std::string& error) {
    print_ = print;
    if (!wav_path.empty()) {
        wav_ = std::fopen(wav_path.c_str(), "wb");
        if (!wav_) {
            error = "cannot write '" + wav_path + "'";
            return false;
        }
        const std::vector<uint8_t> header = sound::WavHeader(0);
        std::fwrite(header.data(), 1, header.size(), wav_);
        mixer_ = std::make_unique<sound::Mixer>();
        mixer_->SetSilenced(SoundMuted() || SoundPaused(), true);
    }
    RecordSounds(active());
    return true;
}

void Soundtrack::frame(long long number) {
    if (!active()) return;
    const std::vector<SoundEvent> events = TakeSoundEvents();
    if (print_) {
        for (const SoundEvent& e : events)
            std::printf(
                "{\"frame\":%lld,\"sound\":\"%s\",\"x\":%.1f,\"strength\":%.3f,\"tone\":%.3f}\n",
                number, SoundName(e.kind), double(e.x), double(e.strength), double(e.tone));
    }
    if (mixer_) {
        for (const SoundEvent& e : events) mixer_->Play(e);
        mixer_->SetSilenced(SoundMuted() || SoundPaused());
        int16_t samples[2 * sound::kFrameSamples];
        mixer_->Render(samples, sound::kFrameSamples);
        // Little-endian on disk whatever the machine.
        uint8_t bytes[sizeof samples];
        for (int i = 0; i < 2 * sound::kFrameSamples; ++i) {
            bytes[2 * i] = uint8_t(uint16_t(samples[i]));
            bytes[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
        }
        std::fwrite(bytes, 1, sizeof bytes, wav_);
        data_bytes_ += uint32_t(sizeof bytes);
    }
}

void Soundtrack::close() {
    if (wav_) {
        const std::vector<uint8_t> header = sound::WavHeader(data_bytes_);
        std::fseek(wav_, 0, SEEK_SET);
        std::fwrite(header.data(), 1, header.size(), wav_);
        std::fclose(wav_);
        wav_ = nullptr;
    }
    // Tests the outputs before clearing them; a second call, such as the destructor's, finds
    // nothing left to do.
    if (print_ || mixer_) RecordSounds(false);
    print_ = false;
    mixer_.reset();
}
