#include "keep/toml_text.h"

#include <sstream>

namespace keep {

namespace {

constexpr std::size_t kMostLineBytes = 4096;
constexpr std::size_t kMostBareBytes = 256;  // a bare key (or any word outside strings)
constexpr int kMostKeyDepth = 32;            // dots of a table header plus those of a key under it

bool bareChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// The TOML library bounds how deep values nest but not keys: a header or a
// dotted key thousands of names deep runs it out of stack. So the text is
// looked over first, counting every dot outside strings and comments as a
// level (a float's dot too: real files stay far below the bound).
bool GuardTomlText(std::string_view text, std::string& problem) {
    enum class In { Plain, Basic, Literal, MultiBasic, MultiLiteral, Comment };
    In in = In::Plain;
    std::size_t line = 1, line_start = 0, bare = 0;
    int dots = 0, header_dots = 0;
    bool header = false;  // this line opened with '['
    bool line_blank = true;
    auto fail = [&](const std::string& why) {
        problem = "not readable TOML (line " + std::to_string(line) + ": " + why + ")";
        return false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            if (i - line_start > kMostLineBytes) return fail("longer than 4096 bytes");
            if (in == In::Basic || in == In::Literal || in == In::Comment) in = In::Plain;
            if (header) header_dots = dots;
            ++line;
            line_start = i + 1;
            bare = 0;
            dots = 0;
            header = false;
            line_blank = true;
            continue;
        }
        switch (in) {
        case In::Comment:
            continue;
        case In::Basic:
            if (c == '\\')
                ++i;
            else if (c == '"')
                in = In::Plain;
            continue;
        case In::Literal:
            if (c == '\'') in = In::Plain;
            continue;
        case In::MultiBasic:
            if (c == '\\')
                ++i;
            else if (text.substr(i, 3) == "\"\"\"")
                in = In::Plain, i += 2;
            continue;
        case In::MultiLiteral:
            if (text.substr(i, 3) == "'''") in = In::Plain, i += 2;
            continue;
        case In::Plain:
            break;
        }
        if (line_blank && c == '[') header = true;
        if (c != ' ' && c != '\t') line_blank = false;
        bare = bareChar(c) ? bare + 1 : 0;
        if (bare > kMostBareBytes) return fail("a key longer than 256 bytes");
        if (c == '#') {
            in = In::Comment;
        } else if (c == '"') {
            in = text.substr(i, 3) == "\"\"\"" ? (i += 2, In::MultiBasic) : In::Basic;
        } else if (c == '\'') {
            in = text.substr(i, 3) == "'''" ? (i += 2, In::MultiLiteral) : In::Literal;
        } else if (c == '.') {
            ++dots;
            if (dots + (header ? 0 : header_dots) > kMostKeyDepth)
                return fail("keys nested more than 32 deep");
        }
    }
    if (text.size() - line_start > kMostLineBytes) return fail("longer than 4096 bytes");
    return true;
}

}  // namespace

bool KeptText(const toml::table& unknown, std::string& text) {
    std::ostringstream out;
    out << toml::toml_formatter(unknown);
    text = out.str();
    toml::table back;
    std::string ignored;
    return ParseTomlText(text, back, ignored) && back == unknown;
}

bool ParseTomlText(std::string_view text, toml::table& doc, std::string& problem) {
    if (!GuardTomlText(text, problem)) return false;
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
