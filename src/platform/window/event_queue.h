#pragma once
// The event queue behind AwaitEvent: a fixed ring of 256 events, oldest
// first. When it is full new events are dropped; a timer tick that finds a
// tick of the same source still waiting overwrites it, so ticks that pile up
// while a frame runs become one.
#include <array>

#include "platform/system.h"

namespace platform {

class EventQueue {
public:
    static constexpr int kCapacity = 256;

    // Queues e; false when it was dropped because the queue is full.
    bool Post(const Event& e);
    // Removes the oldest event into *out; false when the queue is empty.
    bool Take(Event* out);
    // True when an event of this id is waiting.
    bool Holds(int id) const;
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    void Clear() { head_ = count_ = 0; }

private:
    Event& at(int i) { return ring_[(head_ + i) % kCapacity]; }
    const Event& at(int i) const { return ring_[(head_ + i) % kCapacity]; }

    std::array<Event, kCapacity> ring_{};
    int head_ = 0;  // index of the oldest event
    int count_ = 0;
};

}  // namespace platform
