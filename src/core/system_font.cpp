// Distributions ship DejaVu Sans themselves and would rather the game used
// their copy. Glyph shapes and advances end up in the canvas, so only the
// exact file the game was made with will do: a font of another version would
// change the picture.
#include "core/system_font.h"

#include "platform/media_registry.h"
#include "platform/system.h"

namespace {
// DejaVu Sans 2.37, as in media/font.ttf and Debian's fonts-dejavu-core.
constexpr std::size_t kFontSize = 759720;
constexpr uint32_t kFontCrc32 = 0xd74c30b5u;
}  // namespace

const char* systemFontPath() {
#ifdef KELVORIN_SYSTEM_FONT
    return KELVORIN_SYSTEM_FONT;
#else
    return "";
#endif
}

bool registerFontFile(const std::string& name, const std::string& path, std::string& error) {
    if (RegisterFile(name, path, kFontSize, kFontCrc32, error)) return true;
    error += " (the game is drawn with DejaVu Sans 2.37, from fonts-dejavu-core)";
    return false;
}
