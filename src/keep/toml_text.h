#pragma once
// Reading a keepsake file's TOML text, the part the score table and the
// settings share.
#include <toml++/toml.h>

#include <string>
#include <string_view>

namespace keep {

// Parses text into doc; when it is not TOML, problem says where and why.
bool ParseTomlText(std::string_view text, toml::table& doc, std::string& problem);

// What a file holds that this version does not know, as TOML text that
// reads back as the same keys, to be written back as it was. False when the
// TOML library cannot write one of them faithfully (a key with a tab, say).
bool KeptText(const toml::table& unknown, std::string& text);

// Collects the problems of a file that parsed: the first one found is the
// one told, and any makes the file bad.
class FirstProblem {
public:
    explicit FirstProblem(std::string& problem) : problem_(problem) {}
    void note(const std::string& p) {
        if (good_) problem_ = p;
        good_ = false;
    }
    bool good() const { return good_; }

private:
    std::string& problem_;
    bool good_ = true;
};

}  // namespace keep
