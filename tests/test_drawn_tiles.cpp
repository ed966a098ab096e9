// Which face each tile kind shows, in place and loose, and where a loose
// piece leaves the screen.
#include <gtest/gtest.h>

#include <vector>

#include "playfield/tile.h"
#include "playfield/tile_kinds.h"
#include "support/game_fixture.h"

namespace {

using TileFaces = GameFixture;

TEST_F(TileFaces, EachKindShowsItsFaceInPlaceAndLoose) {
    int kinds_with_faces = 0;
    for (const TileKind& k : tileKinds()) {
        if (k.picture != &GameMedia::img_tiles || k.loose < 0) continue;
        ++kinds_with_faces;
        for (int state : {0, 1}) {
            const int want = state == 0 ? k.in_place : k.loose;
            if (want < 0) continue;
            SCOPED_TRACE(testing::Message() << "kind " << k.typ << " state " << state);
            game.tiles = List<Tile>();
            Tile* t = game.tiles.AddLast(Tile::Create(200, 150, 0, k.typ));
            t->state = state;
            std::vector<DrawCall> calls = record([&] { t->Draw(10, 10, 0); });
            const DrawCall* face = nullptr;
            for (const DrawCall& d : calls)
                if (d.kind == DrawCall::Sprite && d.image == game.img_tiles.get()) {
                    face = &d;
                    break;
                }
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->frame, want);
            // The tint the table gives is the face's colour.
            EXPECT_EQ(face->state.r, k.tint.r);
            EXPECT_EQ(face->state.g, k.tint.g);
            EXPECT_EQ(face->state.b, k.tint.b);
        }
    }
    EXPECT_GE(kinds_with_faces, 16);  // every brick, capsule and curse of the tile sheet
}

TEST_F(TileFaces, LoosePieceLeavesOnlyPastTheScreenEdges) {
    struct Row {
        float y;
        bool stays;
    };
    // Both limits still belong to the screen: 480 and -20 stay, and half a unit further the piece
    // goes.
    const Row rows[] = {{480.0f, true}, {480.5f, false}, {-20.0f, true}, {-20.5f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        game.tiles = List<Tile>();
        Tile* t = game.tiles.AddLast(Tile::Create(100, 0, 0, kTilePlain));
        t->state = 1;
        t->y = r.y;
        t->tmpx = 110.0f;
        t->tmpy = r.y + 10.0f;
        t->Update();
        // Update may have taken the piece out of the list, so the check counts the list and no
        // longer touches t.
        EXPECT_EQ(game.tiles.Count(), r.stays ? 1u : 0u);
    }
}

}  // namespace
