#pragma once
// The embedded media: registration under their names and loading into the game state.
#include <cstddef>
#include <string>

struct MediaEntry {
    const char* name;  // backslash between folder and file, e.g. "media\\back1.png"
    const unsigned char* bytes;
    std::size_t size;
};
// Generated at build time from media/ and the catalogue (media_catalogue.def),
// in registration order (41 entries).
extern const MediaEntry embedded_media[];
extern const std::size_t embedded_media_count;
// The window icon, built in beside the media but not registered with them.
extern const MediaEntry embedded_icon[];
extern const std::size_t embedded_icon_count;

void registerMedia();  // RegisterEmbedded for every entry
void loadMedia();      // every image and the font into game, in catalogue order
// The name a file under media/ is registered by: "collide/tiles20.png" is
// "media\\collide\\tiles20.png".
std::string mediaName(const std::string& file);
