#include "window/window_geometry.h"

#include <algorithm>
#include <cstdint>

#include "platform/config.h"

namespace platform {

namespace {
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }
// A scaled client area is cut to even sizes: the game centres its canvas at
// half the client width less half its own, which on an odd size drops half a client
// pixel, a whole real pixel or more once scaled. Even, the leftover real
// pixels are split by the offset and the canvas lands exactly centred.
int evenDown(int n) { return n - (n & 1); }
// The game's canvas and its window's client area at scale 1, as it
// configured the platform (never 0, so nothing divides by 0 before).
int canvasW() { return std::max(1, PlatformConfiguration().canvas_w); }
int canvasH() { return std::max(1, PlatformConfiguration().canvas_h); }
int clientW() { return std::max(1, PlatformConfiguration().client_w); }
int clientH() { return std::max(1, PlatformConfiguration().client_h); }
}  // namespace

ClientView WindowedView(int real_w, int real_h) {
    ClientView v;
    v.client_w = real_w;
    v.client_h = real_h;
    return v;
}

int WholeScale(int real_w, int real_h) {
    return std::max(1, std::min(real_w / canvasW(), real_h / canvasH()));
}

ClientView ScaledView(int real_w, int real_h) {
    // Smaller than the canvas: the whole canvas scaled down, as fullscreen
    // fits it, never a cut-out of it.
    if (real_w > 0 && real_h > 0 && (real_w < canvasW() || real_h < canvasH()))
        return FullscreenView(real_w, real_h);
    int k = WholeScale(real_w, real_h);
    if (k == 1 || real_w <= 0 || real_h <= 0) return WindowedView(real_w, real_h);
    ClientView v;
    v.num = k;
    v.client_w = evenDown(real_w / k);
    v.client_h = evenDown(real_h / k);
    v.off_x = (real_w - v.client_w * k) / 2;
    v.off_y = (real_h - v.client_h * k) / 2;
    return v;
}

ClientView FittedView(int real_w, int real_h) {
    const ClientView whole = ScaledView(real_w, real_h);
    if (whole.den != 1) return whole;  // smaller than the canvas: already fitted
    const int k = whole.num;
    // Up to the size it opens with at k (the canvas and its margin), a window
    // keeps the exact whole-factor picture.
    if (real_w <= clientW() * k || real_h <= clientH() * k) return whole;
    return FullscreenView(real_w, real_h);
}

ClientView WindowView(int real_w, int real_h, bool fullscreen, bool whole_scale) {
    if (fullscreen) return FullscreenView(real_w, real_h);
    return whole_scale ? ScaledView(real_w, real_h) : FittedView(real_w, real_h);
}

int StartScale(int usable_w, int usable_h) {
    // Room for a title bar, a panel and a margin: 1360 x 1040 leaves too
    // little of a 1920 x 1080 screen, 2040 x 1560 fits 3840 x 2160 easily.
    const int room_w = 64, room_h = 96;
    int k = std::min((usable_w - room_w) / clientW(), (usable_h - room_h) / clientH());
    return std::clamp(k, 1, kMaxScale);
}

ClientView FullscreenView(int real_w, int real_h) {
    if (real_w <= 0 || real_h <= 0) return WindowedView(real_w, real_h);
    ClientView v;
    if (int64_t(real_w) * canvasH() <= int64_t(real_h) * canvasW()) {
        v.num = real_w;  // the width limits the scale
        v.den = canvasW();
    } else {
        v.num = real_h;
        v.den = canvasH();
    }
    v.client_w = evenDown(int(floorDiv(int64_t(real_w) * v.den, v.num)));
    v.client_h = evenDown(int(floorDiv(int64_t(real_h) * v.den, v.num)));
    // The part of a client pixel left over, split on both sides.
    v.off_x = int((int64_t(real_w) * v.den - int64_t(v.client_w) * v.num) / 2);
    v.off_y = int((int64_t(real_h) * v.den - int64_t(v.client_h) * v.num) / 2);
    return v;
}

namespace {
int toReal(const ClientView& v, int client, int off) {
    return int(ceilDiv(int64_t(client) * v.num + off, v.den));
}
int toClient(const ClientView& v, int real, int off) {
    return int(floorDiv(int64_t(real) * v.den - off, v.num));
}
}  // namespace

int RealX(const ClientView& v, int client_x) { return toReal(v, client_x, v.off_x); }
int RealY(const ClientView& v, int client_y) { return toReal(v, client_y, v.off_y); }
int ClientX(const ClientView& v, int real_x) { return toClient(v, real_x, v.off_x); }
int ClientY(const ClientView& v, int real_y) { return toClient(v, real_y, v.off_y); }

void PlaceCanvas(const ClientView& v, int logical_w, int logical_h, int x, int y, int w, int h,
                 PresentRect* rect) {
    // HiDPI: the drawable may hold more pixels than the logical window size.
    auto toDrawable = [](int real, int logical, int drawable) {
        return logical > 0 ? int(floorDiv(int64_t(real) * drawable, logical)) : real;
    };
    int x0 = toDrawable(RealX(v, x), logical_w, rect->drawable_w);
    int y0 = toDrawable(RealY(v, y), logical_h, rect->drawable_h);
    int x1 = toDrawable(RealX(v, x + w), logical_w, rect->drawable_w);
    int y1 = toDrawable(RealY(v, y + h), logical_h, rect->drawable_h);
    rect->x = x0;
    rect->y = y0;
    rect->w = x1 - x0;
    rect->h = y1 - y0;
}

}  // namespace platform
