#pragma once
// Deadlines of the periodic timer, in milliseconds of some clock (real or
// virtual). Ticks missed while the game was busy are not made up: after a
// long frame the next deadline is one period from now.
#include <cstdint>

namespace platform {

class TickClock {
public:
    // A tick every trunc(1000 / hertz) ms from now; hertz <= 0 stops the timer.
    void Start(double hertz, uint64_t now) {
        running_ = hertz > 0.0;
        if (!running_) return;
        period_ = int(1000.0 / hertz);
        if (period_ < 1) period_ = 1;
        next_ = now + uint64_t(period_);
    }
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    int Period() const { return period_; }
    uint64_t Next() const { return next_; }
    bool Due(uint64_t now) const { return running_ && now >= next_; }
    // A tick has just been delivered at now.
    void Fired(uint64_t now) {
        next_ += uint64_t(period_);
        if (next_ <= now) next_ = now + uint64_t(period_);
    }
    // Milliseconds until the next tick: 0 when due, -1 when stopped.
    int64_t Until(uint64_t now) const {
        if (!running_) return -1;
        return now >= next_ ? 0 : int64_t(next_ - now);
    }

private:
    bool running_ = false;
    int period_ = 0;
    uint64_t next_ = 0;
};

}  // namespace platform
