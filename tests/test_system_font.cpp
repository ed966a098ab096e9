// The font read from a file at start-up (builds for distributions that ship
// DejaVu Sans): any file holding the very face the game is drawn with is
// taken and draws the same, another face or no font is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/media.h"
#include "core/system_font.h"
#include "draw/draw_internal.h"
#include "platform/graphics.h"
#include "platform/media_registry.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

const fs::path kFont = KELVORIN_SOURCE_DIR "/media/font.ttf";

uint32_t be(const Bytes& b, std::size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[at + i];
    return v;
}
void putBe(Bytes& b, std::size_t at, int n, uint32_t v) {
    for (int i = n - 1; i >= 0; --i, v >>= 8) b[at + i] = (unsigned char)v;
}

// The sfnt table directory: tag -> (offset, length).
struct Table {
    std::string tag;
    uint32_t offset, length;
};
std::vector<Table> tables(const Bytes& b) {
    std::vector<Table> t;
    for (uint32_t i = 0, n = be(b, 4, 2); i < n; ++i) {
        const std::size_t e = 12 + 16 * i;
        t.push_back(
            {std::string(b.begin() + e, b.begin() + e + 4), be(b, e + 8, 4), be(b, e + 12, 4)});
    }
    return t;
}
Table table(const Bytes& b, const char* tag) {
    for (const Table& t : tables(b))
        if (t.tag == tag) return t;
    ADD_FAILURE() << "no table " << tag;
    return {tag, 0, 0};
}

// The same face laid out as another build might write it: the tables in the
// opposite order, another modification date.
void rebuilt(Bytes& b) {
    const std::vector<Table> t = tables(b);
    Bytes out(b.begin(), b.begin() + 12 + 16 * t.size());
    for (std::size_t i = t.size(); i-- > 0;) {
        putBe(out, 12 + 16 * i + 8, 4, uint32_t(out.size()));
        out.insert(out.end(), b.begin() + t[i].offset, b.begin() + t[i].offset + t[i].length);
        out.resize((out.size() + 3) & ~std::size_t(3));
    }
    b = out;
    putBe(b, table(b, "head").offset + 28, 4, 0x12345678u);
}

// The glyph record of A (its index from the cmap FreeType reads).
std::size_t glyphOfA(const Bytes& b) {
    const Table head = table(b, "head"), loca = table(b, "loca"), glyf = table(b, "glyf");
    const bool longOffsets = be(b, head.offset + 50, 2) == 1;
    const uint32_t index = 36;  // 'A' in DejaVu Sans
    const uint32_t at =
        longOffsets ? be(b, loca.offset + 4 * index, 4) : 2 * be(b, loca.offset + 2 * index, 2);
    return glyf.offset + at;
}

void renameStyle(Bytes& b) {
    const Table name = table(b, "name");
    for (const std::string from : {std::string("Book"), std::string("B\0o\0o\0k", 8)}) {
        const std::string to = from.size() == 4 ? "Bold" : std::string("B\0o\0l\0d", 8);
        for (std::size_t i = name.offset; i + from.size() <= name.offset + name.length; ++i)
            if (std::memcmp(&b[i], from.data(), from.size()) == 0)
                std::memcpy(&b[i], to.data(), to.size());
    }
}

// Everything the game draws with the font: each glyph's place, size and
// advance, and its coverage, at the font's size and at the finer ones.
std::vector<int> drawn(const std::string& name) {
    std::vector<int> d;
    FontPtr font = ReadFont(name, 14, 4);
    EXPECT_TRUE(font);
    if (!font) return d;
    for (int k = 1; k <= 4; ++k) {
        const GlyphSet& g = platform::GlyphsFor(*font, k);
        d.push_back(g.line_height);
        for (const Glyph& c : g.glyphs) {
            d.insert(d.end(), {c.present, c.left, c.top, c.w, c.h, c.advance});
            const Pixmap& p = g.atlas->pixmaps[0];
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    d.push_back(int(p.pixels[(c.ay + y) * p.width + c.ax + x] >> 24));
        }
    }
    return d;
}

TEST(SystemFont, TakesTheFaceInAnyLayoutAndDrawsTheSameRefusesAnyOther) {
    const Bytes font = readAll(kFont);
    ASSERT_GT(font.size(), 10000u);
    const fs::path dir =
        fs::temp_directory_path() / ("kelvorin-font-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;  // nullptr: no file at all
        bool taken;
        const char* said;  // part of the refusal
    };
    const Case cases[] = {
        {"the font itself", [](Bytes&) {}, true, ""},
        {"the same face rebuilt", rebuilt, true, ""},
        {"the style renamed", renameStyle, false, "DejaVu Sans Bold with glyphs"},
        {"A hinted otherwise",
         [](Bytes& b) {
             const std::size_t g = glyphOfA(b), ins = g + 10 + 2 * be(b, g, 2);
             ASSERT_GT(be(b, ins, 2), 0u);
             b[ins + 2] ^= 0x01;
         },
         false, "DejaVu Sans Book with glyphs"},
        {"A wider",
         [](Bytes& b) {
             const std::size_t at = table(b, "hmtx").offset + 4 * 36;
             putBe(b, at, 2, be(b, at, 2) + 300);
         },
         false, "DejaVu Sans Book with glyphs"},
        {"half a font", [](Bytes& b) { b.resize(b.size() / 2); }, false, "not a font"},
        {"empty", [](Bytes& b) { b.clear(); }, false, "not a font (0 bytes)"},
        {"missing", nullptr, false, "cannot read"},
    };
    const std::string name = mediaName("font.ttf");
    registerMedia();
    const std::vector<int> original = drawn(name);
    // A stand-in under the font's name shows whether a refused file replaced it.
    static const unsigned char before[] = "before";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegisterEmbedded(name, before, sizeof before);
        const fs::path path = dir / "DejaVuSans.ttf";
        fs::remove(path);
        Bytes b = font;
        if (c.change) {
            c.change(b);
            writeAll(path, b);
        }
        std::string error;
        EXPECT_EQ(registerFontFile(name, path.string(), error), c.taken) << error;
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(FindEmbedded(name, &bytes, &size));
        if (c.taken) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Bytes(bytes, bytes + size), b);
            EXPECT_TRUE(drawn(name) == original) << "drawn otherwise";
        } else {
            EXPECT_EQ(bytes, before);
            // One line that names the file, what it holds and the font wanted.
            EXPECT_NE(error.find(path.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            EXPECT_NE(error.find("DejaVu Sans 2.37"), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
    // The rebuilt file really is another file.
    Bytes r = font;
    rebuilt(r);
    EXPECT_NE(r, font);
    fs::remove_all(dir);
    // Leave the font registered as the other tests expect it.
    registerMedia();
}

}  // namespace
