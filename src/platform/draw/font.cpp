// Fonts: a TrueType face rasterised once into a glyph atlas.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "draw/draw_internal.h"
#include "platform/media_registry.h"

namespace {

// Turns characters 32 to 255 of a registered face into a white atlas image with coverage in its
// alpha, plus a table of places and advances. ReadFont does this once at the font's own size;
// GlyphsFor repeats it at a multiple of that size when a finer target asks, and keeps the result
// in the font. The FreeType library is opened on first use and shared, and if that fails every
// later rasterising fails too.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

constexpr int first_char = 32, last_char = 255;
constexpr int min_atlas_width = 256;

// Rasterises the face at `size` pixels into out's atlas and glyphs.
bool rasterise(const std::string& name, int size, GlyphSet& out) {
    const unsigned char* bytes = nullptr;
    std::size_t n = 0;
    // The limit of 2048 leaves room for GlyphsFor: a font at ReadFont's largest size, 512, still
    // passes at resolution 4.
    if (size <= 0 || size > 2048 || !library() || !FindEmbedded(name, &bytes, &n) || !bytes)
        return false;
    FT_Face face = nullptr;
    // FreeType reads from these bytes without copying them, so they must stay in place until
    // FT_Done_Face.
    if (FT_New_Memory_Face(library(), bytes, FT_Long(n), 0, &face) != 0) return false;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) {
        FT_Done_Face(face);
        return false;
    }
    const int atlas_width = std::max(min_atlas_width, size * 18);
    // FreeType gives these metrics in 64ths of a pixel; the shift makes whole pixels, 832 becoming
    // 13.
    int ascent = int(face->size->metrics.ascender >> 6);
    out.line_height = int(face->size->metrics.height >> 6);

    // Two passes: lay the glyphs out on shelves, then copy their coverage.
    struct Raster {
        int w = 0, h = 0, pitch = 0;
        std::vector<unsigned char> cov;
    };
    std::vector<Raster> rasters(last_char + 1);
    int pen_x = 1, pen_y = 1, shelf = 0;
    for (int c = first_char; c <= last_char; ++c) {
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
        // Above 126 a character the face lacks is left out; up to 126 it gets the face's
        // missing-glyph shape.
        if (c > 126 && index == 0) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && slot->bitmap.rows > 0) continue;
        Glyph& g = out.glyphs[c];
        g.present = true;
        g.advance = int(slot->advance.x >> 6);
        g.left = slot->bitmap_left;
        g.top = ascent - slot->bitmap_top;
        g.w = int(slot->bitmap.width);
        g.h = int(slot->bitmap.rows);
        // Leaves the blank column on either side, so a clipped glyph still fits on a shelf of its
        // own.
        if (g.w > atlas_width - 2) g.w = atlas_width - 2;
        Raster& r = rasters[c];
        r.w = g.w;
        r.h = g.h;
        // Copied out because the next FT_Load_Glyph reuses the slot, and the atlas height is known
        // only once all glyphs are placed.
        r.cov.resize(std::size_t(g.w) * g.h);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                r.cov[std::size_t(y) * g.w + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        // Shelf full: the next starts below the tallest glyph of this one, with a blank row
        // between to keep neighbours out of filtered edges.
        if (pen_x + g.w + 1 > atlas_width) {
            pen_x = 1;
            pen_y += shelf + 1;
            shelf = 0;
        }
        g.ax = pen_x;
        g.ay = pen_y;
        pen_x += g.w + 1;
        shelf = std::max(shelf, g.h);
    }
    FT_Done_Face(face);

    int atlas_height = pen_y + shelf + 1;
    out.atlas = NewImage(atlas_width, atlas_height, 1, FILTEREDIMAGE);
    if (!out.atlas) return false;
    out.atlas->handle_x = out.atlas->handle_y = 0.0f;
    Pixmap& p = out.atlas->pixmaps[0];
    // Clear but white, so filtering at a glyph's edge blends only alpha and does not darken the
    // colour.
    p.ClearPixels(0x00ffffffu);
    for (int c = first_char; c <= last_char; ++c) {
        const Glyph& g = out.glyphs[c];
        const Raster& r = rasters[c];
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                p.WritePixel(g.ax + x, g.ay + y,
                             uint32_t(r.cov[std::size_t(y) * r.w + x]) << 24 | 0xffffffu);
    }
    return true;
}

}  // namespace

FontPtr ReadFont(const std::string& name, int size, int style) {
    if (size > 512) return nullptr;
    auto font = std::make_shared<Font>();
    if (!rasterise(name, size, *font)) return nullptr;
    font->name = name;
    font->size = size;
    return font;
}

namespace platform {

const GlyphSet& GlyphsFor(Font& font, int k) {
    if (k <= 1) return font;
    if (font.fine_k != k) {
        // Rasterised once per resolution change: the face at k times the size.
        auto fine = std::make_unique<GlyphSet>();
        font.fine = rasterise(font.name, font.size * k, *fine) ? std::move(fine) : nullptr;
        // Recorded even on failure, so a size that cannot be made is not tried again on each call
        // and the font's own glyphs serve. A new k above 1 replaces the finer set, ending
        // references to the old one.
        font.fine_k = k;
    }
    return font.fine ? *font.fine : font;
}

}  // namespace platform
