#include "keep/settings.h"
#include "keep/toml_text.h"

#include <sstream>

namespace keep {

std::optional<int> Settings::get(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool ParseSettings(std::string_view text, std::span<const SettingKey> keys, Settings& settings,
                   std::string& problem) {
    settings = Settings{};
    toml::table doc;
    if (!ParseTomlText(text, doc, problem)) return false;
    FirstProblem problems(problem);
    toml::table extra;
    for (const auto& [key, node] : doc) {
        const SettingKey* known = nullptr;
        for (const SettingKey& k : keys)
            if (key.str() == k.key) known = &k;
        if (!known) {
            extra.insert(key, node);
        } else if (known->most == 0) {
            if (auto v = node.value_exact<bool>())
                settings.values[known->key] = *v ? 1 : 0;
            else
                problems.note(std::string(known->key) + " must be true or false");
        } else {
            auto v = node.value_exact<int64_t>();
            if (v && *v >= 1 && *v <= known->most)
                settings.values[known->key] = int(*v);
            else
                problems.note(std::string(known->key) + " must be a whole number from 1 to " +
                              std::to_string(known->most));
        }
    }
    if (!extra.empty() && !KeptText(extra, settings.extra)) {
        settings.extra.clear();
        problems.note("a setting this version does not know cannot be written back as it is");
    }
    return problems.good();
}

std::string FormatSettings(const Settings& settings, std::span<const SettingKey> keys) {
    toml::table doc;
    for (const SettingKey& k : keys) {
        const std::optional<int> v = settings.get(k.key);
        if (!v) continue;
        if (k.most == 0)
            doc.insert(k.key, *v != 0);
        else
            doc.insert(k.key, int64_t(*v));
    }
    toml::table extra;
    std::string ignored;
    if (!settings.extra.empty() && ParseTomlText(settings.extra, extra, ignored))
        for (auto&& [key, node] : extra) doc.insert(key, std::move(node));
    std::ostringstream out;
    out << "# Kelvorin's settings, as the game was last left; the command line wins.\n"
        << toml::toml_formatter(doc) << "\n";
    return out.str();
}

}  // namespace keep
