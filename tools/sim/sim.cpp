#include "sim.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "balls/ball.h"
#include "core/game_state.h"
#include "difficulty/difficulty.h"
#include "dump.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "playfield/level.h"
#include "playfield/tile.h"
#include "shell/frame.h"
#include "shell/keepsakes.h"
#include "shell/startup.h"
#include "sound/sound.h"

namespace {

// Thrown from inside the game's own loops (title, pause) to end the run.
struct StopRun {};
struct CheckFailed {
    std::string what;
};
struct TitleStuck {};

// The first title screen gets this many frames past the difficulty click;
// one that has not returned by then is taken to be stuck.
constexpr long long kTitleGuard = 100000;

void out(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

// FNV-1a over the canvas's pixels as the renderer holds them (its fine
// pixels on a finer canvas), so two builds can be compared frame by frame.
uint64_t canvasHash() {
    std::unique_ptr<Pixmap> p = GrabPixmap(0, 0, 640, 480);
    const std::vector<uint32_t>& px = p->HasDetail() ? p->fine : p->pixels;
    uint64_t h = 1469598103934665603ull;
    for (uint32_t c : px)
        for (int i = 0; i < 4; ++i) {
            h ^= (c >> (8 * i)) & 255u;
            h *= 1099511628211ull;
        }
    return h;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The upper middle of the times, 0 without any.
double medianOf(std::vector<double> ms) {
    if (ms.empty()) return 0.0;
    std::nth_element(ms.begin(), ms.begin() + std::ptrdiff_t(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

Simulator::Simulator(const SimOptions& opts, std::vector<ScriptEvent> events)
    : opts_(opts),
      events_(std::move(events)),
      record_(opts.record.empty() ? nullptr : std::fopen(opts.record.c_str(), "w")),
      hands_(Hands(opts.hands), record_),
      storm_(opts.storm_seed) {
    // The keys or the pad go to the difficulty in the title's last frames.
    if (opts_.hands != 0) title_span_ = std::max<long long>(title_span_, 8);
    // As many title frames as the script addresses, at least the one that clicks.
    for (const ScriptEvent& e : events_)
        if (e.frame < 0) title_span_ = std::max(title_span_, -e.frame);
}

void Simulator::releaseTapped() {
    for (int key : tapped_) scripted::HoldKey(key, false);
    tapped_.clear();
    for (int button : pad_tapped_) scripted::PadButton(button, false);
    pad_tapped_.clear();
}

void Simulator::applyScript(long long frame) {
    while (next_event_ < events_.size() && events_[next_event_].frame < frame) ++next_event_;
    for (; next_event_ < events_.size() && events_[next_event_].frame == frame; ++next_event_) {
        const ScriptEvent& e = events_[next_event_];
        switch (e.kind) {
        case ScriptEvent::Pointer:
            scripted::SetPointer(e.a, e.b);
            break;
        case ScriptEvent::Down:
            scripted::SetButton(e.a, true);
            break;
        case ScriptEvent::Up:
            scripted::SetButton(e.a, false);
            break;
        case ScriptEvent::Tap:
            scripted::Tap(e.a);
            break;
        case ScriptEvent::Key:
            // Held through this frame and let go before the next, as a
            // player's key press is: the game polls some keys as held.
            scripted::HoldKey(e.a, true);
            tapped_.push_back(e.a);
            break;
        case ScriptEvent::Hold:
            scripted::HoldKey(e.a, true);
            break;
        case ScriptEvent::Release:
            scripted::HoldKey(e.a, false);
            break;
        case ScriptEvent::PadPlug:
            scripted::PlugPad();
            break;
        case ScriptEvent::PadUnplug:
            scripted::UnplugPad();
            break;
        case ScriptEvent::PadStick:
            scripted::PadAxis(PAD_LEFTX, e.a);
            scripted::PadAxis(PAD_LEFTY, e.b);
            break;
        case ScriptEvent::PadTrigger:
            scripted::PadAxis(e.a, e.b);
            break;
        case ScriptEvent::PadPress:
            // As a key press: down through this frame, up before the next.
            scripted::PadButton(e.a, true);
            pad_tapped_.push_back(e.a);
            break;
        case ScriptEvent::PadHold:
            scripted::PadButton(e.a, true);
            break;
        case ScriptEvent::PadRelease:
            scripted::PadButton(e.a, false);
            break;
        case ScriptEvent::FocusLost:
            scripted::LoseFocus();
            break;
        case ScriptEvent::FocusGained:
            scripted::GainFocus();
            break;
        case ScriptEvent::Minimise:
            scripted::Minimise();
            break;
        case ScriptEvent::Restore:
            scripted::Restore();
            break;
        case ScriptEvent::Resize:
            scripted::ResizeClient(e.a, e.b);
            break;
        }
    }
}

void Simulator::applyAutopilot(const AutopilotInput& in) {
    if (in.set_pointer) scripted::SetPointer(in.x, in.y);
    // Only changes of mind touch the button, so a script holding it keeps it.
    if (in.left != autopilot_left_) scripted::SetButton(MOUSE_LEFT, in.left);
    autopilot_left_ = in.left;
}

void Simulator::writeCanvasHash() {
    if (!hashes_) return;
    std::fprintf(hashes_, "%016llx\n", static_cast<unsigned long long>(canvasHash()));
}

void Simulator::firstTitleFrame() {
    // The title frame before this wait has been shown.
    if (title_frames_ > 0) writeCanvasHash();
    if (opts_.gl) {
        // The first one is part of start-up; each later one runs from wait to wait.
        if (title_frames_ > 1) title_ms_.push_back(msSince(title_mark_));
        title_mark_ = std::chrono::steady_clock::now();
    }
    ++title_frames_;
    // Title frames are numbered -span .. -1; the difficulty is clicked in
    // frame -1 (and again in any title frame after it, should the script
    // have kept the game from starting).
    long long frame = title_frames_ - title_span_ - 1;
    if (title_frames_ > title_span_ + kTitleGuard) throw TitleStuck{};
    soundFrame(frame);
    releaseTapped();
    if (opts_.storm) storm_.frame();
    if (opts_.hands != 0) {
        if (frame < 0) hands_.firstTitle(frame, opts_.difficulty);
    } else if (frame >= -1) {
        // A player's click: the pointer rests on the item, the left button down.
        int x, y;
        menuItemPoint(opts_.difficulty, x, y);
        scripted::SetPointer(x, y);
        scripted::SetButton(MOUSE_LEFT, true);
    }
    if (frame < 0) applyScript(frame);
}

void Simulator::onIdle() {
    if (phase_ == Phase::FirstTitle) {
        firstTitleFrame();
        return;
    }
    // A later title screen or a pause: each wait for the timer is one frame.
    if (open_) endFrame();
    if (done_ >= opts_.frames) throw StopRun{};
    beginFrame(true);
}

void Simulator::soundFrame(long long next) {
    if (sound_started_) soundtrack_.frame(sound_frame_);
    sound_frame_ = next;
    sound_started_ = true;
}

void Simulator::keepBalls() {
    // The scene of a ball storm: lost balls come back at once, fanned out
    // from above the paddle.
    if (opts_.balls <= 0 || game.lifes < 1) return;
    for (int i = int(game.balls.Count()); i < opts_.balls + 1; ++i) {
        const float dx = -3.0f + 6.0f * float(i % 7) / 6.0f;
        game.balls.AddLast(Ball::Create(int(game.paddle_x), 380 - 3 * (i % 5), dx, -6.0f));
    }
}

void Simulator::beginFrame(bool idle) {
    soundFrame(frame_ + 1);
    ++frame_;
    open_ = true;
    if (opts_.gl) frame_start_ = std::chrono::steady_clock::now();
    if (frame_ == 0 && !opts_.autopilot) {
        // The click that picked the difficulty ends with the title.
        scripted::SetButton(MOUSE_LEFT, false);
    }
    releaseTapped();
    if (opts_.storm) storm_.frame();
    if (opts_.autopilot) {
        // Idle frames are title frames (or a pause, which the autopilot never asks for).
        const AutopilotInput in =
            idle ? autopilot_.titleFrame(opts_.difficulty) : autopilot_.gameFrame();
        if (opts_.hands != 0)
            hands_.frame(frame_, in, idle || game.lifes < 1);
        else
            applyAutopilot(in);
    }
    applyScript(frame_);
    if (!idle) keepBalls();
}

void Simulator::endFrame() {
    open_ = false;
    ++done_;
    if (opts_.gl) frame_ms_.push_back(msSince(frame_start_));
    writeCanvasHash();
    if (opts_.trace > 0 && (frame_ + 1) % opts_.trace == 0) out(traceLine(frame_));
    if (opts_.check) {
        std::string problem = checkState();
        if (!problem.empty()) throw CheckFailed{"frame " + std::to_string(frame_) + ": " + problem};
    }
    if (opts_.gl &&
        std::find(opts_.holds.begin(), opts_.holds.end(), frame_) != opts_.holds.end()) {
        out("{\"hold\":" + std::to_string(frame_) + "}\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    if (frame_ == opts_.rss_at)
        out("{\"frame\":" + std::to_string(frame_) +
            ",\"rss_kib\":" + std::to_string(residentKiB()) + "}\n");
}

void Simulator::overrideLevel() {
    // As a new game lays out its first level, at another level.
    game.tiles = List<Tile>();
    game.level = opts_.level;
    game.start_level = opts_.level;
    placeLevel(opts_.level, 0);
}

void Simulator::finish() {
    if (sound_started_) soundtrack_.frame(sound_frame_);
    sound_started_ = false;
    soundtrack_.close();
    if (record_) std::fclose(record_);
    record_ = nullptr;
    if (hashes_) std::fclose(hashes_);
    hashes_ = nullptr;
    if (opts_.dump) out(dumpState(scripted::ExitRequests()));
    if (opts_.rss_at >= 0)
        out("{\"frame\":" + std::to_string(frame_) +
            ",\"rss_kib\":" + std::to_string(residentKiB()) + "}\n");
    if (opts_.gl) {
        const std::vector<double>& ms = frame_ms_;
        double total = 0.0;
        for (double m : ms) total += m;
        const double worst = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
        const double fps = total > 0.0 ? 1000.0 * double(ms.size()) / total : 0.0;
        std::printf(
            "{\"backend\":\"gl\",\"frames\":%zu,\"fps\":%.1f,\"median_ms\":%.3f,\"worst_ms\":%.3f,"
            "\"startup_ms\":%.1f,\"title_frames\":%zu,\"title_median_ms\":%.3f}\n",
            ms.size(), fps, medianOf(ms), worst, startup_ms_, title_ms_.size(),
            medianOf(title_ms_));
    }
    std::fflush(stdout);
}

int Simulator::run() {
    PinDrawDriver(opts_.gl ? OpenGLDrawDriver() : HeadlessDrawDriver());
    if (opts_.canvas_scale > 0) SetCanvasResolution(opts_.canvas_scale);
    scripted::Install(opts_.gl);
    scripted::SetThrowOnExit(!opts_.storm);
    scripted::SetIdleHook([this] { onIdle(); });
    SeedRandom(opts_.seed);
    SetSoundMuted(opts_.mute);
    // Only a named folder is written; without it a run leaves no trace.
    keepScoresIn(opts_.data_dir);
    if (!opts_.data_dir.empty())
        onScoreRecorded([this](int difficulty, const keep::ScoreEntry& e, int place, bool kept) {
            // score_recorded only for a score on disk for good.
            if (kept)
                std::printf(
                    "{\"frame\":%lld,\"score_recorded\":{\"difficulty\":\"%s\",\"score\":%lld,"
                    "\"level\":%d,\"id\":\"%s\",\"place\":%d}}\n",
                    frame_, difficulties[difficulty].name, e.score, e.level, e.id.c_str(), place);
            else
                std::printf(
                    "{\"frame\":%lld,\"score_not_kept\":{\"difficulty\":\"%s\",\"score\":%lld,"
                    "\"level\":%d,\"id\":\"%s\"}}\n",
                    frame_, difficulties[difficulty].name, e.score, e.level, e.id.c_str());
            std::fflush(stdout);
        });
    if (!opts_.record.empty() && !record_) {
        std::fprintf(stderr, "kelvorin-sim: cannot write %s\n",
                     quoteInput(opts_.record, 200).c_str());
        return 2;
    }
    {
        std::string error;
        if (!soundtrack_.open(opts_.sounds, opts_.audio_out, error)) {
            std::fprintf(stderr, "kelvorin-sim: %s\n", error.c_str());
            return 2;
        }
    }

    if (!opts_.canvas_hashes.empty()) {
        hashes_ = std::fopen(opts_.canvas_hashes.c_str(), "w");
        if (!hashes_) {
            std::fprintf(stderr, "kelvorin-sim: cannot write %s\n", opts_.canvas_hashes.c_str());
            return 2;
        }
    }
    try {
        auto start = std::chrono::steady_clock::now();
        startup(false);
        startup_ms_ = msSince(start);
        phase_ = Phase::Running;
        if (opts_.level > 0) overrideLevel();
        while (done_ < opts_.frames) {
            beginFrame(false);
            runFrame();
            endFrame();
        }
    } catch (const StopRun&) {
    } catch (const scripted::ExitRequested&) {
        // Escape: the game ends here, as it would for a player.
    } catch (const CheckFailed& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "kelvorin-sim: %s\n", e.what.c_str());
        return 3;
    } catch (const TitleStuck&) {
        std::fflush(stdout);
        std::fprintf(stderr, "kelvorin-sim: the title screen started no game within %lld frames\n",
                     title_span_ + kTitleGuard);
        return 3;
    }
    if (open_) {
        try {
            endFrame();
        } catch (const CheckFailed& e) {
            std::fflush(stdout);
            std::fprintf(stderr, "kelvorin-sim: %s\n", e.what.c_str());
            return 3;
        }
    }
    finish();
    return 0;
}
