#pragma once
// Mapping between the client coordinates the game sees and the real window.
// Windowed the two are the same. In fullscreen the game's canvas (its size
// as configured, w x h) is scaled by s = min(W / w, H / h) and the game is
// shown a client area of the real size divided by s, so its own centring and
// pointer arithmetic keep working in canvas pixels.
#include "window/window_link.h"

namespace platform {

struct ClientView {
    int num = 1, den = 1;            // real = (client * num + off) / den
    int off_x = 0, off_y = 0;        // centres the client area on the real one
    int client_w = 0, client_h = 0;  // the client area the game sees
};

ClientView WindowedView(int real_w, int real_h);
// Windowed at the largest whole scale k (at least 1) at which the canvas
// fits: the game sees the real size divided by k, centred. A window smaller
// than the canvas shows all of it scaled down, as FullscreenView does.
ClientView ScaledView(int real_w, int real_h);
int WholeScale(int real_w, int real_h);
// Windowed by default: as large as fits, 4:3 kept, centred to the pixel, as
// FullscreenView, except while the window is no larger than the whole-scale
// picture with the margin it opens with (680k x 520k) across or down: there
// it shows that picture exactly, as ScaledView.
ClientView FittedView(int real_w, int real_h);
// The view of a window of that size: fullscreen, or windowed fitted or at
// whole scales only.
ClientView WindowView(int real_w, int real_h, bool fullscreen, bool whole_scale);
// The window scale to open with on a display whose usable area is
// usable_w x usable_h: the largest k at which k times the game's window,
// with its frame and some room, fits (at least 1, at most 8).
int StartScale(int usable_w, int usable_h);
ClientView FullscreenView(int real_w, int real_h);

// Client to real pixels, rounded up, so that the way back gives the same
// client pixel (a pointer warped there reads back where it was put).
int RealX(const ClientView& v, int client_x);
int RealY(const ClientView& v, int client_y);
int ClientX(const ClientView& v, int real_x);  // rounded down
int ClientY(const ClientView& v, int real_y);

// Where a canvas at client rect (x, y, w, h) lands in drawable pixels of a
// window whose logical size is logical_w x logical_h.
constexpr int kMaxScale = 8;

void PlaceCanvas(const ClientView& v, int logical_w, int logical_h, int x, int y, int w, int h,
                 PresentRect* rect);

}  // namespace platform
