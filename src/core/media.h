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
// in registration order.
extern const MediaEntry embedded_media[];
extern const std::size_t embedded_media_count;
// The same pictures drawn for finer canvases, "media\\hd2\\back1.png" and so
// on for 2, 3 and 4 times the size; only drawn, never read by the game.
extern const MediaEntry embedded_media_hd[];
extern const std::size_t embedded_media_hd_count;
// The window icon, built in beside the media but not registered with them.
extern const MediaEntry embedded_icon[];
extern const std::size_t embedded_icon_count;

// RegisterEmbedded for every entry, the finer sets too, and the picture set
// resolver for canvases drawn at more than 1x.
void registerMedia();
void loadMedia();  // every image and the font into game, in catalogue order
// The name a file under media/ is registered by: "collide/tiles20.png" is
// "media\\collide\\tiles20.png".
std::string mediaName(const std::string& file);
// The registered picture drawn for a canvas at resolution k in place of the
// 1x picture `name`: the set for k, else the next larger one (minified), else
// "" (the 1x picture, filtered).
std::string pictureSetFor(const std::string& name, int k);
