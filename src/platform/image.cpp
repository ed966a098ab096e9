// Images: PNG decoding, frames cut from strips, handles, pixel access.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/draw_internal.h"
#include "platform/system.h"

namespace {

// Turns embedded PNG bytes, or a requested size, into an Image whose frames each own a Pixmap of
// ARGB pixels. Both readers go through loadPicture, then makeImage for the frame records, then
// applyMask once the real pixels are in place; NewImage uses makeImage alone and leaves the frames
// blank. A failed read or a bad argument yields a null image. The auto_centre switch is shared by
// all of them and counts only at the moment an image is made.
bool auto_centre = false;

struct PngSource {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t pos;
};

// libpng pulls its input through here. The check subtracts instead of adding to pos, so a huge n
// cannot wrap; pos never passes size. png_error does not return: it ends in quietError, which
// jumps back to the setjmp in runDecode.
void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->bytes + src->pos, n);
    src->pos += n;
}

void quietWarning(png_structp, png_const_charp) {}
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Everything the decoder touches after setjmp lives behind this pointer, so
// a longjmp out of libpng leaves nothing in an indeterminate local.
struct PngJob {
    PngSource src{};
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<unsigned char> rgba;
    std::vector<png_bytep> rows;
    png_uint_32 w = 0, h = 0;
    bool alpha = false;
};

bool runDecode(PngJob* job) {
    // Must come before the calls below, since an error in any of them lands here a second time and
    // becomes a plain false.
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_set_read_fn(job->png, &job->src, readFromMemory);
    png_set_user_limits(job->png, 16384, 16384);
    png_read_info(job->png, job->info);
    int bit_depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(job->png, job->info, &job->w, &job->h, &bit_depth, &colour, &interlace, nullptr,
                 nullptr);
    bool trns = png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
    // A tRNS chunk counts as alpha even in a palette or RGB picture, which later keeps applyMask
    // away from it.
    job->alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || trns;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
    if (colour == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
    if (trns) png_set_tRNS_to_alpha(job->png);
    if (bit_depth == 16) png_set_strip_16(job->png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(job->png);
    // Pictures without alpha get an opaque fourth byte, so every format leaves as four bytes per
    // pixel, R, G, B, A.
    if (!job->alpha) png_set_filler(job->png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    // The row pointers below assume exactly four bytes per pixel; any other layout would make
    // libpng write outside its row.
    if (png_get_rowbytes(job->png, job->info) != std::size_t(job->w) * 4) return false;
    job->rgba.resize(std::size_t(job->w) * job->h * 4);
    job->rows.resize(job->h);
    for (png_uint_32 y = 0; y < job->h; ++y)
        job->rows[y] = job->rgba.data() + std::size_t(y) * job->w * 4;
    png_read_image(job->png, job->rows.data());
    return true;
}

// The no-alpha cut-out: pure black disappears, everything else is opaque.
void applyMask(Image& im) {
    // Runs after the pixels are copied in. 0xff000000 becomes 0, while 0xff000001 is not pure
    // black and stays opaque.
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
    // Halves are kept: a frame 15 wide gets handle_x 7.5.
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
    // Every frame starts stale because no texture holds its pixels yet.
    im->stale.assign(frames, 1);
    im->masks.resize(frames);
    return im;
}

bool loadPicture(const std::string& name, Pixmap& pic, bool& alpha) {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (!FindEmbedded(name, &bytes, &size) || !bytes) return false;
    bool ok = false;
    // When a picture decoded ahead is handed over, its result is final: a failure there is
    // returned without decoding again.
    if (platform::TakeDecodedAhead(name, bytes, size, pic, alpha, ok)) return ok;
    return platform::DecodePNG(bytes, size, pic, alpha);
}

}  // namespace

namespace platform {

bool AutoCentreOn() { return auto_centre; }

bool DecodePNG(const unsigned char* bytes, std::size_t size, Pixmap& out, bool& has_alpha) {
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
    auto job = std::make_unique<PngJob>();
    job->src = PngSource{bytes, size, 0};
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!job->png) return false;
    job->info = png_create_info_struct(job->png);
    bool ok = job->info && runDecode(job.get());
    // Runs on success and failure alike, before the early return. The decoded bytes belong to job,
    // so they outlive the libpng structures.
    png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
    if (!ok || job->w == 0 || job->h == 0) return false;
    out.width = int(job->w);
    out.height = int(job->h);
    out.pixels.resize(std::size_t(job->w) * job->h);
    const unsigned char* s = job->rgba.data();
    for (uint32_t& c : out.pixels) {
        // Reorders bytes into 0xAARRGGBB: R 0x12, G 0x34, B 0x56, A 0xff gives 0xff123456.
        c = uint32_t(s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
        s += 4;
    }
    has_alpha = job->alpha;
    return true;
}

}  // namespace platform

Image::~Image() {
    if (texture) platform::ReleaseTexture(*this);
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
    // Leftover pixels at the right and bottom form no cell. A picture 100 x 70 cut into 32 x 32
    // has 3 across and 2 down, so first + count may reach 6. The sum is taken as long, and a sheet
    // too low for one row fails because count is at least 1.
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
        // Cells count left to right, then down: with 3 across, cell 4 of size 32 starts at x 32, y
        // 32.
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
    if (long(width) * height > 16384L * 16384L) return nullptr;
    // Marked as having alpha, so the black cut-out does not apply; the frames start fully
    // transparent.
    return makeImage(width, height, frames, normalFlags(flags), true);
}

Pixmap* Lock(const ImagePtr& image, int frame, bool read, bool write) {
    if (!image || frame < 0 || frame >= image->frames) return nullptr;
    // Everything derived from the frame's pixels is dropped when the lock is taken, not when the
    // writing ends. Pixels written after the texture, mask or visible parts are rebuilt need
    // another lock.
    if (write) {
        image->stale[frame] = 1;
        image->masks[frame].reset();
        // The visible list is filled on demand and can be shorter than the frame count.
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
