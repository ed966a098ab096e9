#include "core/media.h"

#include <cstdio>
#include <cstdlib>

#include "core/game_state.h"
#include "core/system_font.h"
#include "platform/graphics.h"
#include "platform/media_registry.h"

namespace {
constexpr int kFinestSet = 4;
}

void registerMedia() {
    for (std::size_t i = 0; i < embedded_media_count; ++i)
        RegisterEmbedded(embedded_media[i].name, embedded_media[i].bytes, embedded_media[i].size);
    // Built without the font: nothing is drawn right with another one, so stop.
    std::string error;
    if (*systemFontPath() && !registerFontFile(mediaName("font.ttf"), systemFontPath(), error)) {
        std::fprintf(stderr, "kelvorin: %s\n", error.c_str());
        std::exit(1);
    }
    // Only registered here; a set is decoded when a canvas at its k first draws it.
    for (std::size_t i = 0; i < embedded_media_hd_count; ++i)
        RegisterEmbedded(embedded_media_hd[i].name, embedded_media_hd[i].bytes,
                         embedded_media_hd[i].size);
    SetPictureSetResolver(pictureSetFor);
}

// Prefers the set for k, then larger ones: at k 3 it tries hd3, then hd4. An empty result means no
// finer picture, as for k below 2 or above kFinestSet.
std::string pictureSetFor(const std::string& name, int k) {
    static const std::string prefix = "media\\";
    if (k < 2 || name.compare(0, prefix.size(), prefix) != 0) return "";
    const std::string file = name.substr(prefix.size());
    for (int set = k; set <= kFinestSet; ++set) {
        std::string hd = prefix + "hd" + std::to_string(set) + "\\" + file;
        if (FindEmbedded(hd, nullptr, nullptr)) return hd;
    }
    return "";
}

std::string mediaName(const std::string& file) {
    std::string name = "media\\" + file;
    // Backslashes match the prefix that pictureSetFor tests, so a/b.png becomes media\a\b.png.
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

namespace {

void loadImage(ImagePtr& field, const std::string& name, int cell_w, int cell_h, int frames) {
    // A single-frame image is read whole, and its cell size is ignored.
    if (frames == 1)
        field = ReadImage(name, FILTEREDIMAGE);
    else
        field = ReadFramedImage(name, cell_w, cell_h, 0, frames, -1);
}

}  // namespace

void loadMedia() {
    GameState& g = game;
// The same catalogue declares the fields of GameMedia, so one entry there gives both the field and
// its load.
#define MEDIA_IMAGE(file, slot, cell_w, cell_h, frames, colour, field, maker) \
    loadImage(g.field, mediaName(file), cell_w, cell_h, frames);
#define MEDIA_FONT(file, slot, size, style, field) g.field = ReadFont(mediaName(file), size, style);
#include "core/media_catalogue.def"
#undef MEDIA_IMAGE
#undef MEDIA_FONT
}
