#pragma once
// Tiny pictures for drawing-layer tests: PNGs made in memory in any colour
// type and registered as embedded media, and a font to render with.
#include <png.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/media_registry.h"
#include "platform/system.h"

namespace drawtest {

inline uint32_t argb(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
inline int A(uint32_t c) { return int(c >> 24); }
inline int R(uint32_t c) { return int(c >> 16 & 255); }
inline int G(uint32_t c) { return int(c >> 8 & 255); }
inline int B(uint32_t c) { return int(c & 255); }

enum class Png { Palette, PaletteTrns, Rgb, Rgba, Gray };

// Encodes w*h ARGB pixels as a PNG of the given colour type (alpha is
// dropped by the types without it).
inline std::vector<unsigned char> encodePng(int w, int h, const std::vector<uint32_t>& px,
                                            Png type) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    int ctype = type == Png::Rgb    ? PNG_COLOR_TYPE_RGB
                : type == Png::Rgba ? PNG_COLOR_TYPE_RGBA
                : type == Png::Gray ? PNG_COLOR_TYPE_GRAY
                                    : PNG_COLOR_TYPE_PALETTE;
    png_set_IHDR(png, info, w, h, 8, ctype, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<uint32_t> palette;
    std::vector<unsigned char> rows;
    for (uint32_t c : px) {
        uint32_t key = (type == Png::PaletteTrns) ? c : (c | 0xff000000u);
        std::size_t i = 0;
        if (type == Png::Palette || type == Png::PaletteTrns) {
            while (i < palette.size() && palette[i] != key) ++i;
            if (i == palette.size()) palette.push_back(key);
        }
        switch (type) {
        case Png::Palette:
        case Png::PaletteTrns:
            rows.push_back((unsigned char)i);
            break;
        case Png::Gray:
            rows.push_back((unsigned char)R(c));
            break;
        case Png::Rgb:
            rows.insert(rows.end(),
                        {(unsigned char)R(c), (unsigned char)G(c), (unsigned char)B(c)});
            break;
        case Png::Rgba:
            rows.insert(rows.end(), {(unsigned char)R(c), (unsigned char)G(c), (unsigned char)B(c),
                                     (unsigned char)A(c)});
            break;
        }
    }
    std::vector<png_color> pal;
    std::vector<png_byte> trns;
    for (uint32_t c : palette) {
        pal.push_back({(png_byte)R(c), (png_byte)G(c), (png_byte)B(c)});
        trns.push_back((png_byte)A(c));
    }
    if (!pal.empty()) png_set_PLTE(png, info, pal.data(), int(pal.size()));
    if (type == Png::PaletteTrns) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    png_write_info(png, info);
    std::size_t stride = rows.size() / h;
    for (int y = 0; y < h; ++y) png_write_row(png, &rows[y * stride]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Lines and the canvas pixels they light, for every canvas resolution.
struct LineCase {
    const char* what;
    float x1, y1, x2, y2, width;
    int lit_x0, lit_y0, lit_x1, lit_y1;  // the lit rectangle in canvas units, inclusive
};
inline constexpr LineCase kLineCases[] = {
    {"across", 2, 3, 9, 3, 1, 2, 3, 9, 3},
    {"backwards", 9, 30, 2, 30, 1, 2, 30, 9, 30},
    {"down", 30, 5, 30, 12, 1, 30, 5, 30, 12},
    {"three wide", 2, 20, 9, 20, 3, 2, 19, 9, 21},
    {"a single point", 40, 40, 40, 40, 1, 40, 40, 40, 40},
};

// Registers bytes under a name. Registered bytes must outlive the program
// (the platform may still be decoding them ahead while statics go away), so
// they are never freed.
inline void registerBytes(const std::string& name, std::vector<unsigned char> bytes) {
    static auto* keep = new std::deque<std::vector<unsigned char>>;
    keep->push_back(std::move(bytes));
    RegisterEmbedded(name, keep->back().data(), keep->back().size());
}

inline std::string registerPng(const std::string& name, int w, int h,
                               const std::vector<uint32_t>& px, Png type) {
    registerBytes(name, encodePng(w, h, px, type));
    return name;
}

// A w*h image with alpha, every pixel c, handle at the top-left corner.
inline ImagePtr solidImage(int w, int h, uint32_t c) {
    ImagePtr im = NewImage(w, h, 1, 0);
    Pixmap* p = Lock(im, 0, true, true);
    p->ClearPixels(c);
    return im;
}

// The game's font when the media are there, otherwise a system face.
inline FontPtr testFont(int size = 14) {
    static const std::string name = [] {
        for (const char* path : {KELVORIN_SOURCE_DIR "/media/font.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
            std::ifstream in(path, std::ios::binary);
            if (!in) continue;
            registerBytes("test\\draw\\font.ttf",
                          std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
            return std::string("test\\draw\\font.ttf");
        }
        return std::string();
    }();
    return name.empty() ? nullptr : ReadFont(name, size, 4);
}

}  // namespace drawtest
