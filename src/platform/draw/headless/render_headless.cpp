// The headless renderer: targets keep their draw state, nothing is drawn,
// read-back gives black. Needs neither a display nor OpenGL.
#include "draw/draw_internal.h"
#include "draw/present_overlay_link.h"

namespace platform {
namespace {

class Headless final : public Renderer {
public:
    bool Draws() const override { return false; }
    void InitTarget(Graphics&) override {}
    void Quads(Graphics&, Image*, int, int, bool, const Vertex*, int) override {}
    // GrabPixmap hands over a pixmap already filled with opaque black.
    void Grab(Graphics&, int, int, Pixmap&) override {}
    void Blit(Graphics&, const Pixmap&, int, int) override {}
    // The present layers still run, so what they would show can be recorded.
    void Present(Graphics& g, int) override {
        PaintPresentLayers(g.width, g.height, nullptr, nullptr);
    }
    void Resize(Graphics&, int) override {}  // nothing to scale: headless targets stay at 1
};

}  // namespace

Renderer& HeadlessRenderer() {
    static Headless headless;
    return headless;
}

}  // namespace platform
