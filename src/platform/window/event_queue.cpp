/*
 * Keeps waiting events in a fixed ring: Post writes behind the newest, Take removes the oldest at
 * head_, and count_ tells how many slots are in use.
 */
#include "window/event_queue.h"

namespace platform {

bool EventQueue::Post(const Event& e) {
    if (e.id == EVENT_TIMERTICK) {
        for (int i = 0; i < count_; ++i) {
            Event& q = at(i);
            if (q.id == EVENT_TIMERTICK && q.source == e.source) {
                q = e;  // keeps its place in the queue
                return true;
            }
        }
    }
    // Checked after the tick search, so a full queue can still refresh its tick.
    if (count_ == kCapacity) return false;
    at(count_) = e;
    ++count_;
    return true;
}

bool EventQueue::Take(Event* out) {
    if (count_ == 0) return false;
    *out = at(0);
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return true;
}

bool EventQueue::Holds(int id) const {
    for (int i = 0; i < count_; ++i)
        if (at(i).id == id) return true;
    return false;
}

}  // namespace platform
