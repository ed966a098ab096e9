#pragma once
// A program's command line as one table: each row names an option, its
// argument, its help and what it sets; parsing and --help both read the rows,
// so neither can name an option the other lacks. The game and kelvorin-sim
// each keep one table.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Bad input as an error message shows it: in single quotes, at most `shown`
// bytes, every control, non-ASCII, quote and backslash byte as \xNN, so a
// huge or binary argument can neither flood nor garble the terminal.
std::string quoteInput(const std::string& text, std::size_t shown = 40);

// What a row shows of itself in --help.
struct OptionText {
    const char* name;             // "--scale"
    const char* argument;         // "N" in the help; null: the option takes no value
    const char* help;             // the help column, '\n' between its lines
    int line = 0;                 // the synopsis line it is shown on (0 the first)
    const char* usage = nullptr;  // its place in the synopsis when not "[NAME ARGUMENT]"; "": none
    const char* alias = nullptr;  // a short name, "-h"
};

// What an option sets. value is empty for an option without one. On a bad
// value: false with the complaint in error, which the option's name then leads
// ("needs a whole number from 1 to 8, not '0'").
template <class Options>
using OptionSet = std::function<bool(Options& opts, const std::string& value, std::string& error)>;

template <class Options>
struct OptionRow {
    OptionText text;
    OptionSet<Options> set;
};

// The program's words around the generated parts of --help.
struct HelpText {
    const char* program;  // "kelvorin"
    const char* about;    // after the synopsis
    const char* after;    // after the list of options
    int column;           // where the help column starts
};

std::string formatHelp(const HelpText& help, const std::vector<OptionText>& rows);

// "--name=value" is split; anything else is taken whole.
struct OptionWord {
    std::string name, value;
    bool has_value = false;
};
OptionWord splitOptionWord(const std::string& arg);

template <class Options>
std::vector<OptionText> optionTexts(std::span<const OptionRow<Options>> rows) {
    std::vector<OptionText> out;
    for (const OptionRow<Options>& r : rows) out.push_back(r.text);
    return out;
}

// Reads argv[1..] through the rows. False with a one-line message in error
// on an unknown option, a missing or unwanted value, or what a row refuses.
template <class Options>
bool parseOptionTable(std::span<const OptionRow<Options>> rows, int argc, const char* const* argv,
                      Options& opts, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        OptionWord w = splitOptionWord(argv[i]);
        const OptionRow<Options>* row = nullptr;
        for (const OptionRow<Options>& r : rows)
            if (w.name == r.text.name || (r.text.alias && w.name == r.text.alias)) row = &r;
        if (!row) {
            error = "unknown argument " + quoteInput(argv[i]);
            return false;
        }
        if (!row->text.argument && w.has_value) {
            error = "option " + w.name + " takes no value";
            return false;
        }
        if (row->text.argument && !w.has_value) {
            if (i + 1 >= argc) {
                error = "option " + w.name + " needs a value";
                return false;
            }
            w.value = argv[++i];
        }
        std::string complaint;
        if (!row->set(opts, w.value, complaint)) {
            error = w.name + " " + complaint;
            return false;
        }
    }
    return true;
}

// Rows' usual setters.
template <class Options, class Field>
OptionSet<Options> setTo(Field Options::*field, Field value) {
    return [=](Options& o, const std::string&, std::string&) {
        o.*field = value;
        return true;
    };
}
// A file or folder name; complaint when it is empty ("needs a file name").
template <class Options>
OptionSet<Options> setName(std::string Options::*field, const char* complaint) {
    return [=](Options& o, const std::string& v, std::string& error) {
        if (v.empty()) {
            error = complaint;
            return false;
        }
        o.*field = v;
        return true;
    };
}
