/*
 * Registers the embedded files by name, then loads the images and the font into the game state
 * under those same names. registerMedia therefore has to run before loadMedia.
 */
#include "shell/media.h"

#include "platform/graphics.h"
#include "platform/system.h"
#include "shell/game_state.h"

void registerMedia() {
    for (std::size_t i = 0; i < embedded_media_count; ++i)
        RegisterEmbedded(embedded_media[i].name, embedded_media[i].bytes, embedded_media[i].size);
}

std::string mediaName(const std::string& file) {
    std::string name = "media\\" + file;
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

namespace {

void loadImage(ImagePtr& field, const std::string& name, int cell_w, int cell_h, int frames) {
    if (frames == 1)
        field = ReadImage(name, FILTEREDIMAGE);
    else
        field = ReadFramedImage(name, cell_w, cell_h, 0, frames, -1);
}

}  // namespace

void loadMedia() {
    GameState& g = game;
// Each catalogue row becomes one load statement into the field it names; slot, colour and maker
// are not used here. A row with one frame ignores its cell size.
#define MEDIA_IMAGE(file, slot, cell_w, cell_h, frames, colour, field, maker) \
    loadImage(g.field, mediaName(file), cell_w, cell_h, frames);
#define MEDIA_FONT(file, slot, size, style, field) g.field = ReadFont(mediaName(file), size, style);
#include "shell/media_catalogue.def"
#undef MEDIA_IMAGE
#undef MEDIA_FONT
}
