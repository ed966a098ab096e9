// Pixel collision layers. A layer is a short list of shapes (an image frame
// placed by its inverse transform), never a rasterised picture: a test walks
// only the pixels where two bounding boxes overlap, whatever the scale.
#include <algorithm>
#include <cmath>

#include "draw/draw_internal.h"

struct CollisionMask {
    int w = 0, h = 0;
    bool all_solid = false;      // no alpha channel: every texel counts
    std::vector<uint8_t> solid;  // w*h, 1 where alpha >= 128
};

namespace {

struct Shape {
    std::shared_ptr<const CollisionMask> keep;  // survives rewrites and release of the image
    const CollisionMask* mask = nullptr;
    double x = 0, y = 0;    // where the handle lands
    double hx = 0, hy = 0;  // the handle
    // Canvas offset from (x, y) to texel offset from the handle.
    double ux = 0, uy = 0, vx = 0, vy = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixel bounding box, half-open
    uint32_t layers = 0;
    int id = 0;

    bool solidAt(double cx, double cy) const {
        double dx = cx - x, dy = cy - y;
        double u = ux * dx + uy * dy + hx;
        double v = vx * dx + vy * dy + hy;
        if (!(u >= 0.0 && u < mask->w && v >= 0.0 && v < mask->h)) return false;
        return mask->all_solid || mask->solid[std::size_t(int(v)) * mask->w + int(u)];
    }
};

std::vector<Shape> stored;

const std::shared_ptr<const CollisionMask>& maskOf(Image& im, int frame) {
    auto& m = im.masks[frame];
    if (!m) {
        auto mask = std::make_shared<CollisionMask>();
        mask->w = im.width;
        mask->h = im.height;
        mask->all_solid = !im.has_alpha;
        if (!mask->all_solid) {
            const Pixmap& p = im.pixmaps[frame];
            mask->solid.resize(p.pixels.size());
            for (std::size_t i = 0; i < p.pixels.size(); ++i)
                mask->solid[i] = (p.pixels[i] >> 24) >= 128;
        }
        m = std::move(mask);
    }
    return m;
}

int clampPixel(double v) {
    constexpr double lim = 1 << 24;
    return int(std::clamp(v, -lim, lim));
}

// False when the quad covers nothing (zero or broken scale).
bool place(Image& im, int frame, float x, float y, Shape& s) {
    const Graphics* g = CurrentGraphics();
    const DrawState& st = g->state;
    double sx = st.sx, sy = st.sy, c = g->cos_a, n = g->sin_a;
    if (sx == 0.0 || sy == 0.0 || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(x) ||
        !std::isfinite(y))
        return false;
    s.keep = maskOf(im, frame);
    s.mask = s.keep.get();
    s.x = x;
    s.y = y;
    s.hx = im.handle_x;
    s.hy = im.handle_y;
    s.ux = c / sx;
    s.uy = n / sx;
    s.vx = -n / sy;
    s.vy = c / sy;
    double min_x = HUGE_VAL, max_x = -HUGE_VAL, min_y = HUGE_VAL, max_y = -HUGE_VAL;
    for (int corner = 0; corner < 4; ++corner) {
        double lx = ((corner & 1) ? im.width : 0) - s.hx;
        double ly = ((corner & 2) ? im.height : 0) - s.hy;
        double X = x + lx * sx * c - ly * sy * n;
        double Y = y + lx * sx * n + ly * sy * c;
        min_x = std::min(min_x, X);
        max_x = std::max(max_x, X);
        min_y = std::min(min_y, Y);
        max_y = std::max(max_y, Y);
    }
    // Pixels whose centre may fall inside, one spare on each side; the
    // texel test decides exactly.
    s.x0 = clampPixel(std::floor(min_x - 0.5));
    s.x1 = clampPixel(std::floor(max_x - 0.5) + 2.0);
    s.y0 = clampPixel(std::floor(min_y - 0.5));
    s.y1 = clampPixel(std::floor(max_y - 0.5) + 2.0);
    return true;
}

bool overlaps(const Shape& a, const Shape& b) {
    int x0 = std::max(a.x0, b.x0), x1 = std::min(a.x1, b.x1);
    int y0 = std::max(a.y0, b.y0), y1 = std::min(a.y1, b.y1);
    if (x0 >= x1 || y0 >= y1) return false;
    for (int py = y0; py < y1; ++py) {
        double cy = py + 0.5;
        for (int px = x0; px < x1; ++px) {
            double cx = px + 0.5;
            if (a.solidAt(cx, cy) && b.solidAt(cx, cy)) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<int> PixelCollide(const ImagePtr& image, float x, float y, int frame,
                              uint32_t test_mask, uint32_t write_mask, int id) {
    std::vector<int> hits;
    if (!image || frame < 0 || frame >= image->frames || (test_mask == 0 && write_mask == 0))
        return hits;
    Shape s;
    if (!place(*image, frame, x, y, s)) return hits;
    if (test_mask)
        for (const Shape& t : stored)
            if ((t.layers & test_mask) && overlaps(s, t)) hits.push_back(t.id);
    if (write_mask) {
        s.layers = write_mask;
        s.id = id;
        stored.push_back(std::move(s));
    }
    return hits;
}

void ClearCollisionLayers(uint32_t mask) {
    if (mask == 0) {
        stored.clear();
        return;
    }
    for (Shape& s : stored) s.layers &= ~mask;
    stored.erase(
        std::remove_if(stored.begin(), stored.end(), [](const Shape& s) { return s.layers == 0; }),
        stored.end());
}
