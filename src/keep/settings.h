#pragma once
// How the player left the game, in a readable TOML file. A setting that is
// not in the file is left to the game's own default; one this version does
// not know (a newer version's) is kept and written back as it was.
#include <optional>
#include <string>
#include <string_view>

namespace keep {

struct Settings {
    std::optional<bool> sound;  // false: muted
    std::optional<bool> fullscreen;
    std::optional<bool> lens;         // the glass lens on the title
    std::optional<bool> whole_scale;  // a window shows the picture at whole scales only
    std::optional<int> scale;         // window scale, 1..8
    std::optional<int> canvas_scale;  // forced canvas resolution, 1..4
    std::string extra;                // settings this version does not know, as TOML
    bool operator==(const Settings&) const = default;
};

// Fills settings with every value it can trust; false with the first
// problem (not TOML, a wrong type, out of range).
bool ParseSettings(std::string_view text, Settings& settings, std::string& problem);
std::string FormatSettings(const Settings& settings);

}  // namespace keep
