#pragma once
// The remembered settings, one row each: the key and range settings.toml
// holds it under, how a remembered value starts the game, and where a new
// value comes from (the command line, shown in the first frame, or the
// player's keys during play). The keepsakes read only the rows.
#include <optional>
#include <span>

#include "keep/settings.h"

struct GameOptions;

struct SettingRow {
    keep::SettingKey file;  // key and range in settings.toml
    // At start-up: puts the remembered value into the game, unless the
    // command line decided it.
    void (*apply)(int remembered, GameOptions& opts);
    // The value the command line gave (none: not given), remembered once the
    // first frame has shown it. Null: the command line never sets it.
    std::optional<int> (*given)(const GameOptions& opts);
    // What the first frame showed of a given value (none: nothing to
    // remember). Null: the given value itself.
    std::optional<int> (*shown)(int given);
    // The player's value now; remembered whenever it changes during play.
    // Null: nothing in play changes it.
    int (*now)();
};

std::span<const SettingRow> settingRows();
// The rows' keys, for the settings file.
std::span<const keep::SettingKey> settingKeys();
