/*
 * Turns the TOML parser's exception into a false return with a one-line message; doc stays
 * untouched on failure, problem on success.
 */
#include "keep/toml_text.h"

namespace keep {

bool ParseTomlText(std::string_view text, toml::table& doc, std::string& problem) {
    try {
        doc = toml::parse(text);
    } catch (const toml::parse_error& err) {
        problem = "not readable TOML (line " + std::to_string(err.source().begin.line) + ": " +
                  std::string(err.description()) + ")";
        return false;
    }
    return true;
}

}  // namespace keep
