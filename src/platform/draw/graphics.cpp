// The drawing API: driver choice, targets with their draw state, the draw
// calls turned into quads for the target's renderer, and the recorder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "draw/draw_internal.h"
#include "platform/config.h"
#include "platform/degrees.h"
#include "platform/media_registry.h"
#include "platform/system.h"
#include "window/window_link.h"

using platform::Renderer;
using platform::Vertex;

namespace {

DrawDriver driver = DrawDriver::Headless;
bool pinned = false;
std::vector<std::unique_ptr<Graphics>> targets;  // live for the whole run
Graphics fallback;                               // current until a target is chosen
Graphics* current = nullptr;
std::vector<DrawCall>* recorder = nullptr;

Graphics& cur() { return current ? *current : fallback; }
Renderer& rendererOf(Graphics& g) {
    return g.renderer ? *g.renderer : platform::HeadlessRenderer();
}

void record(DrawCall::Kind kind, const ImagePtr& image, int frame, float x, float y, float x2 = 0,
            float y2 = 0, const std::string* text = nullptr) {
    if (!recorder) return;
    DrawCall c;
    c.kind = kind;
    c.image = image.get();
    c.keep = image;
    c.frame = frame;
    c.x = x;
    c.y = y;
    c.x2 = x2;
    c.y2 = y2;
    if (text) c.text = *text;
    c.state = cur().state;
    recorder->push_back(std::move(c));
}

// How fine OpenGL targets are drawn: following the shown scale unless forced.
struct ResolutionPolicy {
    int canvas_k = 1;
    bool following = false;
    platform::CanvasBudget budget;
    // The game may force the resolution for a whole run (PlatformConfig).
    bool chosen = false;          // by the configuration or a call
    bool forced = false;          // by the configuration or SetCanvasResolution
    float followed_scale = 0.0f;  // the shown scale the resolution last followed
    int followed_wanted = 0;      // the resolution that scale wanted
    // A resolution chosen while following waits for the next frame the game
    // flips, so a picture shown again during a pause never changes.
    int pending_k = 0;
    // A software renderer starts at 1 and measures: the frames it draws there,
    // then once what a canvas-wide pass costs at each finer resolution.
    int probe_wanted = 0;  // 0: no measurement under way
    std::vector<double> probe_ms;
};
ResolutionPolicy policy;
constexpr int kProbeSkip = 2, kProbeFrames = 8;  // the first frames upload textures
void readConfiguredResolution() {
    if (policy.chosen) return;
    policy.chosen = true;
    const int k = PlatformConfiguration().canvas_scale;
    if (k >= 1 && k <= 4) {
        policy.canvas_k = k;
        policy.forced = true;
    }
}

// Follows the scale the canvas is shown at, unless a resolution was forced;
// only a change of the resolution that scale wants sets the rule going again.
void followPresentation(Graphics& g) {
    readConfiguredResolution();
    if (policy.forced || !g.renderer->Draws()) return;
    const float shown = platform::CanvasPresentScale();
    if (shown == policy.followed_scale) return;
    policy.followed_scale = shown;
    // A window fitted to its size changes the scale with every step of a
    // resize: only another resolution wanted sets the rule going again (the
    // measure alone costs a software renderer a twentieth of a second).
    const int wanted = CanvasResolutionFor(shown);
    if (policy.following && wanted == policy.followed_wanted) return;
    policy.followed_wanted = wanted;
    policy.chosen = true;
    policy.following = true;
    // A software rasteriser may be far from drawing a finer canvas in time
    // (the frame budget would step it down after seconds of sluggish
    // frames): it starts at the design's resolution and measures; a GPU
    // follows the screen.
    const bool measure = platform::SoftwareRenderer() && wanted > 1;
    policy.probe_wanted = measure ? wanted : 0;
    policy.probe_ms.clear();
    policy.budget.Target(measure ? 1 : wanted);
    policy.pending_k = policy.budget.Resolution();
}

void applyResolution(int k) {
    policy.canvas_k = k;
    for (auto& g : targets)
        if (g->renderer->Draws() && g->k != k && g->width > 0 && g->height > 0)
            g->renderer->Resize(*g, k);
}

Graphics* newTarget(DrawDriver d, int w, int h) {
    auto g = std::make_unique<Graphics>();
    g->width = std::max(0, w);
    g->height = std::max(0, h);
    Renderer* r = d == DrawDriver::OpenGL ? platform::OpenGLRenderer() : nullptr;
    g->renderer = r ? r : &platform::HeadlessRenderer();
    if (r) {
        r->frame_time = platform::NoteFrameTime;
        readConfiguredResolution();
        g->k = policy.canvas_k;
    }
    if (g->width > 0 && g->height > 0) g->renderer->InitTarget(*g);
    targets.push_back(std::move(g));
    return targets.back().get();
}

// Fills a vertex: the local point (lx, ly) placed about (x, y) by the draw
// state's scale and angle.
void place(Vertex& v, const Graphics& g, float x, float y, double lx, double ly, float u, float t) {
    double ax = lx * g.state.sx, ay = ly * g.state.sy;
    v.x = float(x + ax * g.cos_a - ay * g.sin_a);
    v.y = float(y + ax * g.sin_a + ay * g.cos_a);
    v.u = u;
    v.v = t;
    v.r = float(g.state.r) / 255.0f;
    v.g = float(g.state.g) / 255.0f;
    v.b = float(g.state.b) / 255.0f;
    v.a = g.state.alpha;
}

// An unscaled, unrotated copy with its top-left corner at (x, y).
void placeAxisQuad(Vertex* v, const Graphics& g, float x, float y, float w, float h) {
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, w, w, 0}, ts[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].u = us[i];
        v[i].v = ts[i];
        v[i].r = float(g.state.r) / 255.0f;
        v[i].g = float(g.state.g) / 255.0f;
        v[i].b = float(g.state.b) / 255.0f;
        v[i].a = g.state.alpha;
    }
}

bool whole(double v) { return v == std::floor(v); }

// Texels exactly on target pixels: drawn unscaled and unturned from a picture
// with as many texels per unit as the target has pixels, its top-left corner
// on a pixel corner.
bool aligned(const Graphics& g, double left, double top, int texels_per_unit = 1) {
    return texels_per_unit == g.k && g.state.sx == 1.0f && g.state.sy == 1.0f && g.cos_a == 1.0 &&
           g.sin_a == 0.0 && whole(left * g.k) && whole(top * g.k);
}

// Loaded pictures take the picture set for the target's resolution.
void preparePictureSet(Image& im, const Graphics& g) {
    if (im.name.empty()) return;
    if (im.detail_asked != g.k || im.detail_generation != platform::PictureSetGeneration()) {
        im.detail_generation = platform::PictureSetGeneration();
        platform::PreparePictureSet(im, g.k);
    }
}

bool validFrame(const ImagePtr& image, int frame) {
    return image && frame >= 0 && frame < image->frames;
}

// Full-screen overlays are mostly clear glass. Drawing only the cells that can
// show saves the software renderer most of their fill; in blend modes where a
// clear texel leaves the target exactly as it was, the picture is the same.
bool visible_parts_only = true;
constexpr int kVisibleCell = 32;
constexpr int kVisibleMinArea = 256 * 256;

const std::vector<std::array<int, 4>>& visibleParts(Image& im, int frame) {
    if (im.visible.size() != std::size_t(im.frames)) im.visible.assign(im.frames, {});
    auto& parts = im.visible[frame];
    if (!parts.empty()) return parts;
    const Pixmap& p = im.pixmaps[frame];
    const int cols = (im.width + kVisibleCell - 1) / kVisibleCell;
    const int rows = (im.height + kVisibleCell - 1) / kVisibleCell;
    // A cell counts when any texel within one texel of it is not clear: a
    // filter sampling inside a skipped cell then only meets clear texels.
    std::vector<uint8_t> shows(std::size_t(cols) * rows, 0);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            if ((p.pixels[std::size_t(y) * im.width + x] >> 24) == 0) continue;
            for (int cy = (y - 1) / kVisibleCell; cy <= (y + 1) / kVisibleCell; ++cy)
                for (int cx = (x - 1) / kVisibleCell; cx <= (x + 1) / kVisibleCell; ++cx)
                    if (cx >= 0 && cy >= 0 && cx < cols && cy < rows)
                        shows[std::size_t(cy) * cols + cx] = 1;
        }
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols;) {
            if (!shows[std::size_t(cy) * cols + cx]) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end < cols && shows[std::size_t(cy) * cols + end]) ++end;
            int x0 = cx * kVisibleCell, y0 = cy * kVisibleCell;
            parts.push_back({x0, y0, std::min(end * kVisibleCell, im.width) - x0,
                             std::min(y0 + kVisibleCell, im.height) - y0});
            cx = end;
        }
    }
    // A picture with nothing to show keeps one empty rectangle so the scan is not repeated.
    if (parts.empty()) parts.push_back({0, 0, 0, 0});
    return parts;
}

}  // namespace

DrawDriver OpenGLDrawDriver() { return DrawDriver::OpenGL; }
DrawDriver HeadlessDrawDriver() { return DrawDriver::Headless; }

void SelectDrawDriver(DrawDriver d, int flags) {
    if (!pinned) driver = d;
}

void PinDrawDriver(DrawDriver d) {
    driver = d;
    pinned = true;
}

DrawDriver CurrentDrawDriver() { return driver; }

Graphics* OpenGraphics(int width, int height, int depth, int hertz, int flags) {
    current = newTarget(driver, width, height);
    return current;
}

void SetGraphics(Graphics* target) { current = target; }
Graphics* CurrentGraphics() { return &cur(); }

void Flip(int sync) {
    record(DrawCall::Flip, nullptr, 0, 0, 0);
    Graphics& g = cur();
    if (policy.pending_k != 0 && policy.pending_k != policy.canvas_k)
        applyResolution(policy.pending_k);
    policy.pending_k = 0;
    rendererOf(g).Present(g, sync);
    platform::FramePresented();
    followPresentation(g);
}

void SetColor(int r, int g, int b) {
    DrawState& s = cur().state;
    s.r = std::clamp(r, 0, 255);
    s.g = std::clamp(g, 0, 255);
    s.b = std::clamp(b, 0, 255);
}

void SetAlpha(float alpha) {
    // NaN fails both comparisons and ends up transparent.
    cur().state.alpha = alpha >= 1.0f ? 1.0f : (alpha > 0.0f ? alpha : 0.0f);
}

void SetBlend(int mode) { cur().state.blend = std::clamp(mode, MASKBLEND, SHADEBLEND); }

void SetDrawScale(float sx, float sy) {
    cur().state.sx = sx;
    cur().state.sy = sy;
}

void SetDrawAngle(float degrees) {
    Graphics& g = cur();
    g.state.angle = degrees;
    g.cos_a = cosd(degrees);
    g.sin_a = sind(degrees);
}

void SetLineWidth(float width) { cur().state.line_width = width > 0.0f ? width : 0.0f; }

void UseFont(const FontPtr& font) { cur().state.font = font; }

const DrawState& CurrentDrawState() { return cur().state; }

void DrawSprite(const ImagePtr& image, float x, float y, int frame) {
    record(DrawCall::Sprite, image, frame, x, y);
    Graphics& g = cur();
    Renderer& r = rendererOf(g);
    if (!validFrame(image, frame) || !r.Draws()) return;
    Image& im = *image;
    preparePictureSet(im, g);
    const int d = platform::DetailOf(im);
    float w = float(im.width), h = float(im.height);
    const int blend = g.state.blend;
    if (visible_parts_only && im.width * im.height >= kVisibleMinArea &&
        (blend == MASKBLEND || blend == ALPHABLEND || blend == LIGHTBLEND)) {
        const auto& parts = visibleParts(im, frame);
        std::vector<Vertex> v(parts.size() * 4);
        int quads = 0;
        for (const auto& [px, py, pw, ph] : parts) {
            if (pw == 0 || ph == 0) continue;
            const double l = px - im.handle_x, t = py - im.handle_y;
            Vertex* q = &v[std::size_t(quads++) * 4];
            place(q[0], g, x, y, l, t, float(px), float(py));
            place(q[1], g, x, y, l + pw, t, float(px + pw), float(py));
            place(q[2], g, x, y, l + pw, t + ph, float(px + pw), float(py + ph));
            place(q[3], g, x, y, l, t + ph, float(px), float(py + ph));
        }
        if (quads > 0)
            r.Quads(g, image.get(), frame, blend,
                    aligned(g, double(x) - im.handle_x, double(y) - im.handle_y, d), v.data(),
                    quads);
        return;
    }
    Vertex v[4];
    place(v[0], g, x, y, -im.handle_x, -im.handle_y, 0, 0);
    place(v[1], g, x, y, w - im.handle_x, -im.handle_y, w, 0);
    place(v[2], g, x, y, w - im.handle_x, h - im.handle_y, w, h);
    place(v[3], g, x, y, -im.handle_x, h - im.handle_y, 0, h);
    r.Quads(g, image.get(), frame, g.state.blend,
            aligned(g, double(x) - im.handle_x, double(y) - im.handle_y, d), v, 1);
}

void TileFill(const ImagePtr& image, float x, float y, int frame) {
    record(DrawCall::Tile, image, frame, x, y);
    Graphics& g = cur();
    Renderer& r = rendererOf(g);
    if (!validFrame(image, frame) || !r.Draws() || g.width <= 0 || g.height <= 0) return;
    Image& im = *image;
    preparePictureSet(im, g);
    double w = im.width, h = im.height;
    // The copy at (x, y) minus the handle, moved back to the last one that
    // starts at or left of (above) the target's edge.
    double ox = double(x) - im.handle_x, oy = double(y) - im.handle_y;
    if (!std::isfinite(ox) || !std::isfinite(oy)) return;
    double x0 = ox - std::floor(ox / w) * w, y0 = oy - std::floor(oy / h) * h;
    if (x0 > 0) x0 -= w;
    if (y0 > 0) y0 -= h;
    std::vector<Vertex> v;
    for (double ty = y0; ty < g.height; ty += h)
        for (double tx = x0; tx < g.width; tx += w) {
            v.resize(v.size() + 4);
            placeAxisQuad(&v[v.size() - 4], g, float(tx), float(ty), float(w), float(h));
        }
    const bool on_pixels = platform::DetailOf(im) == g.k && whole(x0 * g.k) && whole(y0 * g.k);
    r.Quads(g, image.get(), frame, g.state.blend, on_pixels, v.data(), int(v.size() / 4));
}

namespace {
// Every texel of frame 0 at full alpha (looked up once, again after a write).
bool opaque(Image& im) {
    if (im.opaque < 0) {
        im.opaque = 1;
        for (uint32_t c : im.pixmaps[0].pixels)
            if ((c >> 24) != 255) {
                im.opaque = 0;
                break;
            }
    }
    return im.opaque == 1;
}
}  // namespace

void DrawFadeLayers(const ImagePtr& under, float under_y, const std::vector<LayerSprite>& over,
                    float over_alpha) {
    Graphics& g = cur();
    Renderer& r = rendererOf(g);
    const DrawState& s = g.state;
    bool one_pass = !recorder && g.k >= 2 && r.Draws() && s.blend == ALPHABLEND && s.r == 255 &&
                    s.g == 255 && s.b == 255 && g.cos_a == 1.0 && g.sin_a == 0.0 &&
                    validFrame(under, 0) && opaque(*under) && g.width > 0 && g.height > 0;
    std::vector<platform::Renderer::LayerQuad> below, above;
    if (one_pass) {
        Image& im = *under;
        preparePictureSet(im, g);
        const double w = im.width, h = im.height;
        const double oy = double(under_y) - im.handle_y, ox = -double(im.handle_x);
        one_pass = std::isfinite(oy);
        double x0 = ox - std::floor(ox / w) * w, y0 = one_pass ? oy - std::floor(oy / h) * h : 0;
        if (x0 > 0) x0 -= w;
        if (y0 > 0) y0 -= h;
        for (double ty = y0; one_pass && ty < g.height; ty += h)
            for (double tx = x0; tx < g.width; tx += w) {
                below.push_back({&im, {}});
                placeAxisQuad(below.back().v, g, float(tx), float(ty), float(w), float(h));
            }
    }
    for (const LayerSprite& sp : over) {
        if (!one_pass) break;
        if (!validFrame(sp.image, 0) || !opaque(*sp.image)) {
            one_pass = false;
            break;
        }
        Image& im = *sp.image;
        preparePictureSet(im, g);
        above.push_back({&im, {}});
        placeAxisQuad(above.back().v, g, sp.x - im.handle_x, sp.y - im.handle_y, float(im.width),
                      float(im.height));
    }
    if (!one_pass || !r.FadeLayers(g, below, above, s.alpha, over_alpha)) {
        TileFill(under, 0.0f, under_y, 0);
        SetBlend(ALPHABLEND);
        SetAlpha(over_alpha);
        for (const LayerSprite& sp : over) DrawSprite(sp.image, sp.x, sp.y, 0);
        return;
    }
    SetBlend(ALPHABLEND);
    SetAlpha(over_alpha);
}

void DrawRect(float x, float y, float w, float h) {
    record(DrawCall::Rect, nullptr, 0, x, y, w, h);
    Graphics& g = cur();
    Renderer& r = rendererOf(g);
    if (!r.Draws()) return;
    Vertex v[4];
    place(v[0], g, x, y, 0, 0, 0, 0);
    place(v[1], g, x, y, w, 0, 0, 0);
    place(v[2], g, x, y, w, h, 0, 0);
    place(v[3], g, x, y, 0, h, 0, 0);
    r.Quads(g, nullptr, 0, g.state.blend, true, v, 1);
}

namespace {
// On a finer canvas a line's long sides fade out over one target pixel, so a
// slanted rope is smooth instead of a staircase of k x k steps: the band, cut
// back by half a pixel on each side, at full alpha, and a pixel-wide fringe
// on each side going from full alpha to none. Edges on pixel boundaries stay
// exactly as sharp (the fringe ends on the pixel centres either side).
// The band runs from (sx, sy) to (ex, ey), placed about (cx, cy), its sides
// along (swx, swy) at the start and (ewx, ewy) at the end.
void fadedBand(Graphics& g, Renderer& r, float cx, float cy, double sx, double sy, double swx,
               double swy, double ex, double ey, double ewx, double ewy, double half) {
    const double px = 0.5 / g.k;  // half a target pixel in canvas units
    const double inner = std::max(half - px, 0.0), outer = half + px;
    // Offsets across the band, from one outer edge to the other.
    const double across[4] = {outer, inner, -inner, -outer};
    const float fade[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    Vertex v[12];
    for (int q = 0; q < 3; ++q) {
        const double a = across[q], b = across[q + 1];
        Vertex* o = &v[q * 4];
        place(o[0], g, cx, cy, sx + swx * a, sy + swy * a, 0, 0);
        place(o[1], g, cx, cy, ex + ewx * a, ey + ewy * a, 0, 0);
        place(o[2], g, cx, cy, ex + ewx * b, ey + ewy * b, 0, 0);
        place(o[3], g, cx, cy, sx + swx * b, sy + swy * b, 0, 0);
        o[0].a *= fade[q];
        o[1].a *= fade[q];
        o[2].a *= fade[q + 1];
        o[3].a *= fade[q + 1];
    }
    r.Quads(g, nullptr, 0, g.state.blend, true, v, 3);
}
}  // namespace

void DrawLine(float x1, float y1, float x2, float y2) {
    record(DrawCall::Line, nullptr, 0, x1, y1, x2, y2);
    Graphics& g = cur();
    Renderer& r = rendererOf(g);
    if (!r.Draws()) return;
    // A band of the line width from pixel centre to pixel centre, stretched
    // half a pixel past both ends so the end pixels are covered.
    double dx = double(x2) - x1, dy = double(y2) - y1;
    double len = std::sqrt(dx * dx + dy * dy);
    double ux = 1.0, uy = 0.0;
    if (len > 0.0) {
        ux = dx / len;
        uy = dy / len;
    }
    double half = g.state.line_width * 0.5;
    double nx = -uy * half, ny = ux * half;
    double ex = ux * 0.5, ey = uy * 0.5;
    Vertex v[4];
    float cx = x1 + 0.5f, cy = y1 + 0.5f;
    if (g.k > 1 && (g.state.blend == ALPHABLEND || g.state.blend == LIGHTBLEND)) {
        fadedBand(g, r, cx, cy, -ex, -ey, -uy, ux, dx + ex, dy + ey, -uy, ux, half);
        return;
    }
    place(v[0], g, cx, cy, -ex + nx, -ey + ny, 0, 0);
    place(v[1], g, cx, cy, dx + ex + nx, dy + ey + ny, 0, 0);
    place(v[2], g, cx, cy, dx + ex - nx, dy + ey - ny, 0, 0);
    place(v[3], g, cx, cy, -ex - nx, -ey - ny, 0, 0);
    r.Quads(g, nullptr, 0, g.state.blend, true, v, 1);
}

namespace {
struct Heading {
    double ux = 1.0, uy = 0.0, len = 0.0;
};
Heading headingOf(double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    if (len > 0.0) return {dx / len, dy / len, len};
    return {};
}

// Where a point a unit across both bands lies at the joint of two links:
// on the bisector, and the same whichever link asks, so the links share
// their corners there. False for a joint too sharp to cut (or a link of no
// length): those ends are left as DrawLine leaves them.
bool bisector(const Heading& before, const Heading& after, double& wx, double& wy) {
    if (!(before.len > 0.0) || !(after.len > 0.0)) return false;
    const double ax = -before.uy, ay = before.ux, bx = -after.uy, by = after.ux;
    const double d = 1.0 + (ax * bx + ay * by);
    if (!(d > 0.5)) return false;  // turning by more than 120 degrees
    wx = (ax + bx) / d;
    wy = (ay + by) / d;
    return true;
}

// The faded band of one link, its ends cut on the joints' bisectors.
void linkedLine(Graphics& g, Renderer& r, const LineLink& l) {
    const Heading self = headingOf(l.x1, l.y1, l.x2, l.y2);
    // Through pixel centres; a free end reaches half a unit past its point.
    double sx = double(l.x1) + 0.5, sy = double(l.y1) + 0.5, swx = -self.uy, swy = self.ux;
    double ex = double(l.x2) + 0.5, ey = double(l.y2) + 0.5, ewx = swx, ewy = swy;
    if (!(l.before && bisector(headingOf(l.x0, l.y0, l.x1, l.y1), self, swx, swy))) {
        sx -= self.ux * 0.5;
        sy -= self.uy * 0.5;
    }
    if (!(l.after && bisector(self, headingOf(l.x2, l.y2, l.x3, l.y3), ewx, ewy))) {
        ex += self.ux * 0.5;
        ey += self.uy * 0.5;
    }
    // Unturned and unscaled: placed about the origin, corners exactly where computed.
    fadedBand(g, r, 0.0f, 0.0f, sx, sy, swx, swy, ex, ey, ewx, ewy, g.state.line_width * 0.5);
}
}  // namespace

void DrawLinkedLine(float x1, float y1, float x2, float y2, const LineLink& link) {
    Graphics& g = cur();
    Renderer& r = rendererOf(g);
    const bool joined = g.k > 1 && (g.state.blend == ALPHABLEND || g.state.blend == LIGHTBLEND) &&
                        g.state.sx == 1.0f && g.state.sy == 1.0f && g.cos_a == 1.0 &&
                        g.sin_a == 0.0;
    if (!joined || !r.Draws()) {
        DrawLine(x1, y1, x2, y2);
        return;
    }
    record(DrawCall::Line, nullptr, 0, x1, y1, x2, y2);
    linkedLine(g, r, link);
}

void RenderText(const std::string& text, float x, float y) {
    record(DrawCall::Text, nullptr, 0, x, y, 0, 0, &text);
    Graphics& g = cur();
    Renderer& r = rendererOf(g);
    Font* font = g.state.font.get();
    if (!font || !font->atlas || !r.Draws()) return;
    // On a finer target the glyphs come from the face rasterised k times as
    // large and are drawn at 1/k, on the pen positions of the font's own size.
    const GlyphSet& set = platform::GlyphsFor(*font, g.k);
    const int fine = &set == font ? 1 : g.k;
    const double unit = 1.0 / fine;
    std::vector<Vertex> v;
    v.reserve(text.size() * 4);
    int pen = 0;
    for (unsigned char c : text) {
        const Glyph& gl = set.glyphs[c];
        if (gl.present && gl.w > 0 && gl.h > 0) {
            double l = pen + gl.left * unit, t = gl.top * unit, rr = l + gl.w * unit,
                   b = t + gl.h * unit;
            float u0 = float(gl.ax), v0 = float(gl.ay), u1 = u0 + gl.w, v1 = v0 + gl.h;
            v.resize(v.size() + 4);
            Vertex* q = &v[v.size() - 4];
            place(q[0], g, x, y, l, t, u0, v0);
            place(q[1], g, x, y, rr, t, u1, v0);
            place(q[2], g, x, y, rr, b, u1, v1);
            place(q[3], g, x, y, l, b, u0, v1);
        }
        pen += font->glyphs[c].advance;
    }
    if (!v.empty())
        r.Quads(g, set.atlas.get(), 0, g.state.blend, aligned(g, x, y, fine), v.data(),
                int(v.size() / 4));
}

std::unique_ptr<Pixmap> GrabPixmap(int x, int y, int w, int h) {
    auto p = std::make_unique<Pixmap>();
    p->width = std::max(0, w);
    p->height = std::max(0, h);
    p->pixels.assign(std::size_t(p->width) * p->height, 0xff000000u);
    if (p->width > 0 && p->height > 0) {
        Graphics& g = cur();
        rendererOf(g).Grab(g, x, y, *p);
    }
    return p;
}

void DrawPixmap(const Pixmap& pixmap, int x, int y) {
    record(DrawCall::Pixmap, nullptr, 0, float(x), float(y), float(pixmap.width),
           float(pixmap.height));
    Graphics& g = cur();
    if (pixmap.width > 0 && pixmap.height > 0 &&
        pixmap.pixels.size() >= std::size_t(pixmap.width) * pixmap.height)
        rendererOf(g).Blit(g, pixmap, x, y);
}

void SetDrawRecorder(std::vector<DrawCall>* r) { recorder = r; }

void SetCanvasResolution(int k) {
    policy.chosen = true;
    policy.forced = true;
    policy.following = false;
    applyResolution(std::clamp(k, 1, 4));
}

int CanvasResolution() { return cur().k; }

int CanvasResolutionFor(double shown_scale) {
    if (!(shown_scale > 1.0)) return 1;  // NaN included
    if (shown_scale >= 4.0) return 4;
    // A hair above a whole number is still that number: rounding in the
    // window's size must not cost a whole step of resolution.
    return std::clamp(int(std::ceil(shown_scale - 1e-6)), 1, 4);
}

void FollowCanvasScale(double shown_scale) {
    policy.chosen = true;
    policy.following = true;
    policy.budget.Target(CanvasResolutionFor(shown_scale));
    applyResolution(policy.budget.Resolution());
}

namespace platform {

int ResolutionByMeasure(double frame_ms_at_1, const double fill_ms[5], int wanted,
                        double budget_ms) {
    int best = 1;
    if (!(frame_ms_at_1 > 0.0) || !(fill_ms[1] > 0.0)) return best;
    for (int k = 2; k <= std::min(wanted, 4); ++k) {
        if (!(fill_ms[k] > 0.0)) break;
        if (frame_ms_at_1 * fill_ms[k] / fill_ms[1] > budget_ms) break;
        best = k;
    }
    return best;
}

// The frames at 1 are in: the fill at each resolution decides, once.
void measureResolution(Graphics& g) {
    std::vector<double> v(policy.probe_ms.begin() + kProbeSkip, policy.probe_ms.end());
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    double fill[5] = {0, 0, 0, 0, 0};
    fill[1] = g.renderer->FillCost(g.width, g.height, 1);
    int wanted = policy.probe_wanted;
    policy.probe_wanted = 0;
    // Finer only while the coarser one fitted: k = 4 costs a tenth of a second.
    for (int k = 2; k <= wanted; ++k) {
        fill[k] = g.renderer->FillCost(g.width, g.height, k);
        if (ResolutionByMeasure(v[v.size() / 2], fill, k, CanvasBudget::kBudgetMs) < k) break;
    }
    const int k = ResolutionByMeasure(v[v.size() / 2], fill, wanted, CanvasBudget::kBudgetMs);
    if (PlatformConfiguration().debug)
        std::fprintf(
            stderr,
            "%s: canvas resolution %d of %d (frame at 1: %.1f ms; canvas-wide passes at 1 to "
            "4: %.2f %.2f %.2f %.2f ms)\n",
            ProgramName(), k, wanted, v[v.size() / 2], fill[1], fill[2], fill[3], fill[4]);
    if (k > 1) {
        // The budget goes on watching the frames there.
        policy.budget.Target(k);
        policy.pending_k = policy.budget.Resolution();
    }
}

void NoteFrameTime(double t, double ms) {
    if (!policy.following) return;
    if (policy.probe_wanted > 0 && current && current->renderer) {
        policy.probe_ms.push_back(ms);
        if (int(policy.probe_ms.size()) >= kProbeSkip + kProbeFrames) measureResolution(*current);
        return;
    }
    int k = policy.budget.Note(t, ms);
    if (k != policy.canvas_k) policy.pending_k = k;
}

void CanvasBudget::Target(int k) {
    k_ = std::clamp(std::min(k, cap_), 1, 4);
    settled_ = k_ == 1;
    window_start_ = -1.0;
    samples_.clear();
}

int CanvasBudget::Note(double t, double ms) {
    if (settled_) return k_;
    if (window_start_ < 0.0) window_start_ = t;
    samples_.push_back(ms);
    if (t - window_start_ < kWindowS) return k_;
    std::nth_element(samples_.begin(), samples_.begin() + samples_.size() / 2, samples_.end());
    const double median = samples_[samples_.size() / 2];
    samples_.clear();
    window_start_ = -1.0;
    if (median <= kBudgetMs) {
        settled_ = true;
    } else {
        // Too slow here: never come back to this resolution in this run.
        cap_ = k_ - 1;
        --k_;
        settled_ = k_ == 1;
    }
    return k_;
}

void PreparePictureSet(Image& im, int k) {
    im.detail_asked = k;
    std::string hd = PictureSetName(im.name, k);
    Pixmap pic;
    bool alpha = false;
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    int d = 0;
    if (!hd.empty() && FindEmbedded(hd, &bytes, &size) && bytes &&
        DecodePNG(bytes, size, pic, alpha) && im.sheet_w > 0 && im.sheet_h > 0 &&
        pic.width % im.sheet_w == 0) {
        d = pic.width / im.sheet_w;
        if (d < 2 || pic.height != im.sheet_h * d) d = 0;
    }
    const int across = im.cell_w > 0 ? im.sheet_w / im.cell_w : 0;
    for (int f = 0; f < im.frames; ++f) {
        Pixmap& p = im.pixmaps[f];
        im.stale[f] = 1;
        if (d == 0 || across == 0) {
            p.DropDetail();
            continue;
        }
        const int cell = im.first + f;
        const int x0 = (cell % across) * im.cell_w * d, y0 = (cell / across) * im.cell_h * d;
        const int fw = im.width * d, fh = im.height * d;
        p.detail = d;
        p.fine.resize(std::size_t(fw) * fh);
        for (int y = 0; y < fh; ++y)
            std::memcpy(&p.fine[std::size_t(y) * fw],
                        &pic.pixels[std::size_t(y0 + y) * pic.width + x0], sizeof(uint32_t) * fw);
        // The same cut-out as the 1x picture: pure black disappears.
        if ((im.flags & MASKEDIMAGE) && !im.has_alpha)
            for (uint32_t& c : p.fine) c = (c & 0xffffffu) == 0 ? 0u : (c | 0xff000000u);
    }
}

void SetDrawVisiblePartsOnly(bool on) { visible_parts_only = on; }

Graphics* NewCanvasTarget(int width, int height) {
    // While paused nothing else presents, yet the window may need repainting.
    OnPresentAgain([](Graphics* g) {
        if (g->renderer) g->renderer->Present(*g, 0);
    });
    return newTarget(driver, width, height);
}

Graphics* NewTargetFor(DrawDriver d, int width, int height) { return newTarget(d, width, height); }

}  // namespace platform

int TextWidth(const std::string& text) {
    const FontPtr& font = CurrentDrawState().font;
    if (!font) return 0;
    int w = 0;
    for (unsigned char c : text) w += font->glyphs[c].advance;
    return w;
}
