#pragma once
// What a piece of code draws, for tests that check a frame's sprites,
// positions and draw state.
#include <functional>
#include <vector>

#include "platform/graphics.h"

// The draw calls draw() makes; nothing is recorded before or after it.
inline std::vector<DrawCall> record(const std::function<void()>& draw) {
    std::vector<DrawCall> calls;
    SetDrawRecorder(&calls);
    draw();
    SetDrawRecorder(nullptr);
    return calls;
}
