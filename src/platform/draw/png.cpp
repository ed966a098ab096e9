// PNG decoding with libpng, from bytes in memory.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "draw/draw_internal.h"

namespace {

// Turns a PNG held in memory into a Pixmap of 0xAARRGGBB pixels. DecodePNG checks the signature,
// sets up a PngJob and calls runDecode, where libpng pulls its bytes through readFromMemory and
// expands each colour type to four bytes per pixel. An error during decoding jumps back to the
// setjmp in runDecode, which returns false. DecodePNG then frees the libpng structs on success and
// failure alike, and fills its outputs only on success.
struct PngSource {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // pos never passes size, so this subtraction cannot wrap, whereas pos + n might. png_error
    // does not return, so the copy is skipped.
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
    // Must come before the libpng calls below, since quietError jumps here and this function has
    // to be still running then.
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_set_read_fn(job->png, &job->src, readFromMemory);
    png_set_user_limits(job->png, 16384, 16384);
    png_read_info(job->png, job->info);
    int bit_depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(job->png, job->info, &job->w, &job->h, &bit_depth, &colour, &interlace, nullptr,
                 nullptr);
    bool trns = png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
    // Transparency given by a tRNS chunk counts as alpha too, even when the colour type has none.
    job->alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || trns;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
    if (colour == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
    if (trns) png_set_tRNS_to_alpha(job->png);
    if (bit_depth == 16) png_set_strip_16(job->png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(job->png);
    // Without alpha, an opaque fourth byte is added so that rows have the same layout in both
    // cases.
    if (!job->alpha) png_set_filler(job->png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(job->png);
    // Applies the transforms requested above to the info struct; only after this does the row size
    // below describe the converted output.
    png_read_update_info(job->png, job->info);
    if (png_get_rowbytes(job->png, job->info) != std::size_t(job->w) * 4) return false;
    job->rgba.resize(std::size_t(job->w) * job->h * 4);
    job->rows.resize(job->h);
    for (png_uint_32 y = 0; y < job->h; ++y)
        job->rows[y] = job->rgba.data() + std::size_t(y) * job->w * 4;
    png_read_image(job->png, job->rows.data());
    return true;
}

}  // namespace

namespace platform {

bool DecodePNG(const unsigned char* bytes, std::size_t size, Pixmap& out, bool& has_alpha) {
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
    auto job = std::make_unique<PngJob>();
    job->src = PngSource{bytes, size, 0};
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!job->png) return false;
    job->info = png_create_info_struct(job->png);
    bool ok = job->info && runDecode(job.get());
    png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
    if (!ok || job->w == 0 || job->h == 0) return false;
    out.width = int(job->w);
    out.height = int(job->h);
    out.pixels.resize(std::size_t(job->w) * job->h);
    const unsigned char* s = job->rgba.data();
    for (uint32_t& c : out.pixels) {
        // The bytes come as R, G, B, A: 10 20 30 ff in hex becomes 0xff102030.
        c = uint32_t(s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
        s += 4;
    }
    has_alpha = job->alpha;
    return true;
}

}  // namespace platform
