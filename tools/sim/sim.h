#pragma once
// Drives the real game on the scripted platform: start-up and the first
// title screen, then frames, with input from a script, the autopilot or a
// storm, and the dump, trace and checks around them.
#include <chrono>
#include <cstdio>
#include <vector>

#include "autopilot.h"
#include "hands.h"
#include "options.h"
#include "script.h"
#include "soundtrack.h"
#include "storm.h"

class Simulator {
public:
    Simulator(const SimOptions& opts, std::vector<ScriptEvent> events);
    // Runs to the end and prints what was asked; returns the exit status.
    int run();

private:
    enum class Phase { FirstTitle, Running };

    void onIdle();
    void firstTitleFrame();
    void beginFrame(bool idle);
    void endFrame();
    void applyScript(long long frame);
    void releaseTapped();
    void applyAutopilot(const AutopilotInput& in);
    void overrideLevel();
    void finish();
    void soundFrame(long long next);
    void keepBalls();
    void writeCanvasHash();

    SimOptions opts_;
    std::vector<ScriptEvent> events_;
    size_t next_event_ = 0;
    std::vector<int> tapped_;      // keys a script pressed this frame
    std::vector<int> pad_tapped_;  // pad buttons a script pressed this frame
    Phase phase_ = Phase::FirstTitle;
    long long title_frames_ = 0;  // frames of the first title screen so far
    long long title_span_ = 1;    // first-title frames before the game: -title_span_ .. -1
    long long frame_ = -1;        // number of the current (or last) frame after the title
    long long done_ = 0;          // frames completed after the title
    bool open_ = false;           // a frame has begun and not ended
    Autopilot autopilot_;
    std::FILE* record_ = nullptr;  // --record
    HandsPlayer hands_;
    bool autopilot_left_ = true;  // the button state the autopilot last asked for
    Storm storm_;
    std::chrono::steady_clock::time_point frame_start_;
    std::vector<double> frame_ms_;  // --backend gl
    std::chrono::steady_clock::time_point title_mark_;
    std::vector<double> title_ms_;  // --backend gl: title frames after the first
    double startup_ms_ = 0.0;
    Soundtrack soundtrack_;
    bool sound_started_ = false;   // a frame has begun whose sound is not yet taken
    long long sound_frame_ = 0;    // that frame's number
    std::FILE* hashes_ = nullptr;  // --canvas-hashes
};
