#pragma once
// A yardstick for the drawing layer: one recorded frame's draw calls turned
// into quads once, then drawn every frame through the leanest OpenGL path
// there is (textures uploaded once, quads pre-placed, one call per run of
// equal texture, blend and filter, a bare present). What a frame of the game
// costs beyond this is the drawing layer's own overhead. Benchmarks only.
#include <memory>
#include <vector>

#include "platform/graphics.h"

namespace platform {

// Draws one recorded call again through the drawing layer, with its state.
void ReplayDrawCall(const DrawCall& c);

class ReferenceFrame {
public:
    // Built from calls recorded on the OpenGL canvas at resolution k; null
    // without OpenGL. Images the game dropped after the frame (the glass
    // lens) are uploaded again every frame, as the game has to.
    static std::unique_ptr<ReferenceFrame> Build(const std::vector<DrawCall>& calls, int k);
    virtual ~ReferenceFrame() = default;
    // One frame: draws, read-backs and copies, present; returns when done.
    virtual void Draw() = 0;
    virtual int Quads() const = 0;
    virtual int Batches() const = 0;
};

}  // namespace platform
