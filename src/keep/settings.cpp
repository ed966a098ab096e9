#include "keep/settings.h"
#include "keep/toml_text.h"

#include <sstream>

namespace keep {

namespace {

struct Flag {
    const char* key;
    std::optional<bool> Settings::*field;
};
const Flag kFlags[] = {
    {"sound", &Settings::sound},
    {"fullscreen", &Settings::fullscreen},
    {"lens", &Settings::lens},
    {"whole_scale", &Settings::whole_scale},
};

struct Number {
    const char* key;
    std::optional<int> Settings::*field;
    int most;
};
const Number kNumbers[] = {
    {"scale", &Settings::scale, 8},
    {"canvas_scale", &Settings::canvas_scale, 4},
};

}  // namespace

bool ParseSettings(std::string_view text, Settings& settings, std::string& problem) {
    settings = Settings{};
    toml::table doc;
    if (!ParseTomlText(text, doc, problem)) return false;
    FirstProblem problems(problem);
    auto note = [&](const std::string& p) { problems.note(p); };
    toml::table extra;
    for (const auto& [key, node] : doc) {
        bool known = false;
        for (const Flag& f : kFlags) {
            if (key.str() != f.key) continue;
            known = true;
            if (auto v = node.value_exact<bool>())
                settings.*f.field = *v;
            else
                note(std::string(f.key) + " must be true or false");
        }
        for (const Number& n : kNumbers) {
            if (key.str() != n.key) continue;
            known = true;
            auto v = node.value_exact<int64_t>();
            if (v && *v >= 1 && *v <= n.most)
                settings.*n.field = int(*v);
            else
                note(std::string(n.key) + " must be a whole number from 1 to " +
                     std::to_string(n.most));
        }
        if (!known) extra.insert(key, node);
    }
    if (!extra.empty() && !KeptText(extra, settings.extra)) {
        settings.extra.clear();
        note("a setting this version does not know cannot be written back as it is");
    }
    return problems.good();
}

std::string FormatSettings(const Settings& settings) {
    toml::table doc;
    for (const Flag& f : kFlags)
        if (settings.*f.field) doc.insert(f.key, *(settings.*f.field));
    for (const Number& n : kNumbers)
        if (settings.*n.field) doc.insert(n.key, *(settings.*n.field));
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
