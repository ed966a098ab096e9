#pragma once
// How the player left the game, in a readable TOML file. Which settings there
// are is the caller's: each is a key with a range. A setting that is not in
// the file is left to the game's own default; one the caller does not know (a
// newer version's) is kept and written back as it was.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace keep {

// A setting as the file writes it: true or false, or a whole number from 1 to most.
struct SettingKey {
    const char* key;  // "canvas_scale"
    int most;         // 0: true or false
};

struct Settings {
    std::map<std::string, int, std::less<>>
        values;         // the known settings held; true and false as 1 and 0
    std::string extra;  // settings the keys do not name, as TOML
    std::optional<int> get(std::string_view key) const;
    bool operator==(const Settings&) const = default;
};

// Fills settings with every value of keys it can trust; false with the first
// problem (not TOML, a wrong type, out of range).
bool ParseSettings(std::string_view text, std::span<const SettingKey> keys, Settings& settings,
                   std::string& problem);
std::string FormatSettings(const Settings& settings, std::span<const SettingKey> keys);

}  // namespace keep
