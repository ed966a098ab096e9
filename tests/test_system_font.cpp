// The font read from a file at start-up (builds for distributions that ship
// DejaVu Sans): only the very file the game is drawn with is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/media.h"
#include "core/system_font.h"
#include "platform/media_registry.h"
#include "platform/system.h"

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

TEST(SystemFont, TakesOnlyTheExactFileAndKeepsWhatWasRegisteredOtherwise) {
    const Bytes font = readAll(kFont);
    ASSERT_GT(font.size(), 10000u);
    const fs::path dir = fs::temp_directory_path() / ("kelvorin-font-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;  // nullptr: no file at all
        bool taken;
    };
    const Case cases[] = {
        {"the font itself", [](Bytes&) {}, true},
        {"one byte changed", [](Bytes& b) { b[b.size() / 2] ^= 0x01; }, false},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, false},
        {"one byte more", [](Bytes& b) { b.push_back(0); }, false},
        {"empty", [](Bytes& b) { b.clear(); }, false},
        {"missing", nullptr, false},
    };
    const std::string name = mediaName("font.ttf");
    // A stand-in under the font's name shows whether a refused file replaced it.
    static const unsigned char before[] = "before";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegisterEmbedded(name, before, sizeof before);
        const fs::path path = dir / "DejaVuSans.ttf";
        fs::remove(path);
        if (c.change) {
            Bytes b = font;
            c.change(b);
            writeAll(path, b);
        }
        std::string error;
        EXPECT_EQ(registerFontFile(name, path.string(), error), c.taken);
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(FindEmbedded(name, &bytes, &size));
        if (c.taken) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Bytes(bytes, bytes + size), font);
        } else {
            EXPECT_EQ(bytes, before);
            // One line that names the file and the font wanted.
            EXPECT_NE(error.find(path.string()), std::string::npos) << error;
            EXPECT_NE(error.find("DejaVu Sans 2.37"), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
    fs::remove_all(dir);
    // Leave the font registered as the other tests expect it.
    registerMedia();
}

}  // namespace
