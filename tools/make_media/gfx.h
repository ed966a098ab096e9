// Small software painter for the media generator: premultiplied RGBA float
// canvases, supersampled shapes from signed distances, gradients, glows and
// periodic noise. Everything is deterministic: no clocks, no library random.
//
// Shapes and paints are written in units: the pixels of the picture at its
// catalogue size. A canvas made at scale k has k x k pixels per unit, and the
// painters sample its pixels at their own positions in units, so the same
// shapes give the same picture with k times the detail.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace mm {

constexpr float kPi = 3.14159265358979f;

// A colour with straight alpha, channels 0..1.
struct Col {
    float r = 0, g = 0, b = 0, a = 0;
};
inline Col rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
inline Col rgb255(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
Col mix(Col x, Col y, float t);
Col scaled(Col c, float k);  // rgb times k, alpha kept

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smooth(float e0, float e1, float v) {
    float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Pixels are stored premultiplied so light can be added and layers stacked.
struct Canvas {
    int w = 0, h = 0;      // in pixels
    int k = 1;             // pixels per unit
    std::vector<float> p;  // r, g, b, a premultiplied
    // A picture of w x h units at scale k.
    Canvas(int w_, int h_, int k_ = 1)
        : w(w_ * k_), h(h_ * k_), k(k_), p(size_t(w) * h * 4, 0.0f) {}
    Canvas blank() const { return Canvas(w / k, h / k, k); }
    // Where pixel i's centre lies, in units.
    float centre(int i) const { return (i + 0.5f) / float(k); }
    // The unit-grid position that pixel i stands for: art that samples integer
    // positions at scale 1 samples the k pixels of a unit around the same point.
    float grid(int i) const { return (i + 0.5f) / float(k) - 0.5f; }
    float* at(int x, int y) { return &p[(size_t(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &p[(size_t(y) * w + x) * 4]; }
    Col get(int x, int y) const;  // straight colour
    void over(int x, int y, Col c, float cover);
    void add(int x, int y, Col c, float amount);  // adds light: rgb and alpha grow
    void fillAll(Col c);
    void blit(const Canvas& src, int dx, int dy);  // src over this, offset in units
    void multiplyAlpha(
        const std::function<float(float, float)>& f);  // f at pixel centres, in units
};

// Fades a light or glow to nothing over `margin` units inside the edges of each
// cell (w x h units from the top left): the outermost unit is clear, so a sprite
// drawn over a picture that is never cleared leaves no box behind.
void fadeToEdges(Canvas& c, float margin, int cell_w, int cell_h);

// Distance field: negative inside, in units, sampled at (x, y) unit coordinates
// where unit (i, j) covers [i, i+1) x [j, j+1).
using Sdf = std::function<float(float, float)>;
using Paint = std::function<Col(float, float)>;

struct Box {
    int x0, y0, x1, y1;  // half-open bounds in units
};
Box fullBox(const Canvas& c);

// Coverage of a shape by ss x ss supersampling of each pixel; paint is sampled at the pixel centre.
void fillShape(Canvas& c, const Sdf& sdf, const Paint& paint, int ss = 4, Box box = {0, 0, -1, -1});
// Same, but adds light instead of covering.
void addShape(Canvas& c, const Sdf& sdf, const Paint& paint, int ss = 4, Box box = {0, 0, -1, -1});
// Per-pixel paint over the whole picture (or a box): the paint's own alpha is the cover.
void paintOver(Canvas& c, const Paint& paint, Box box = {0, 0, -1, -1});
void paintAdd(Canvas& c, const Paint& paint, Box box = {0, 0, -1, -1});

// Signed distances.
float sdCircle(float x, float y, float cx, float cy, float r);
float sdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float rad);
float sdSegment(float x, float y, float ax, float ay, float bx, float by);  // unsigned
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry);  // approximate

// A polyline stroke (capsule chain).
struct Stroke {
    std::vector<float> pts;  // x, y pairs
    float dist(float x, float y) const;
    void bounds(float& x0, float& y0, float& x1, float& y1) const;
};
// Arc points from angle a0 to a1 (degrees, y down, 0 = +x), appended to s.
void arcTo(Stroke& s, float cx, float cy, float rx, float ry, float a0, float a1, int steps = 24);

// Deterministic noise.
uint32_t hash32(uint32_t x);
float hashUnit(int x, int y, uint32_t seed);  // 0..1
// Value noise with period (px, py) in lattice cells: tiles seamlessly.
float valueNoise(float x, float y, int px, int py, uint32_t seed);
// Fractal sum of periodic value noise, roughly 0..1.
float fbm(float x, float y, int px, int py, uint32_t seed, int octaves = 4);

// Tiny PRNG for scattering things.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t next();
    float unit();  // 0..1
    float range(float a, float b) { return a + (b - a) * unit(); }
};

// A field of round strokes (tapered capsules, discs) kept as distance plus the
// surface normal of the tube each pixel lies on, so strokes can be lit as
// glossy tubes. Overlapping strokes merge without seams. Strokes are given in
// units; the field has the pixels of the canvas it is made for.
struct TubeField {
    int w, h, k;                   // pixels, pixels per unit
    std::vector<float> d, nx, ny;  // signed distance in pixels, normal across the tube
    Box touched{0, 0, 0, 0};       // pixels any stroke reached; outside it the field is empty
    explicit TubeField(const Canvas& c);
    TubeField(int w_, int h_, int k_);  // w x h units at scale k
    void clear();                       // empty again, for the next shape
    void capsule(float ax, float ay, float ra, float bx, float by, float rb);
    void stroke(const Stroke& s, float r0, float r1);  // radius tapers from r0 to r1
    void disc(float cx, float cy, float r);
    float cover(int x, int y) const { return clamp01(0.5f - d[size_t(y) * w + x]); }
    float dist(int x, int y) const { return d[size_t(y) * w + x] / float(k); }  // in units
    float nz(int x, int y) const;
};

// Gaussian-ish blur of the whole canvas (premultiplied), used for glows and soft
// shadows; the radius is in units.
Canvas blurred(const Canvas& c, float radius);

// Lighting helper for a height field: lambert + specular with light from the top left.
float shadeNormal(float nx, float ny, float nz, float spec_power = 24.0f, float specular = 0.6f);

}  // namespace mm
