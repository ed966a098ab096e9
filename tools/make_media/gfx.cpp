#include "gfx.h"

#include <algorithm>

namespace mm {

Col mix(Col x, Col y, float t) {
    return {lerp(x.r, y.r, t), lerp(x.g, y.g, t), lerp(x.b, y.b, t), lerp(x.a, y.a, t)};
}

Col scaled(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Col Canvas::get(int x, int y) const {
    // Undoes the premultiplying. Zero alpha returns clear black instead of dividing by zero, and
    // channels can exceed 1 where light was added past full alpha.
    const float* q = at(x, y);
    if (q[3] <= 0) return {0, 0, 0, 0};
    return {q[0] / q[3], q[1] / q[3], q[2] / q[3], q[3]};
}

void Canvas::over(int x, int y, Col c, float cover) {
    // The incoming colour is straight, so it is multiplied by a here, while the stored pixel is
    // already premultiplied. White at cover 0.5 on a clear pixel stores 0.5 in all four channels.
    float a = clamp01(c.a * cover);
    if (a <= 0) return;
    float* q = at(x, y);
    q[0] = c.r * a + q[0] * (1 - a);
    q[1] = c.g * a + q[1] * (1 - a);
    q[2] = c.b * a + q[2] * (1 - a);
    q[3] = a + q[3] * (1 - a);
}

void Canvas::add(int x, int y, Col c, float amount) {
    float a = c.a * amount;
    if (a <= 0) return;
    float* q = at(x, y);
    q[0] += c.r * a;
    q[1] += c.g * a;
    q[2] += c.b * a;
    // Only alpha is capped; the colour channels may pass 1, so overlapping lights keep their sum
    // for later steps to clamp.
    q[3] = std::min(1.0f, q[3] + a);
}

void Canvas::fillAll(Col c) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* q = at(x, y);
            q[0] = c.r * c.a, q[1] = c.g * c.a, q[2] = c.b * c.a, q[3] = c.a;
        }
}

void Canvas::blit(const Canvas& src, int dx, int dy) {
    // Offsets become pixels at this canvas's scale, but src is copied pixel for pixel, so both
    // canvases need the same k for sizes to agree.
    dx *= k, dy *= k;
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            const float* s = src.at(x, y);
            float* q = at(tx, ty);
            for (int k = 0; k < 4; ++k) q[k] = s[k] + q[k] * (1 - s[3]);
        }
}

void Canvas::multiplyAlpha(const std::function<float(float, float)>& f) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = clamp01(f(centre(x), centre(y)));
            float* q = at(x, y);
            // All four channels shrink together. Lowering alpha alone would leave the
            // premultiplied colour too bright for its cover.
            for (int i = 0; i < 4; ++i) q[i] *= m;
        }
}

void fadeToEdges(Canvas& c, float margin, int cell_w, int cell_h) {
    c.multiplyAlpha([=](float x, float y) {
        // The remainder gives the position inside the cell, so a sheet of several cells fades
        // around each of them.
        float cx = std::fmod(x, float(cell_w)), cy = std::fmod(y, float(cell_h));
        float edge = std::min(std::min(cx, cell_w - cx), std::min(cy, cell_h - cy));
        // With margin 14, a pixel 0.5 units from the nearest side gets 0, one 8 units in gets
        // smooth at t = (8 - 1) / 14 = 0.5, which is 0.5, and from 15 units on the picture is
        // unchanged.
        return smooth(1.0f, 1.0f + margin, edge);
    });
}

Box fullBox(const Canvas& c) { return {0, 0, c.w / c.k, c.h / c.k}; }

// The box in pixels.
static Box clip(const Canvas& c, Box b) {
    if (b.x1 < 0) return {0, 0, c.w, c.h};
    return {std::max(0, b.x0 * c.k), std::max(0, b.y0 * c.k), std::min(c.w, b.x1 * c.k),
            std::min(c.h, b.y1 * c.k)};
}

static float coverage(const Sdf& sdf, int x, int y, int ss, float k) {
    // A cheap early out: far from the edge the centre decides.
    float d = sdf((x + 0.5f) / k, (y + 0.5f) / k) * k;
    // A pixel's corners lie about 0.71 pixels from its centre, so beyond 1.5 no sample can fall on
    // the other side. This holds only if the distance function never overstates the true distance.
    if (d > 1.5f) return 0;
    if (d < -1.5f) return 1;
    int in = 0;
    for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i)
            if (sdf((x + (i + 0.5f) / ss) / k, (y + (j + 0.5f) / ss) / k) < 0) ++in;
    // The share of samples strictly inside: with ss 4, 5 hits of 16 give 0.3125.
    return float(in) / float(ss * ss);
}

void fillShape(Canvas& c, const Sdf& sdf, const Paint& paint, int ss, Box box) {
    box = clip(c, box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            float cov = coverage(sdf, x, y, ss, float(c.k));
            if (cov > 0) c.over(x, y, paint(c.centre(x), c.centre(y)), cov);
        }
}

void addShape(Canvas& c, const Sdf& sdf, const Paint& paint, int ss, Box box) {
    box = clip(c, box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            float cov = coverage(sdf, x, y, ss, float(c.k));
            if (cov > 0) c.add(x, y, paint(c.centre(x), c.centre(y)), cov);
        }
}

void paintOver(Canvas& c, const Paint& paint, Box box) {
    box = clip(c, box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) c.over(x, y, paint(c.centre(x), c.centre(y)), 1);
}

void paintAdd(Canvas& c, const Paint& paint, Box box) {
    box = clip(c, box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) c.add(x, y, paint(c.centre(x), c.centre(y)), 1);
}

float sdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float sdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float rad) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Measures to a rectangle shrunk by rad, then takes rad off again, which rounds the corners.
    // For a 10 x 10 box with rad 2, the half size is 3; a point 7 right of the centre gives 7 - 3
    // - 2 = 2 outside. Keep rad within half the shorter side.
    float hx = (x1 - x0) * 0.5f - rad, hy = (y1 - y0) * 0.5f - rad;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - rad;
}

float sdSegment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    float vv = vx * vx + vy * vy;
    // The nearest point is held between the two ends; a segment of no length falls back to the
    // distance from a.
    float t = vv > 0 ? clamp01((px * vx + py * vy) / vv) : 0;
    return std::hypot(px - vx * t, py - vy * t);
}

float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    float k = std::hypot(dx, dy);
    // Scaling by the smaller radius keeps the result at or below the true distance, which the
    // early out in coverage relies on. Both radii must be nonzero.
    return (k - 1) * std::min(rx, ry);
}

float Stroke::dist(float x, float y) const {
    float best = 1e9f;
    // A lone point has no segment for the loop to visit, so it is measured directly. An empty
    // stroke returns 1e9, far from everything.
    if (pts.size() == 2) return std::hypot(x - pts[0], y - pts[1]);
    for (size_t i = 0; i + 3 < pts.size(); i += 2)
        best = std::min(best, sdSegment(x, y, pts[i], pts[i + 1], pts[i + 2], pts[i + 3]));
    return best;
}

void Stroke::bounds(float& x0, float& y0, float& x1, float& y1) const {
    // Covers the points only, without any stroke radius. An empty stroke leaves the bounds
    // inverted, with x0 above x1.
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        x0 = std::min(x0, pts[i]), x1 = std::max(x1, pts[i]);
        y0 = std::min(y0, pts[i + 1]), y1 = std::max(y1, pts[i + 1]);
    }
}

void arcTo(Stroke& s, float cx, float cy, float rx, float ry, float a0, float a1, int steps) {
    // Both ends are included, giving steps + 1 points, so steps must be at least 1. Points already
    // in s are joined to the arc's start by a straight segment.
    for (int i = 0; i <= steps; ++i) {
        float a = (a0 + (a1 - a0) * i / steps) * kPi / 180.0f;
        s.pts.push_back(cx + rx * std::cos(a));
        s.pts.push_back(cy + ry * std::sin(a));
    }
}

uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float hashUnit(int x, int y, uint32_t seed) {
    uint32_t h =
        hash32(uint32_t(x) * 73856093u ^ hash32(uint32_t(y) * 19349663u ^ seed * 83492791u));
    return (h >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, int px, int py, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // The second remainder handles negative cells: for -1 with period 4, -1 % 4 is -1, and adding
    // 4 gives 3. Periods must be positive.
    auto wrap = [](int v, int p) { return ((v % p) + p) % p; };
    // The right and lower neighbours wrap too, which closes the seam: at x 3.5 with period 4 the
    // cells blended are 3 and 0.
    int x0 = wrap(ix, px), x1 = wrap(ix + 1, px), y0 = wrap(iy, py), y1 = wrap(iy + 1, py);
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    return lerp(lerp(a, b, sx), lerp(c, d, sx), sy);
}

float fbm(float x, float y, int px, int py, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, px, py, seed + uint32_t(o) * 1013u);
        norm += amp;
        // The periods double along with the coordinates, so every octave still repeats over the
        // same span.
        x *= 2, y *= 2, px *= 2, py *= 2, amp *= 0.5f;
    }
    // Dividing by the summed weights, 0.9375 for four octaves, brings the range back to 0..1. At
    // least one octave is needed.
    return sum / norm;
}

uint32_t Rng::next() {
    // The state must not be zero, since zero maps to itself. Each draw advances it, so an extra
    // draw changes all later ones.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

float Rng::unit() { return (next() >> 8) * (1.0f / 16777216.0f); }

// Gathers only where the source has something: the skipped terms are exact
// zeros, so the sums are the same as over the whole kernel.
Canvas blurred(const Canvas& c, float radius) {
    radius *= float(c.k);
    int r = int(std::ceil(radius * 2.5f));
    std::vector<float> k(size_t(2 * r + 1));
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += k[size_t(i + r)] = std::exp(-0.5f * (i * i) / (radius * radius));
    for (float& v : k) v /= sum;
    auto lit = [](const float* q) { return q[0] != 0 || q[1] != 0 || q[2] != 0 || q[3] != 0; };
    Canvas tmp = c.blank(), out = c.blank();
    for (int y = 0; y < c.h; ++y) {
        int lo = c.w, hi = -1;
        for (int x = 0; x < c.w; ++x)
            if (lit(c.at(x, y))) lo = std::min(lo, x), hi = x;
        for (int x = std::max(0, lo - r); x <= std::min(c.w - 1, hi + r); ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int i = std::max(-r, lo - x); i <= std::min(r, hi - x); ++i) {
                const float* q = c.at(x + i, y);
                for (int j = 0; j < 4; ++j) acc[j] += q[j] * k[size_t(i + r)];
            }
            float* o = tmp.at(x, y);
            for (int j = 0; j < 4; ++j) o[j] = acc[j];
        }
    }
    std::vector<int> lo(size_t(c.w), c.h), hi(size_t(c.w), -1);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (lit(tmp.at(x, y))) lo[size_t(x)] = std::min(lo[size_t(x)], y), hi[size_t(x)] = y;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int l = lo[size_t(x)], h = hi[size_t(x)];
            if (y < l - r || y > h + r) continue;
            float acc[4] = {0, 0, 0, 0};
            for (int i = std::max(-r, l - y); i <= std::min(r, h - y); ++i) {
                const float* q = tmp.at(x, y + i);
                for (int j = 0; j < 4; ++j) acc[j] += q[j] * k[size_t(i + r)];
            }
            float* o = out.at(x, y);
            for (int j = 0; j < 4; ++j) o[j] = acc[j];
        }
    return out;
}

float shadeNormal(float nx, float ny, float nz, float spec_power, float specular) {
    // Light from the upper left, in front; y grows downward.
    float lx = -0.5f, ly = -0.6f, lz = 0.62f;
    float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll, ly /= ll, lz /= ll;
    float n = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero normal is left alone and ends up with just the ambient 0.25.
    if (n > 0) nx /= n, ny /= n, nz /= n;
    float diff = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // Half vector with the viewer straight in front.
    float hx = lx, hy = ly, hz = lz + 1;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float sp = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), spec_power);
    // The result can pass 1, so callers clamp it or use the excess as a highlight. A normal facing
    // the viewer gets about 0.25 + 0.75 * 0.62 = 0.72 before the specular part.
    return 0.25f + 0.75f * diff + specular * sp;
}

}  // namespace mm

namespace mm {

TubeField::TubeField(int w_, int h_, int k_)
    : w(w_ * k_),
      h(h_ * k_),
      k(k_),
      d(size_t(w) * h, 1e9f),
      nx(size_t(w) * h, 0.0f),
      ny(size_t(w) * h, 0.0f) {}

// Goes back to units first, because the other constructor multiplies by k again.
TubeField::TubeField(const Canvas& c) : TubeField(c.w / c.k, c.h / c.k, c.k) {}

void TubeField::capsule(float ax, float ay, float ra, float bx, float by, float rb) {
    const float s = float(k);
    ax *= s, ay *= s, ra *= s, bx *= s, by *= s, rb *= s;
    // The distance is kept two units beyond the tube: glows around strokes read it.
    const int m = 2 * k;
    int x0 = std::max(0, int(std::floor(std::min(ax - ra, bx - rb))) - m);
    int x1 = std::min(w, int(std::ceil(std::max(ax + ra, bx + rb))) + m);
    int y0 = std::max(0, int(std::floor(std::min(ay - ra, by - rb))) - m);
    int y1 = std::min(h, int(std::ceil(std::max(ay + ra, by + rb))) + m);
    float vx = bx - ax, vy = by - ay, vv = vx * vx + vy * vy;
    // A stroke wholly off the canvas must not alter touched. An empty touched is replaced, not
    // merged, or the box would stretch to the top left corner.
    if (x0 < x1 && y0 < y1) {
        if (touched.x1 <= touched.x0)
            touched = {x0, y0, x1, y1};
        else
            touched = {std::min(touched.x0, x0), std::min(touched.y0, y0), std::max(touched.x1, x1),
                       std::max(touched.y1, y1)};
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f - ax, py = y + 0.5f - ay;
            float t = vv > 0 ? clamp01((px * vx + py * vy) / vv) : 0;
            float ex = px - vx * t, ey = py - vy * t;
            // The radius is blended at the nearest point of the axis, so ends come out round and
            // the sides taper.
            float r = lerp(ra, rb, t);
            float dist = std::hypot(ex, ey);
            float sd = dist - r;
            size_t i = size_t(y) * w + x;
            // The deepest surface wins each pixel, which is what joins overlapping strokes; on a
            // tie the earlier one stays.
            if (sd < d[i]) {
                d[i] = sd;
                float inv = r > 0 ? 1.0f / r : 0;
                // The offset from the axis over the radius is the normal: 3 pixels right of the
                // axis in a tube of radius 5 gives nx 0.6, and nz then returns 0.8. The clamp
                // matters in the margin outside the tube.
                nx[i] = std::clamp(ex * inv, -1.0f, 1.0f);
                ny[i] = std::clamp(ey * inv, -1.0f, 1.0f);
            }
        }
}

void TubeField::clear() {
    // Resetting just this box is enough because capsule writes nowhere outside it. Code that
    // writes to the field must grow touched as well.
    for (int y = touched.y0; y < touched.y1; ++y)
        for (int x = touched.x0; x < touched.x1; ++x) {
            size_t i = size_t(y) * w + x;
            d[i] = 1e9f, nx[i] = ny[i] = 0;
        }
    touched = {0, 0, 0, 0};
}

void TubeField::stroke(const Stroke& s, float r0, float r1) {
    size_t n = s.pts.size() / 2;
    if (n == 1) return disc(s.pts[0], s.pts[1], r0);
    for (size_t i = 0; i + 1 < n; ++i) {
        float ta = float(i) / float(n - 1), tb = float(i + 1) / float(n - 1);
        capsule(s.pts[2 * i], s.pts[2 * i + 1], lerp(r0, r1, ta), s.pts[2 * i + 2],
                s.pts[2 * i + 3], lerp(r0, r1, tb));
    }
}

void TubeField::disc(float cx, float cy, float r) { capsule(cx, cy, r, cx, cy, r); }

float TubeField::nz(int x, int y) const {
    size_t i = size_t(y) * w + x;
    // Outside the tube the root is held at 0. An untouched pixel has a zero normal and returns 1,
    // so check cover before using it.
    return std::sqrt(std::max(0.0f, 1 - nx[i] * nx[i] - ny[i] * ny[i]));
}

}  // namespace mm
