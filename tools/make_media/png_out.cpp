#include "png_out.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace mm {
namespace {

using Rgb8 = std::array<int, 3>;

struct Entry {
    Rgb8 c;
    long n;
};

// Median cut over a colour histogram: deterministic, weighted by pixel count.
std::vector<Rgb8> medianCut(std::vector<Entry> colours, size_t max_colours) {
    struct Range {
        size_t lo, hi;  // into colours
    };
    auto widest = [&](const Range& r, int& channel) {
        int best = -1;
        for (int k = 0; k < 3; ++k) {
            int mn = 255, mx = 0;
            for (size_t i = r.lo; i < r.hi; ++i)
                mn = std::min(mn, colours[i].c[k]), mx = std::max(mx, colours[i].c[k]);
            // Green counts a little more, blue a little less, as the eye sees them.
            int w = (mx - mn) * (k == 1 ? 6 : k == 0 ? 5 : 4);
            if (w > best) best = w, channel = k;
        }
        return best;
    };
    std::vector<Range> boxes{{0, colours.size()}};
    while (boxes.size() < max_colours) {
        size_t pick = boxes.size();
        double pick_score = 0;
        int pick_channel = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].hi - boxes[b].lo < 2) continue;
            int ch = 0;
            int w = widest(boxes[b], ch);
            long count = 0;
            for (size_t i = boxes[b].lo; i < boxes[b].hi; ++i) count += colours[i].n;
            double score = double(w) * std::sqrt(double(count));
            if (score > pick_score) pick_score = score, pick = b, pick_channel = ch;
        }
        if (pick == boxes.size()) break;
        Range r = boxes[pick];
        std::sort(colours.begin() + long(r.lo), colours.begin() + long(r.hi),
                  [&](const Entry& a, const Entry& b) {
                      if (a.c[pick_channel] != b.c[pick_channel])
                          return a.c[pick_channel] < b.c[pick_channel];
                      return a.c < b.c;
                  });
        long total = 0, acc = 0;
        for (size_t i = r.lo; i < r.hi; ++i) total += colours[i].n;
        size_t cut = r.lo + 1;
        for (size_t i = r.lo; i < r.hi - 1; ++i) {
            acc += colours[i].n;
            cut = i + 1;
            if (acc * 2 >= total) break;
        }
        boxes[pick] = {r.lo, cut};
        boxes.push_back({cut, r.hi});
    }
    std::vector<Rgb8> pal;
    for (const Range& r : boxes) {
        double s[3] = {0, 0, 0};
        long n = 0;
        for (size_t i = r.lo; i < r.hi; ++i) {
            for (int k = 0; k < 3; ++k) s[k] += double(colours[i].c[k]) * colours[i].n;
            n += colours[i].n;
        }
        pal.push_back(
            {int(std::lround(s[0] / n)), int(std::lround(s[1] / n)), int(std::lround(s[2] / n))});
    }
    return pal;
}

// Turns 8-bit RGB pixels into a palette and indices. Pure black keeps its own
// entry, and no other colour is ever mapped to it.
void quantise(const std::vector<Rgb8>& px, std::vector<Rgb8>& pal,
              std::vector<unsigned char>& idx) {
    std::map<Rgb8, long> hist;
    for (const Rgb8& c : px) ++hist[c];
    const Rgb8 black{0, 0, 0};
    bool has_black = hist.count(black) != 0;
    hist.erase(black);
    std::vector<Entry> colours;
    for (auto& [c, n] : hist) colours.push_back({c, n});
    size_t room = has_black ? 255 : 256;
    pal.clear();
    if (has_black) pal.push_back(black);
    std::vector<Rgb8> picked;
    if (colours.size() <= room) {
        for (auto& e : colours) picked.push_back(e.c);
    } else {
        picked = medianCut(colours, room);
    }
    for (Rgb8& c : picked)
        if (c == black) c = {1, 1, 1};
    pal.insert(pal.end(), picked.begin(), picked.end());
    std::map<Rgb8, unsigned char> lookup;
    size_t first = has_black ? 1 : 0;
    for (auto& [c, n] : hist) {
        long best = -1;
        size_t bi = first;
        for (size_t i = first; i < pal.size(); ++i) {
            long dr = c[0] - pal[i][0], dg = c[1] - pal[i][1], db = c[2] - pal[i][2];
            long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (best < 0 || d < best) best = d, bi = i;
        }
        lookup[c] = (unsigned char)bi;
    }
    idx.resize(px.size());
    for (size_t i = 0; i < px.size(); ++i) idx[i] = px[i] == black ? 0 : lookup[px[i]];
}

// Straight-alpha RGBA bytes. Fully clear pixels take the colour of their
// visible neighbours, so smooth (filtered) scaling does not pull a dark or
// stray colour into the edges.
std::vector<unsigned char> straightRgba(const Canvas& c) {
    std::vector<unsigned char> out(size_t(c.w) * c.h * 4);
    std::vector<char> known(size_t(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            size_t i = size_t(y) * c.w + x;
            int a = to8(c.at(x, y)[3]);
            Col s = c.get(x, y);
            out[i * 4 + 3] = (unsigned char)a;
            if (a == 0) continue;
            out[i * 4] = (unsigned char)to8(s.r), out[i * 4 + 1] = (unsigned char)to8(s.g),
                    out[i * 4 + 2] = (unsigned char)to8(s.b);
            known[i] = 1;
        }
    // Each pass spreads colour one pixel outward, so clear pixels up to two steps from a visible
    // one are filled and the rest stay zero. Alpha is not touched.
    for (int pass = 0; pass < 2; ++pass) {
        // Pixels filled in this pass are marked in next only, otherwise the scan order would smear
        // colours right and down.
        std::vector<char> next = known;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                size_t i = size_t(y) * c.w + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= c.w || ny >= c.h) continue;
                        size_t j = size_t(ny) * c.w + nx;
                        if (!known[j]) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += out[j * 4 + k];
                        ++n;
                    }
                if (n == 0) continue;
                // Adding n / 2 rounds to nearest: 10 and 11 give (21 + 1) / 2 = 11.
                for (int k = 0; k < 3; ++k) out[i * 4 + k] = (unsigned char)((sum[k] + n / 2) / n);
                next[i] = 1;
            }
        known = next;
    }
    return out;
}

// libpng with fixed settings and no time chunk: the same bytes on every run.
bool encode(const std::string& path, int w, int h, int color_type, int channels,
            const std::vector<unsigned char>& rows, const std::vector<png_color>& plte,
            const std::vector<png_byte>& trns) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 8);
    png_set_compression_strategy(png, 0);
    png_set_compression_window_bits(png, 15);
    png_set_filter(png, 0,
                   color_type == PNG_COLOR_TYPE_PALETTE ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!plte.empty()) png_set_PLTE(png, info, plte.data(), int(plte.size()));
    if (!trns.empty())
        png_set_tRNS(png, info, const_cast<png_byte*>(trns.data()), int(trns.size()), nullptr);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rows[size_t(y) * w * size_t(channels)]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(fp) == 0;
}

}  // namespace

bool writePng(const std::string& path, const Canvas& c, Format f, Col matte) {
    int color_type = PNG_COLOR_TYPE_PALETTE;
    int channels = 1;
    std::vector<unsigned char> rows;
    std::vector<png_color> plte;
    std::vector<png_byte> trns;
    size_t n = size_t(c.w) * c.h;

    if (f == Format::Rgba) {
        channels = 4;
        color_type = PNG_COLOR_TYPE_RGBA;
        rows = straightRgba(c);
    } else if (f == Format::Rgb) {
        channels = 3;
        color_type = PNG_COLOR_TYPE_RGB;
        rows.resize(n * 3);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                unsigned char* o = &rows[(size_t(y) * c.w + x) * 3];
                const float* q = c.at(x, y);
                o[0] = (unsigned char)to8(q[0]), o[1] = (unsigned char)to8(q[1]),
                o[2] = (unsigned char)to8(q[2]);
            }
    } else if (f == Format::PaletteTrns) {
        plte = {{0, 0, 0}, {255, 255, 255}};
        trns = {0, 255};
        rows.resize(n);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                rows[size_t(y) * c.w + x] = to8(c.at(x, y)[3]) >= 128 ? 1 : 0;
    } else {
        std::vector<Rgb8> px(n);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const float* q = c.at(x, y);
                Rgb8& o = px[size_t(y) * c.w + x];
                if (f == Format::PaletteAdditive) {
                    o = {to8(q[0]), to8(q[1]), to8(q[2])};
                } else if (q[3] < 0.5f) {
                    o = {0, 0, 0};
                } else {
                    float k = (1 - q[3]) * matte.a;
                    o = {to8(q[0] + matte.r * k), to8(q[1] + matte.g * k), to8(q[2] + matte.b * k)};
                    if (o == Rgb8{0, 0, 0}) o = {1, 1, 1};  // dark but shown
                }
            }
        std::vector<Rgb8> pal;
        quantise(px, pal, rows);
        for (const Rgb8& p : pal) plte.push_back({png_byte(p[0]), png_byte(p[1]), png_byte(p[2])});
    }

    return encode(path, c.w, c.h, color_type, channels, rows, plte, trns);
}

}  // namespace mm
