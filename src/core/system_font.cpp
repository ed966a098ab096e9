// Distributions ship DejaVu Sans themselves and would rather the game used
// their copy. Glyph shapes and advances end up in the canvas, so only the
// face the game was made with will do: a font of another version or style
// would change the picture. The file itself may differ (Debian rebuilds its
// fonts): what FreeType is given to draw the game's characters may not.
#include "core/system_font.h"

#include <cstdio>

#include "platform/graphics.h"
#include "platform/media_registry.h"

namespace {
// DejaVu Sans 2.37, as in media/font.ttf and Debian's fonts-dejavu-core.
constexpr char kFamily[] = "DejaVu Sans";
constexpr char kStyle[] = "Book";
constexpr uint32_t kGlyphs = 0x761b23b6u;
}  // namespace

const char* systemFontPath() {
#ifdef KELVORIN_SYSTEM_FONT
    return KELVORIN_SYSTEM_FONT;
#else
    return "";
#endif
}

bool registerFontFile(const std::string& name, const std::string& path, std::string& error) {
    auto sameFace = [](const std::vector<unsigned char>& bytes, std::string& why) {
        FaceIdentity face;
        if (!IdentifyFace(bytes.data(), bytes.size(), face)) {
            why = "not a font (" + std::to_string(bytes.size()) + " bytes)";
            return false;
        }
        if (face.family == kFamily && face.style == kStyle && face.glyphs == kGlyphs) return true;
        char glyphs[64];
        std::snprintf(glyphs, sizeof glyphs, " with glyphs %08x, expected %s %s with %08x",
                      unsigned(face.glyphs), kFamily, kStyle, unsigned(kGlyphs));
        why = face.family + " " + face.style + glyphs;
        return false;
    };
    if (RegisterFile(name, path, sameFace, error)) return true;
    error += " (the game is drawn with DejaVu Sans 2.37, from fonts-dejavu-core)";
    return false;
}
