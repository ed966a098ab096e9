#pragma once
// The embedded media: registration under their names and loading into the game state.
#include <cstddef>

struct MediaEntry {
    const char* name;  // backslash between folder and file, e.g. "media\\back1.png"
    const unsigned char* bytes;
    std::size_t size;
};
// Generated at build time from media/, in registration order (41 entries).
extern const MediaEntry embedded_media[];
extern const std::size_t embedded_media_count;
// The window icon, built in beside the media but not registered with them.
extern const MediaEntry embedded_icon[];
extern const std::size_t embedded_icon_count;

void registerMedia();  // RegisterEmbedded for every entry
void loadMedia();      // every image and the font into game, in catalogue order
