#pragma once
// A picture file as the tests see it: its size, the PNG colour type and
// transparency chunk it is stored with, and its pixels as RGBA.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct PngFile {
    int w = 0, h = 0;
    int colour_type = -1;  // PNG_COLOR_TYPE_*
    bool trns = false;     // a tRNS chunk: palette or colour-key transparency
    std::vector<uint8_t> rgba;

    const uint8_t* px(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

namespace pngfile_detail {
struct Bytes {
    const std::vector<uint8_t>* b;
    size_t at;
};
inline void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<Bytes*>(png_get_io_ptr(png));
    if (in->at + n > in->b->size()) png_error(png, "truncated");
    std::copy_n(in->b->data() + in->at, n, out);
    in->at += n;
}
inline void quiet(png_structp, png_const_charp) {}
}  // namespace pngfile_detail

// Reads the file at path into p; false, with the reason in *why, when it cannot.
inline bool readPngFile(const std::filesystem::path& path, PngFile& p, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    if (b.empty()) return *why = "missing or empty", false;

    // The stored colour type and chunks, which the RGBA pixels no longer tell.
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngfile_detail::quiet);
    png_infop info = png_create_info_struct(png);
    pngfile_detail::Bytes source{&b, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return *why = "not a readable PNG", false;
    }
    png_set_read_fn(png, &source, pngfile_detail::readBytes);
    png_read_info(png, info);
    p.colour_type = png_get_color_type(png, info);
    p.trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_destroy_read_struct(&png, &info, nullptr);

    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, b.data(), b.size()))
        return *why = img.message, false;
    img.format = PNG_FORMAT_RGBA;
    p.w = int(img.width), p.h = int(img.height);
    p.rgba.resize(size_t(p.w) * p.h * 4);
    if (!png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr))
        return *why = img.message, false;
    return true;
}
