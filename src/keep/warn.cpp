#include "keep/warn.h"

#include <cstdio>
#include <set>

namespace keep {

namespace {
std::string program = "kelvorin";
std::set<std::string> warned;
}  // namespace

void SetWarnProgram(const char* name) { program = name; }

// A file's bytes may reach the line through a parser's message; they stay
// one readable line.
void Warn(const std::string& line) {
    std::string shown;
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            shown += esc;
        } else {
            shown += char(c);
        }
    }
    std::fprintf(stderr, "%s: %s\n", program.c_str(), shown.c_str());
}

void WarnOnce(const std::string& key, const std::string& line) {
    if (!warned.insert(key).second) return;
    Warn(line);
}

void ResetWarnings() { warned.clear(); }

}  // namespace keep
