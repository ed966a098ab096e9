#pragma once
// The simulator's ears: prints the sound events of each frame and renders
// them, frame-locked, into a WAV file.
#include <cstdio>
#include <memory>
#include <string>

#include "sound/sound.h"

class Soundtrack {
public:
    // print: JSON lines on stdout; wav_path: empty for none. False with a
    // message when the file cannot be written.
    bool open(bool print, const std::string& wav_path, std::string& error);
    bool active() const { return print_ || wav_; }
    // The events emitted since the last call belong to this frame; renders
    // one frame of sound after them.
    void frame(long long number);
    void close();
    ~Soundtrack() { close(); }

private:
    bool print_ = false;
    std::FILE* wav_ = nullptr;
    uint32_t data_bytes_ = 0;
    std::unique_ptr<sound::Mixer> mixer_;
};
