#pragma once
// Inside of the drawing layer: the records behind the handles of graphics.h
// and the renderer interface both backends implement. Game code never
// includes this.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

struct CollisionMask;  // solid texels of one frame (collide.cpp)

struct Image {
    int width = 0, height = 0, frames = 0;  // frame size and count
    float handle_x = 0.0f, handle_y = 0.0f;
    int flags = 0;
    bool has_alpha = false;
    std::vector<Pixmap> pixmaps;  // one per frame
    std::vector<uint8_t> stale;   // per frame: texture must be re-uploaded
    int opaque = -1;              // frame 0 has no texel below full alpha (-1: not yet looked)
    std::vector<std::shared_ptr<const CollisionMask>> masks;  // per frame, built on demand
    // Per frame, the parts of a large picture that can show: rectangles
    // (x, y, w, h in texels) outside which every texel, and every texel a
    // filter could reach, is fully transparent. Built on demand; empty = not yet.
    std::vector<std::vector<std::array<int, 4>>> visible;

    // Where a loaded picture came from, so a picture set made for another
    // resolution can stand in for it: registered name, and for framed
    // pictures the cell size and the first cell.
    std::string name;
    int sheet_w = 0, sheet_h = 0;  // the whole picture
    int cell_w = 0, cell_h = 0, first = 0;
    int detail_asked = 1;       // resolution the picture set was last looked up for
    int detail_generation = 1;  // ... and with which resolver

    // OpenGL: one texture holding every frame, each inside a 1-pixel border.
    // Frames that all carry fine pixels are uploaded from those.
    unsigned texture = 0;
    int tex_detail = 1;  // texels per unit in the texture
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

struct GlyphSet {
    ImagePtr atlas;  // white, coverage in alpha
    Glyph glyphs[256];
    int line_height = 0;
};

// The face rasterised at its size (layout and advances always come from
// these) and, once a target of resolution k > 1 draws with it, at k times
// the size, drawn at 1/k.
struct Font : GlyphSet {
    std::string name;
    int size = 0;
    int fine_k = 1;
    std::unique_ptr<GlyphSet> fine;
};

namespace platform {
// The glyphs to draw with on a target of resolution k (the font's own at 1).
const GlyphSet& GlyphsFor(Font& font, int k);
}  // namespace platform

namespace platform {
class Renderer;

// Texels per unit an image is drawn with: its frames' fine pixels when every
// frame carries them at one resolution, else 1.
inline int DetailOf(const Image& im) {
    const int d = im.pixmaps.empty() ? 1 : im.pixmaps[0].detail;
    if (d <= 1) return 1;
    for (const Pixmap& p : im.pixmaps)
        if (p.detail != d || !p.HasDetail()) return 1;
    return d;
}
}  // namespace platform

struct Graphics {
    DrawState state;
    int width = 0, height = 0;  // canvas units
    int k = 1;                  // pixels per canvas unit each way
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
    // Told how long each presented frame took (set by whoever chose the renderer).
    void (*frame_time)(double t, double ms) = nullptr;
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
    // Remakes the target at resolution k with its picture scaled into it.
    virtual void Resize(Graphics& g, int k) = 0;
    // Milliseconds to blend a few canvas-wide passes into a scratch target of
    // the canvas's size at resolution k, waiting until done (0: not drawn).
    virtual double FillCost(int width, int height, int k) { return 0.0; }
    // One unscaled copy of a picture's frame 0, four vertices.
    struct LayerQuad {
        Image* image;
        Vertex v[4];
    };
    // Blends under at alpha a0, then over at a1, in one pass where it can;
    // false when the caller must draw them as two.
    virtual bool FadeLayers(Graphics& g, const std::vector<LayerQuad>& under,
                            const std::vector<LayerQuad>& over, float a0, float a1) {
        return false;
    }
};

Renderer& HeadlessRenderer();
bool AutoCentreOn();
// A target drawn by the given driver whatever driver is selected (tests).
Graphics* NewTargetFor(DrawDriver driver, int width, int height);
// A persistent offscreen target of the given size (the canvas).
Graphics* NewCanvasTarget(int width, int height);
// The OpenGL renderer, or null when no context can be had or the program
// links no display (LinkOpenGL).
Renderer* OpenGLRenderer();
// True on a software rasteriser (Mesa llvmpipe, softpipe, swrast).
bool SoftwareRenderer();
// What the OpenGL renderer's library offers the drawing layer. Without it
// every target draws headless and nothing links a display library.
struct OpenGLLink {
    Renderer* (*renderer)();
    bool (*software)();
};
void LinkOpenGL(const OpenGLLink* link);
// Large pictures are drawn only where they can show (on by default); tests
// switch it off to compare against whole quads.
void SetDrawVisiblePartsOnly(bool on);
// A large picture drawn filtered in the same place again is drawn from the
// canvas pixels it gave (on by default); tests switch it off to compare.
void SetStillPicturesKept(bool on);
// A canvas enlarged by a fraction is shown area-filtered (on, the default),
// or bilinear alone: for the benchmarks.
void SetSharpPresent(bool on);
// Frees an image's texture (the image is going away).
void ReleaseTexture(Image& image);
// How an image gives its texture back when it goes (set by the OpenGL
// renderer once it runs; null while nothing holds textures).
extern void (*release_texture)(Image& image);
// Another user of the OpenGL context changed its state (benchmarks).
void ForgetGLState();
// Gives the image's frames the fine pixels of its picture set for resolution
// k, or drops them when there is none (see SetPictureSetResolver).
void PreparePictureSet(Image& image, int k);
// One OpenGL frame took ms, ending at t seconds (the renderer reports them).
void NoteFrameTime(double t, double ms);
// Steps the resolution down while drawing is too slow (FollowCanvasScale).
// Fed with the OpenGL frame times; answers the resolution to draw at.
class CanvasBudget {
public:
    static constexpr double kBudgetMs = 12.0;
    static constexpr double kWindowS = 1.0;
    // Start at the resolution wanted, capped by what was found too slow.
    void Target(int k);
    // One frame drawn at the current resolution, ending at t seconds and
    // taking ms. Returns the resolution from now on.
    int Note(double t, double ms);
    int Resolution() const { return k_; }
    bool Settled() const { return settled_; }

private:
    int k_ = 1, cap_ = 4;
    bool settled_ = true;
    double window_start_ = -1.0;
    std::vector<double> samples_;
};

// The resolution a software renderer draws at, chosen once from the frames
// it drew at 1: the largest k up to wanted whose frame, the frame at 1 times
// what a canvas-wide pass costs at k over what it costs at 1 (fill_ms, by
// k), fits within budget_ms. 1 when nothing else fits or nothing was measured.
int ResolutionByMeasure(double frame_ms_at_1, const double fill_ms[5], int wanted,
                        double budget_ms);

// Decodes a PNG into ARGB pixels; false when the bytes are not a usable PNG.
bool DecodePNG(const unsigned char* bytes, std::size_t size, Pixmap& out, bool& has_alpha);
// The name of a picture's set for resolution k ("" when it has none).
std::string PictureSetName(const std::string& name, int k);
// Grows each time the resolver changes, so every image asks again.
int PictureSetGeneration();
// Starts decoding every registered PNG on a second thread, except the finer
// picture sets (names PictureSetName gives), which stay lazy. Replaces the
// batch of an earlier call.
void DecodeAhead();
// The picture decoded ahead from exactly these bytes, waiting for it if
// needed: true with ok telling whether it decoded; false when the caller
// must decode itself (not in the batch, registered anew, or taken before).
bool TakeDecodedAhead(const std::string& name, const unsigned char* bytes, std::size_t size,
                      Pixmap& pic, bool& alpha, bool& ok);
// The names in the current batch, in registration order (tests).
std::vector<std::string> DecodeAheadNames();
// Returns once the second thread has been through the batch (tests).
void FinishDecodingAhead();
// Stops the batch and drops what nobody took.
void ForgetDecodedAhead();

}  // namespace platform
