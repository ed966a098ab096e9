// The best scores shown at presentation, over the picture and never in the
// canvas: the table after a game over that placed, and each difficulty's
// best beside it on the title menu.
#include "shell/score_layers.h"

#include <string>

#include "core/game_state.h"
#include "difficulty/difficulty.h"
#include "keep/score_table.h"
#include "notes/help_sheet.h"
#include "notes/pause_note.h"
#include "platform/present_overlay.h"
#include "shell/keepsakes.h"
#include "title/title.h"

namespace {

// The menu's colours: its resting pink and the white of the item under the pointer.
constexpr OverlayColor kPink{200, 180, 190, 1.0f};
constexpr OverlayColor kWhite{255, 255, 255, 1.0f};

// The title's labels: the text over four faint black copies down and to the right.
OverlayTextStyle labelStyle(const OverlayColor& colour, float scale, OverlayAlign align) {
    OverlayTextStyle s;
    s.font = game.font;
    s.scale = scale;
    s.color = colour;
    s.align = align;
    s.glow_radius = 0.7f;
    s.glow_dx = 2.5f;
    s.glow_dy = 2.5f;
    s.glow = {0, 0, 0, 0.1f};
    return s;
}

std::string placeText(int place) {
    if (place == 1) return "New best!";
    static const char* const suffix[] = {"th", "st", "nd", "rd"};
    return std::to_string(place) + (place < 4 ? suffix[place] : suffix[0]) + " place";
}

void paintGameOverTable() {
    const keep::ScoreTable* table = keptScores();
    const int place = lastPlace(), d = lastDifficulty();
    const bool over = table && game.lifes < 1 && !onTitleScreen() && d >= 0;
    setGameOverTableShown(over && (lastScoreLost() || place >= 1));
    if (!over) return;

    OverlayTextStyle head = labelStyle(kWhite, 1.3f, OverlayAlign::Centre);
    head.glow = {255, 190, 140, 0.12f};  // the warm light of the game's glows
    head.glow_radius = 2.5f;
    head.glow_dx = head.glow_dy = 0.0f;
    // A place is shown only for a score that is on disk for good.
    if (lastScoreLost()) {
        OverlayText("The score could not be kept", 320.0f, 306.0f, head);
        OverlayText("(the terminal says why)", 320.0f, 306.0f + OverlayLineHeight(head),
                    labelStyle(kPink, 0.9f, OverlayAlign::Centre));
        return;
    }
    if (place < 1) return;
    OverlayText(placeText(place), 320.0f, 306.0f, head);
    const OverlayTextStyle sub = labelStyle(kPink, 0.9f, OverlayAlign::Centre);
    OverlayText(std::string(difficulties[d].name) + " - best scores", 320.0f,
                306.0f + OverlayLineHeight(head), sub);

    // Two columns of five, ranks 1-5 on the left.
    const std::vector<keep::ScoreEntry>& row = table->rows[d];
    const float top = 306.0f + OverlayLineHeight(head) + OverlayLineHeight(sub) + 4.0f;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const bool mine = int(i) + 1 == place;
        OverlayTextStyle left = labelStyle(mine ? kWhite : kPink, 0.9f, OverlayAlign::Right);
        if (!mine) left.color.alpha = 0.75f;
        OverlayTextStyle right = left;
        right.align = OverlayAlign::Left;
        const float col = i < 5 ? 170.0f : 340.0f;
        const float y = top + float(i % 5) * OverlayLineHeight(left);
        OverlayText(std::to_string(i + 1) + ".", col + 18.0f, y, left);
        OverlayText(std::to_string(row[i].score), col + 24.0f, y, right);
        right.color.alpha *= 0.7f;
        OverlayText("level " + std::to_string(row[i].level), col + 96.0f, y, right);
    }
}

void paintTitleBests() {
    const keep::ScoreTable* table = keptScores();
    if (!table || !onTitleScreen()) return;
    for (int i = 0; i < kDifficulties; ++i) {
        const std::vector<keep::ScoreEntry>& row = table->rows[i];
        if (row.empty()) continue;
        const MenuItem& item = menu_items[i];
        const std::string best = std::to_string(row.front().score);
        // Under its item; quab mode sits above the row, so its best goes to its right.
        if (item.y < menu_items[0].y)
            OverlayText(best, float(item.x + item.w + 8), float(item.y) + 2.0f,
                        labelStyle(kPink, 0.75f, OverlayAlign::Left));
        else
            OverlayText(best, float(item.x) + float(item.w) / 2.0f, float(item.y) + 17.0f,
                        labelStyle(kPink, 0.75f, OverlayAlign::Centre));
    }
}

}  // namespace

void addScoreLayers() {
    static bool added = false;
    if (added) return;
    added = true;
    // Under the pause note (order 0), which dims everything beneath it.
    AddPresentLayer(paintGameOverTable, -1);
    AddPresentLayer(paintTitleBests, -1);
}
