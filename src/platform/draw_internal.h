#pragma once
// Inside of the drawing layer: the records behind the handles of graphics.h
// and the renderer interface both backends implement. Game code never
// includes this.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics.h"

struct CollisionMask;  // solid texels of one frame (collide.cpp)

struct Image {
    int width = 0, height = 0, frames = 0;  // frame size and count
    float handle_x = 0.0f, handle_y = 0.0f;
    int flags = 0;
    bool has_alpha = false;
    std::vector<Pixmap> pixmaps;        // one per frame
    std::vector<uint8_t> stale;         // per frame: texture must be re-uploaded
    std::vector<std::shared_ptr<const CollisionMask>> masks;  // per frame, built on demand
    // Per frame, the parts of a large picture that can show: rectangles
    // (x, y, w, h in texels) outside which every texel, and every texel a
    // filter could reach, is fully transparent. Built on demand; empty = not yet.
    std::vector<std::vector<std::array<int, 4>>> visible;

    // OpenGL: one texture holding every frame, each inside a 1-pixel border.
    unsigned texture = 0;
    int tex_w = 0, tex_h = 0;
    int tex_filter = 0;  // the texture's current filter
    int per_column = 1;  // frames stacked in one texture column

    ~Image();
};

struct Glyph {
    bool present = false;
    int ax = 0, ay = 0, w = 0, h = 0;  // place in the atlas
    int left = 0, top = 0;             // bitmap offset from the pen (top: from the line top)
    int advance = 0;
};

struct Font {
    ImagePtr atlas;  // white, coverage in alpha
    Glyph glyphs[256];
    int line_height = 0;
};

namespace platform {
class Renderer;
}

struct Graphics {
    DrawState state;
    int width = 0, height = 0;
    platform::Renderer* renderer = nullptr;
    double cos_a = 1.0, sin_a = 0.0;  // of state.angle
    // OpenGL: the persistent offscreen picture.
    unsigned fbo = 0, color_tex = 0;
};

namespace platform {

// One corner of a textured quad: canvas position, texel position inside the
// frame, colour 0..1.
struct Vertex {
    float x, y, u, v, r, g, b, a;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // False when nothing is drawn, so callers may skip building geometry.
    virtual bool Draws() const = 0;
    virtual void InitTarget(Graphics& g) = 0;
    // Quads of one frame (image null: plain colour), four vertices each.
    // Aligned: unscaled, unturned, texels exactly on pixels, so filtering
    // cannot change a thing and the cheaper nearest sampling may be used.
    virtual void Quads(Graphics& g, Image* image, int frame, int blend, bool aligned,
                       const Vertex* v, int quads) = 0;
    // Fills out (already sized) from the target, top-left origin.
    virtual void Grab(Graphics& g, int x, int y, Pixmap& out) = 0;
    virtual void Blit(Graphics& g, const Pixmap& p, int x, int y) = 0;
    virtual void Present(Graphics& g, int sync) = 0;
};

Renderer& HeadlessRenderer();
bool AutoCentreOn();
// A target drawn by the given driver whatever driver is selected (tests).
Graphics* NewTargetFor(DrawDriver driver, int width, int height);
// The OpenGL renderer, or null when no context can be had.
Renderer* OpenGLRenderer();
// Large pictures are drawn only where they can show (on by default); tests
// switch it off to compare against whole quads.
void SetDrawVisiblePartsOnly(bool on);
// Frees an image's texture (the image is going away).
void ReleaseTexture(Image& image);

// Decodes a PNG into ARGB pixels; false when the bytes are not a usable PNG.
bool DecodePNG(const unsigned char* bytes, std::size_t size, Pixmap& out, bool& has_alpha);

}  // namespace platform
