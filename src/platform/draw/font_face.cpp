// Which face a font file holds, whatever its layout: distributions rebuild
// their fonts, so the bytes of a file may change while everything FreeType
// is given to draw the glyphs stays the same.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <zlib.h>

#include "platform/graphics.h"

namespace {

struct Digest {
    uint32_t crc = uint32_t(::crc32(0L, nullptr, 0));
    void bytes(const void* p, std::size_t n) {
        crc = uint32_t(::crc32(crc, static_cast<const Bytef*>(p), uInt(n)));
    }
    void number(long v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = (unsigned char)(uint64_t(v) >> (8 * i));
        bytes(b, sizeof b);
    }
};

std::vector<unsigned char> sfntTable(FT_Face face, FT_ULong tag) {
    FT_ULong n = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &n) != 0) return {};
    std::vector<unsigned char> t(n);
    if (n && FT_Load_Sfnt_Table(face, tag, 0, t.data(), &n) != 0) return {};
    return t;
}

unsigned be16(const std::vector<unsigned char>& t, std::size_t at) {
    return at + 2 <= t.size() ? unsigned(t[at]) << 8 | t[at + 1] : 0;
}

// The glyph's own hinting program and, for a composite, its parts' (FreeType
// hands out the outline but not the instructions that fit it to the pixels).
struct GlyphTables {
    std::vector<unsigned char> loca, glyf;
    bool long_offsets = false;
    bool record(unsigned index, std::size_t& begin, std::size_t& end) const {
        const std::size_t w = long_offsets ? 4 : 2, at = std::size_t(index) * w;
        if (at + 2 * w > loca.size()) return false;
        auto offset = [&](std::size_t a) {
            return long_offsets ? std::size_t(be16(loca, a)) << 16 | be16(loca, a + 2)
                                : std::size_t(be16(loca, a)) * 2;
        };
        begin = offset(at);
        end = offset(at + w);
        return begin <= end && end <= glyf.size();
    }
    void instructions(unsigned index, Digest& d, int depth) const {
        std::size_t b = 0, e = 0;
        if (depth > 8 || !record(index, b, e) || e - b < 10) return d.number(-1);
        const int contours = int16_t(be16(glyf, b));
        std::size_t at = b + 10;
        bool has = true;
        if (contours < 0) {
            unsigned flags = 0;
            do {
                flags = be16(glyf, at);
                instructions(be16(glyf, at + 2), d, depth + 1);
                at += 4 + ((flags & 1) ? 4 : 2) +
                      ((flags & 8)      ? 2
                       : (flags & 0x40) ? 4
                       : (flags & 0x80) ? 8
                                        : 0);
            } while ((flags & 0x20) && at < e);
            has = flags & 0x100;
        } else {
            at += 2 * std::size_t(contours);
        }
        if (!has || at + 2 > e) return d.number(0);
        const std::size_t n = be16(glyf, at);
        d.number(long(n));
        if (at + 2 + n <= e) d.bytes(&glyf[at + 2], n);
    }
};

}  // namespace

bool IdentifyFace(const unsigned char* bytes, std::size_t size, FaceIdentity& out) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Memory_Face(lib, bytes, FT_Long(size), 0, &face) == 0;
    if (ok) {
        out.family = face->family_name ? face->family_name : "";
        out.style = face->style_name ? face->style_name : "";
        Digest d;
        for (long v : {long(face->units_per_EM), long(face->ascender), long(face->descender),
                       long(face->height), long(face->max_advance_width)})
            d.number(v);
        // The face's own hinting programs and control values.
        for (FT_ULong tag : {FT_MAKE_TAG('f', 'p', 'g', 'm'), FT_MAKE_TAG('p', 'r', 'e', 'p'),
                             FT_MAKE_TAG('c', 'v', 't', ' ')}) {
            const std::vector<unsigned char> t = sfntTable(face, tag);
            d.number(long(t.size()));
            d.bytes(t.data(), t.size());
        }
        GlyphTables g{sfntTable(face, FT_MAKE_TAG('l', 'o', 'c', 'a')),
                      sfntTable(face, FT_MAKE_TAG('g', 'l', 'y', 'f'))};
        const std::vector<unsigned char> head = sfntTable(face, FT_MAKE_TAG('h', 'e', 'a', 'd'));
        g.long_offsets = be16(head, 50) == 1;
        // The characters the game draws: their outlines in font units and
        // their advances, as FreeType decodes them.
        for (FT_ULong c = 32; c <= 255; ++c) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) {
                d.number(-1);
                continue;
            }
            const FT_GlyphSlot s = face->glyph;
            const FT_Outline& o = s->outline;
            d.number(s->advance.x);
            d.number(s->metrics.horiBearingX);
            d.number(o.n_contours);
            d.number(o.n_points);
            for (int i = 0; i < o.n_points; ++i) {
                d.number(o.points[i].x);
                d.number(o.points[i].y);
                d.number(o.tags[i] & 1);
            }
            for (int i = 0; i < o.n_contours; ++i) d.number(o.contours[i]);
            g.instructions(index, d, 0);
        }
        out.glyphs = d.crc;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return ok;
}
