#pragma once
// Between the present layers (present_overlay.cpp) and the renderers that
// present the canvas. Game code never includes this.
#include "draw/draw_internal.h"
#include "window/window_link.h"

namespace platform {

// Where the layers' quads go: drawable pixels of the game window, top-left
// origin, texel positions inside the frame as with Renderer::Quads.
class OverlaySink {
public:
    virtual ~OverlaySink() = default;
    virtual void Quads(Image* image, int frame, int blend, bool smooth, const Vertex* v,
                       int quads) = 0;
};

// One presentation of a canvas of canvas_w x canvas_h units placed at rect:
// every layer paints, into sink when there is one; the recorder sees it
// either way. Renderers call it once per Present.
void PaintPresentLayers(int canvas_w, int canvas_h, const PresentRect* rect, OverlaySink* sink);

}  // namespace platform
