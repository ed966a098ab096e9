#include "script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "options.h"
#include "platform/system.h"

namespace {

// Unlike the parser for options this one accepts a plus sign, so "+5" is frame 5. The digit loop
// has vetted the whole word, so strtoll needs no end pointer.
bool toInt(const std::string& word, long long lo, long long hi, long long& out) {
    if (word.empty()) return false;
    size_t i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (i == word.size()) return false;
    for (size_t k = i; k < word.size(); ++k)
        if (word[k] < '0' || word[k] > '9') return false;
    errno = 0;
    long long v = std::strtoll(word.c_str(), nullptr, 10);
    if (errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

// This limit and the next fit an int, which is what lets parseScript narrow the values into a and
// b.
constexpr long long kCoordLimit = 1000000;  // pointer coordinates, canvas pixels
constexpr long long kClientLimit = 100000;  // window client size
constexpr long long kFrameLimit = 1000000000000LL;
// Title frames a script may address: a few minutes of title, far more than
// any recording needs, and each costs a whole title frame before the game.
constexpr long long kTitleFrameLimit = 10000;

}  // namespace

bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptEvent>& out,
                 std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    std::vector<ScriptEvent> events;
    while (std::getline(in, raw)) {
        ++line_no;
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(line_no) + ": " + what;
            return false;
        };
        ScriptEvent e;
        e.line = line_no;
        long long n = 0;
        if (!toInt(w[0], -kFrameLimit, kFrameLimit, n))
            return fail(quoteInput(w[0]) + " is not a frame number");
        if (n < -kTitleFrameLimit)
            return fail("frame " + w[0] + " is more than " + std::to_string(kTitleFrameLimit) +
                        " title frames before the game");
        e.frame = n;
        if (w.size() < 2) return fail("missing event after the frame number");
        const std::string& ev = w[1];
        size_t want = 0;
        if (ev == "pointer") {
            e.kind = ScriptEvent::Pointer;
            want = 2;
        } else if (ev == "down" || ev == "up" || ev == "tap") {
            e.kind = ev == "down" ? ScriptEvent::Down
                     : ev == "up" ? ScriptEvent::Up
                                  : ScriptEvent::Tap;
            want = 1;
        } else if (ev == "key" || ev == "hold" || ev == "release") {
            e.kind = ev == "key"    ? ScriptEvent::Key
                     : ev == "hold" ? ScriptEvent::Hold
                                    : ScriptEvent::Release;
            want = 1;
        } else if (ev == "pad-plug" || ev == "pad-unplug") {
            e.kind = ev == "pad-plug" ? ScriptEvent::PadPlug : ScriptEvent::PadUnplug;
            want = 0;
        } else if (ev == "pad-stick" || ev == "pad-trigger") {
            e.kind = ev == "pad-stick" ? ScriptEvent::PadStick : ScriptEvent::PadTrigger;
            want = 2;
        } else if (ev == "pad-press" || ev == "pad-hold" || ev == "pad-release") {
            e.kind = ev == "pad-press"  ? ScriptEvent::PadPress
                     : ev == "pad-hold" ? ScriptEvent::PadHold
                                        : ScriptEvent::PadRelease;
            want = 1;
        } else if (ev == "focus-lost" || ev == "focus-gained" || ev == "minimise" ||
                   ev == "restore") {
            e.kind = ev == "focus-lost"     ? ScriptEvent::FocusLost
                     : ev == "focus-gained" ? ScriptEvent::FocusGained
                     : ev == "minimise"     ? ScriptEvent::Minimise
                                            : ScriptEvent::Restore;
            want = 0;
        } else if (ev == "resize") {
            e.kind = ScriptEvent::Resize;
            want = 2;
        } else {
            return fail("unknown event " + quoteInput(ev));
        }
        if (w.size() != want + 2)
            return fail(quoteInput(ev) + " takes " + std::to_string(want) + " argument" +
                        (want == 1 ? "" : "s") + ", found " + std::to_string(w.size() - 2));
        switch (e.kind) {
        case ScriptEvent::Pointer:
            for (int k = 0; k < 2; ++k) {
                if (!toInt(w[2 + k], -kCoordLimit, kCoordLimit, n))
                    return fail("pointer coordinate " + quoteInput(w[2 + k]) +
                                " is not a whole number within " + std::to_string(kCoordLimit));
                (k == 0 ? e.a : e.b) = int(n);
            }
            break;
        case ScriptEvent::Down:
        case ScriptEvent::Up:
        case ScriptEvent::Tap:
            if (w[2] == "left")
                e.a = MOUSE_LEFT;
            else if (w[2] == "right")
                e.a = MOUSE_RIGHT;
            else
                return fail("button must be left or right, not " + quoteInput(w[2]));
            break;
        case ScriptEvent::Key:
        case ScriptEvent::Hold:
        case ScriptEvent::Release: {
            // place-a .. place-s: the keys where QWERTY has A, D, W and S,
            // whatever the layout prints on them (the letter "a" is the letter).
            static const struct {
                const char* name;
                int code;
            } keys[] = {{"escape", KEY_ESCAPE},
                        {"space", KEY_SPACE},
                        {"enter", KEY_ENTER},
                        {"left", KEY_LEFT},
                        {"right", KEY_RIGHT},
                        {"up", KEY_UP},
                        {"down", KEY_DOWN},
                        {"place-a", KEY_PLACE_A},
                        {"place-d", KEY_PLACE_D},
                        {"place-w", KEY_PLACE_W},
                        {"place-s", KEY_PLACE_S},
                        {"p", KEY_P},
                        {"r", KEY_R},
                        {"f", KEY_F},
                        {"f1", KEY_F1},
                        {"h", KEY_H},
                        {"m", KEY_M},
                        {"a", 'A'},
                        {"comma", 188},
                        {"capslock", 20}};
            e.a = 0;
            std::string names;
            for (const auto& k : keys) {
                if (w[2] == k.name) e.a = k.code;
                names += names.empty() ? "" : &k == std::end(keys) - 1 ? " or " : ", ";
                names += k.name;
            }
            if (e.a == 0) return fail("key must be " + names + ", not " + quoteInput(w[2]));
            break;
        }
        case ScriptEvent::PadStick:
            for (int k = 0; k < 2; ++k) {
                if (!toInt(w[2 + k], -32768, 32767, n))
                    return fail("stick value " + quoteInput(w[2 + k]) +
                                " must be from -32768 to 32767");
                (k == 0 ? e.a : e.b) = int(n);
            }
            break;
        case ScriptEvent::PadTrigger:
            if (w[2] == "left")
                e.a = PAD_TRIGGERLEFT;
            else if (w[2] == "right")
                e.a = PAD_TRIGGERRIGHT;
            else
                return fail("trigger must be left or right, not " + quoteInput(w[2]));
            if (!toInt(w[3], 0, 32767, n))
                return fail("trigger value " + quoteInput(w[3]) + " must be from 0 to 32767");
            e.b = int(n);
            break;
        case ScriptEvent::PadPress:
        case ScriptEvent::PadHold:
        case ScriptEvent::PadRelease: {
            static const struct {
                const char* name;
                int button;
            } buttons[] = {{"a", PAD_A},
                           {"b", PAD_B},
                           {"x", PAD_X},
                           {"y", PAD_Y},
                           {"back", PAD_BACK},
                           {"start", PAD_START},
                           {"left-shoulder", PAD_LEFTSHOULDER},
                           {"right-shoulder", PAD_RIGHTSHOULDER},
                           {"dpad-up", PAD_DPAD_UP},
                           {"dpad-down", PAD_DPAD_DOWN},
                           {"dpad-left", PAD_DPAD_LEFT},
                           {"dpad-right", PAD_DPAD_RIGHT}};
            e.a = -1;
            std::string names;
            for (const auto& b : buttons) {
                if (w[2] == b.name) e.a = b.button;
                names += names.empty() ? "" : &b == std::end(buttons) - 1 ? " or " : ", ";
                names += b.name;
            }
            if (e.a < 0) return fail("pad button must be " + names + ", not " + quoteInput(w[2]));
            break;
        }
        case ScriptEvent::Resize:
            for (int k = 0; k < 2; ++k) {
                if (!toInt(w[2 + k], 1, kClientLimit, n))
                    return fail("window size " + quoteInput(w[2 + k]) + " must be from 1 to " +
                                std::to_string(kClientLimit));
                (k == 0 ? e.a : e.b) = int(n);
            }
            break;
        case ScriptEvent::FocusLost:
        case ScriptEvent::FocusGained:
        case ScriptEvent::Minimise:
        case ScriptEvent::Restore:
        case ScriptEvent::PadPlug:
        case ScriptEvent::PadUnplug:
            break;
        }
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& x, const ScriptEvent& y) { return x.frame < y.frame; });
    out = std::move(events);
    return true;
}

bool loadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
    std::error_code ec;
    std::ifstream f(path, std::ios::binary);
    // On some systems a directory opens like a file, so it is ruled out by name. Passing ec makes
    // that test report trouble without throwing.
    if (!f || std::filesystem::is_directory(path, ec)) {
        error = "cannot read script " + quoteInput(path, 200);
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    // Only a real read error counts. An empty file sets a fail flag on ss, not on f, and parses as
    // a script with no events.
    if (f.bad()) {
        error = "cannot read script " + quoteInput(path, 200);
        return false;
    }
    // The path doubles as the name that starts each message about a line.
    return parseScript(ss.str(), path, out, error);
}
