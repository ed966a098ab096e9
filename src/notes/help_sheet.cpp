#include "notes/help_sheet.h"

#include <string>
#include <utility>
#include <vector>

#include "notes/note_state.h"
#include "notes/note_style.h"
#include "platform/present_overlay.h"
#include "platform/system.h"

namespace {

std::vector<HelpPiece> pieces;

void drawPiece(const HelpPiece& p, float y) {
    const float x = 56.0f;
    OverlayImage(*p.image, p.frame, x, y, 1.0f, 1.0f, ALPHABLEND, p.tint);
    if (p.light) OverlayImage(*p.light, 0, x, y, 1.0f, 0.8f, LIGHTBLEND);
    OverlayText(p.name, 84.0f, y - 8.0f, noteStyle(kWhite));
    OverlayText(p.does, 178.0f, y - 8.0f, noteStyle(kRose));
}

}  // namespace

bool helpSheetShown() { return note_state.help_shown; }

void setHelpPieces(std::vector<HelpPiece> list) { pieces = std::move(list); }

void setOnTitleScreen(bool on) { note_state.on_title = on; }
bool onTitleScreen() { return note_state.on_title; }

void showHelpSheet() {
    note_state.help_shown = true;
    WaitAnyKey();
    note_state.help_shown = false;
}

void paintHelpSheet() {
    if (!note_state.help_shown) return;
    OverlayShade({8, 4, 16, 0.86f});
    OverlayTextStyle head = noteStyle(kRose, 1.6f, OverlayAlign::Centre);
    head.glow_radius = 1.5f;
    head.glow = {120, 60, 160, 0.12f};
    OverlayText("How to play", 320.0f, 14.0f, head);

    OverlayText("Catch what falls:", 36.0f, 50.0f, noteStyle(kWhite));
    // Ten pieces sit 23 apart; more draw closer so the rules below stay clear.
    const float step = pieces.size() > 10 ? 207.0f / float(pieces.size() - 1) : 23.0f;
    float y = 84.0f;
    for (const HelpPiece& p : pieces) {
        drawPiece(p, y);
        y += step;
    }

    const OverlayTextStyle text = noteStyle(kRose);
    const float line = OverlayLineHeight(text) + 2.0f;
    y = 318.0f;
    const InputDevice device = DeviceInUse();
    const char* rules[] = {
        "Ropes hang from the paddle to the walls and throw back a ball the",
        "paddle misses while they hold charge (side gauges); each bounce",
        "off the paddle charges both.",
    };
    for (const char* r : rules) {
        OverlayText(r, 36.0f, y, text);
        y += line;
    }
    // The powers and the keys of the device in use.
    std::string hands[3];
    std::string keys;
    const bool title = onTitleScreen();
    if (device == InputDevice::Pad) {
        hands[0] = "Steer with the left stick or the d-pad; hold the left trigger or";
        hands[1] = "shoulder for the magnet (pulls balls and tokens), the right for the";
        hands[2] = "brake (slows the balls); the bars at the top show their energy.";
        keys = title ? "d-pad choose   A start   Back help   (keys: F fullscreen, Escape quit)"
                     : "Start pause   Back help   (keys: M sound, F fullscreen, Escape quit)";
    } else if (device == InputDevice::Keyboard) {
        const std::string a = PlaceKeyName(KEY_PLACE_A), d = PlaceKeyName(KEY_PLACE_D);
        const std::string w = PlaceKeyName(KEY_PLACE_W), s = PlaceKeyName(KEY_PLACE_S);
        hands[0] = "Steer with Left and Right or " + a + " and " + d + "; hold Up or " + w +
                   " for the magnet";
        hands[1] =
            "(pulls balls and tokens), Down or " + s + " for the brake (slows the balls); the bars";
        hands[2] = "at the top show their energy.";
        keys = title ? "arrows choose   Enter start   F fullscreen   F1 or H help   Escape quit"
                     : "P pause   M sound on/off   F fullscreen   F1 help   Escape quit";
    } else {
        hands[0] = "Hold the left button for the magnet (pulls balls and tokens), the";
        hands[1] = "right for the brake (slows the balls); the bars at the top show";
        hands[2] = "their energy.";
        keys = title ? "P pause   M sound on/off   F fullscreen   F1 or H help   Escape quit"
                     : "P pause   M sound on/off   F fullscreen   F1 help   Escape quit";
    }
    for (const std::string& h : hands) {
        OverlayText(h.c_str(), 36.0f, y, text);
        y += line;
    }
    y += 4.0f;
    OverlayText(keys.c_str(), 320.0f, y, noteStyle(kWhite, 1.0f, OverlayAlign::Centre));
    OverlayText(
        device == InputDevice::Pad ? "press A, Start or Back to go back" : "press a key to go back",
        320.0f, 456.0f, noteStyle({200, 180, 190, 0.6f}, 1.0f, OverlayAlign::Centre));
}

void paintTitleHint() {
    if (!onTitleScreen() || note_state.help_shown) return;
    // As the title's own labels: a faint shadow, then the line at a quarter.
    OverlayTextStyle hint = noteStyle({200, 180, 190, 0.25f});
    hint.glow_radius = 0.5f;
    hint.glow_dx = hint.glow_dy = 2.5f;
    hint.glow = {0, 0, 0, 0.05f};
    // The pad's and the keyboard's ways to the menu, with the help key.
    const InputDevice device = DeviceInUse();
    const char* line = device == InputDevice::Pad        ? "d-pad, a: play   back: help"
                       : device == InputDevice::Keyboard ? "arrows, enter: play   h, f1: help"
                                                         : "h, f1: help";
    OverlayText(line, 199.0f, 389.0f, hint);
}
