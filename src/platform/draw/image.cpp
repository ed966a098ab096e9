// Images: frames cut from strips, handles, pixel access.
#include <cstring>

#include "draw/draw_internal.h"
#include "platform/media_registry.h"

namespace {

// Builds images of one or more equally sized frames, from an embedded PNG or blank, and hands out
// their pixels. Both readers decode through loadPicture, let makeImage allocate the frames, put
// the pixels in and run applyMask last, because it rewrites those pixels in place. A failed load
// or a rejected size gives a null ImagePtr. The auto-centre switch is read only while an image is
// being made, so changing it leaves existing handles alone.
bool auto_centre = false;

// The no-alpha cut-out: pure black disappears, everything else is opaque.
void applyMask(Image& im) {
    // A picture with its own alpha stays untouched. Otherwise 0xff000000 becomes 0, while
    // 0x00102030 becomes 0xff102030.
    if (!(im.flags & MASKEDIMAGE) || im.has_alpha) return;
    for (Pixmap& p : im.pixmaps)
        for (uint32_t& c : p.pixels) c = (c & 0xffffffu) == 0 ? 0u : (c | 0xff000000u);
}

int normalFlags(int flags) { return flags == -1 ? MASKEDIMAGE | FILTEREDIMAGE : flags; }

std::shared_ptr<Image> makeImage(int w, int h, int frames, int flags, bool alpha) {
    auto im = std::make_shared<Image>();
    im->width = w;
    im->height = h;
    im->frames = frames;
    im->flags = flags;
    im->has_alpha = alpha;
    if (auto_centre) {
        im->handle_x = float(w) / 2.0f;
        im->handle_y = float(h) / 2.0f;
    }
    im->pixmaps.resize(frames);
    for (Pixmap& p : im->pixmaps) {
        p.width = w;
        p.height = h;
        p.pixels.assign(std::size_t(w) * h, 0u);
    }
    im->stale.assign(frames, 1);
    im->masks.resize(frames);
    return im;
}

bool loadPicture(const std::string& name, Pixmap& pic, bool& alpha) {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (!FindEmbedded(name, &bytes, &size) || !bytes) return false;
    bool ok = false;
    // When this returns true, ok holds the result of the earlier decode, so a failure there is
    // final and is not tried again below.
    if (platform::TakeDecodedAhead(name, bytes, size, pic, alpha, ok)) return ok;
    return platform::DecodePNG(bytes, size, pic, alpha);
}

}  // namespace

namespace platform {

void (*release_texture)(Image& image) = nullptr;

bool AutoCentreOn() { return auto_centre; }

}  // namespace platform

Image::~Image() {
    if (texture && platform::release_texture) platform::release_texture(*this);
}

void SetAutoCentre(bool on) { auto_centre = on; }

ImagePtr ReadImage(const std::string& name, int flags) {
    Pixmap pic;
    bool alpha = false;
    if (!loadPicture(name, pic, alpha)) return nullptr;
    auto im = makeImage(pic.width, pic.height, 1, normalFlags(flags), alpha);
    im->name = name;
    im->sheet_w = im->cell_w = pic.width;
    im->sheet_h = im->cell_h = pic.height;
    im->pixmaps[0] = std::move(pic);
    applyMask(*im);
    return im;
}

ImagePtr ReadFramedImage(const std::string& name, int cell_w, int cell_h, int first, int count,
                         int flags) {
    if (cell_w <= 0 || cell_h <= 0 || first < 0 || count <= 0) return nullptr;
    Pixmap pic;
    bool alpha = false;
    if (!loadPicture(name, pic, alpha)) return nullptr;
    int across = pic.width / cell_w, down = pic.height / cell_h;
    // Partial cells at the edges don't count: a 100x64 sheet of 32x32 cells has 3 across and 2
    // down, so first 4 with count 3 is refused, as 7 > 6.
    if (across == 0 || long(first) + count > long(across) * down) return nullptr;
    auto im = makeImage(cell_w, cell_h, count, normalFlags(flags), alpha);
    im->name = name;
    im->sheet_w = pic.width;
    im->sheet_h = pic.height;
    im->cell_w = cell_w;
    im->cell_h = cell_h;
    im->first = first;
    for (int f = 0; f < count; ++f) {
        int cell = first + f;
        // Cells run row by row: with 3 across and 32x32 cells, cell 4 starts at x0 = 32, y0 = 32.
        int x0 = (cell % across) * cell_w, y0 = (cell / across) * cell_h;
        Pixmap& p = im->pixmaps[f];
        for (int y = 0; y < cell_h; ++y)
            std::memcpy(&p.pixels[std::size_t(y) * cell_w],
                        &pic.pixels[std::size_t(y0 + y) * pic.width + x0],
                        sizeof(uint32_t) * cell_w);
    }
    applyMask(*im);
    return im;
}

ImagePtr NewImage(int width, int height, int frames, int flags) {
    if (width <= 0 || height <= 0 || frames <= 0) return nullptr;
    // The limit is on the area, not on each side: 32768 by 8192 just passes.
    if (long(width) * height > 16384L * 16384L) return nullptr;
    return makeImage(width, height, frames, normalFlags(flags), true);
}

Pixmap* Lock(const ImagePtr& image, int frame, bool read, bool write) {
    if (!image || frame < 0 || frame >= image->frames) return nullptr;
    if (write) {
        image->stale[frame] = 1;
        image->opaque = -1;
        image->masks[frame].reset();
        if (frame < int(image->visible.size())) image->visible[frame].clear();
    }
    return &image->pixmaps[frame];
}

int ImageWidth(const ImagePtr& image) { return image ? image->width : 0; }
int ImageHeight(const ImagePtr& image) { return image ? image->height : 0; }
int ImageFrames(const ImagePtr& image) { return image ? image->frames : 0; }
bool ImageHasAlpha(const ImagePtr& image) { return image && image->has_alpha; }
float ImageHandleX(const ImagePtr& image) { return image ? image->handle_x : 0.0f; }
float ImageHandleY(const ImagePtr& image) { return image ? image->handle_y : 0.0f; }
