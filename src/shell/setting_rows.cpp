#include "shell/setting_rows.h"

#include <vector>

#include "core/game_state.h"
#include "platform/system.h"
#include "shell/command_line.h"
#include "sound/sound.h"

namespace {

const SettingRow kRows[] = {
    // M, and --mute for one run (never remembered).
    {{"sound", 0},
     [](int on, GameOptions& o) {
         if (!o.mute) o.mute = !on;
     },
     nullptr,
     nullptr,
     [] { return int(!SoundMuted()); }},
    // F, and --fullscreen / --windowed for one run.
    {{"fullscreen", 0},
     [](int on, GameOptions& o) {
         if (!o.display_given) o.fullscreen = on;
     },
     nullptr,
     nullptr,
     [] { return int(game.window && IsFullscreen(game.window)); }},
    // R on the title.
    {{"lens", 0},
     [](int on, GameOptions&) { game.raytrace = on ? 1 : 0; },
     nullptr,
     nullptr,
     [] { return int(game.raytrace != 0); }},
    // --scale, remembered as the window showed it: a scale too large for the
    // display opened smaller, and a run that opened no window keeps nothing.
    {{"scale", 8},
     [](int n, GameOptions& o) {
         if (o.scale == 0) o.scale = n;
     },
     [](const GameOptions& o) { return o.scale ? std::optional(o.scale) : std::nullopt; },
     [](int) { return WindowOpenScale() ? std::optional(WindowOpenScale()) : std::nullopt; },
     nullptr},
    // --canvas-scale.
    {{"canvas_scale", 4},
     [](int n, GameOptions& o) {
         if (o.canvas_scale == 0) o.canvas_scale = n;
     },
     [](const GameOptions& o) {
         return o.canvas_scale ? std::optional(o.canvas_scale) : std::nullopt;
     },
     nullptr,
     nullptr},
    // --whole-scale / --fit-scale.
    {{"whole_scale", 0},
     [](int on, GameOptions& o) {
         if (!o.whole_scale_given) o.whole_scale = on;
     },
     [](const GameOptions& o) {
         return o.whole_scale_given ? std::optional(int(o.whole_scale)) : std::nullopt;
     },
     nullptr,
     nullptr},
};

}  // namespace

std::span<const SettingRow> settingRows() { return kRows; }

std::span<const keep::SettingKey> settingKeys() {
    static const std::vector<keep::SettingKey> keys = [] {
        std::vector<keep::SettingKey> k;
        for (const SettingRow& r : kRows) k.push_back(r.file);
        return k;
    }();
    return keys;
}
