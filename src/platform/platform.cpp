// The platform as the game starts it: the window services with the linked
// display's backend unless another was installed, and the drawing layer on
// their canvas.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "draw/draw_internal.h"
#include "platform/system.h"
#include "window/display_link.h"
#include "window/system_backend.h"

using platform::Sys;

void StartPlatform() {
    auto& s = Sys();
    // Installed, not swapped in: the command line's choices made before stay.
    if (!s.backend) s.backend = platform::MakeDisplayBackend();
    if (!s.backend) {
        std::fprintf(stderr, "%s: no display: this program was built without one\n", ProgramName());
        std::exit(1);
    }
    // Once per process: the pictures decode while the display and the
    // OpenGL driver come up, most of start-up.
    static bool decoding = false;
    if (!decoding) platform::DecodeAhead();
    decoding = true;
    s.backend->Start();
}

void SetWindowIcon(Gadget* window, const unsigned char* png, std::size_t size) {
    Pixmap icon;
    bool has_alpha = false;
    if (!window || !platform::DecodePNG(png, size, icon, has_alpha)) return;
    Sys().backend->SetIcon(window, icon);
}

Gadget* AddCanvas(int x, int y, int w, int h, Gadget* parent, int style) {
    Gadget* canvas = platform::AddCanvasGadget(x, y, w, h, parent, style);
    canvas->graphics = platform::NewCanvasTarget(std::max(1, w), std::max(1, h));
    canvas->picture_w = std::max(1, w);
    canvas->picture_h = std::max(1, h);
    return canvas;
}
