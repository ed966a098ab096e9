// libFuzzer target for the keepsake loaders: whatever the bytes, parsing
// neither crashes nor accepts a table that does not write back as itself.
// Built and run by tests/fuzz/run.sh.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keep/score_table.h"
#include "keep/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    keep::ScoreTable table, again;
    std::string problem;
    if (keep::ParseScores(text, table, problem)) {
        if (!keep::ParseScores(keep::FormatScores(table), again, problem)) std::abort();
        for (int d = 0; d < keep::kDifficulties; ++d)
            if (!(again.rows[d] == table.rows[d])) std::abort();
    }
    for (const auto& row : table.rows)
        if (row.size() > std::size_t(keep::kKeptPerDifficulty)) std::abort();
    // Keys of both kinds; which ones the game has is the shell's.
    static const keep::SettingKey keys[] = {{"sound", 0}, {"fullscreen", 0}, {"scale", 8}};
    keep::Settings settings, settings_again;
    if (keep::ParseSettings(text, keys, settings, problem)) {
        if (!keep::ParseSettings(keep::FormatSettings(settings, keys), keys, settings_again,
                                 problem) ||
            !(settings_again == settings))
            std::abort();
    }
    return 0;
}
