#include "shell/option_table.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kWidth = 80;  // the synopsis wraps before this column

std::string synopsisItem(const OptionText& t) {
    if (t.usage) return t.usage;
    std::string item = std::string("[") + t.name;
    if (t.argument) item += std::string(" ") + t.argument;
    return item + "]";
}

}  // namespace

std::string quoteInput(const std::string& text, std::size_t shown) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f || c == '\'' || c == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    out += "'";
    if (text.size() > shown) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

OptionWord splitOptionWord(const std::string& arg) {
    OptionWord w;
    w.name = arg;
    if (arg.rfind("--", 0) == 0) {
        const std::size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            w.value = arg.substr(eq + 1);
            w.name.resize(eq);
            w.has_value = true;
        }
    }
    return w;
}

std::string formatHelp(const HelpText& help, const std::vector<OptionText>& rows) {
    std::string out;
    int lines = 0;
    for (const OptionText& t : rows) lines = std::max(lines, t.line + 1);
    // "usage: kelvorin ..." and below it "       kelvorin ...", wrapped under the first option.
    const std::string lead = std::string("usage: ") + help.program;
    const std::string again =
        std::string(lead.size() - std::strlen(help.program), ' ') + help.program;
    const std::string indent(lead.size(), ' ');
    for (int l = 0; l < lines; ++l) {
        std::string line = l == 0 ? lead : again;
        for (const OptionText& t : rows) {
            if (t.line != l) continue;
            const std::string item = synopsisItem(t);
            if (item.empty()) continue;
            if (line.size() + 1 + item.size() > kWidth && line.size() > lead.size()) {
                out += line + "\n";
                line = indent;
            }
            line += " " + item;
        }
        out += line + "\n";
    }
    out += "\n";
    out += help.about;
    out += "\n";
    for (const OptionText& t : rows) {
        std::string left = std::string("  ") + t.name;
        if (t.argument) left += std::string(" ") + t.argument;
        if (t.alias) left += std::string(", ") + t.alias;
        left += left.size() < std::size_t(help.column) ? std::string(help.column - left.size(), ' ')
                                                       : "  ";
        out += left;
        for (const char* p = t.help; *p; ++p) {
            out += *p;
            if (*p == '\n') out += std::string(help.column, ' ');
        }
        out += "\n";
    }
    out += "\n";
    out += help.after;
    return out;
}
