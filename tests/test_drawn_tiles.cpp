// Which face each tile kind shows, in place and loose, and where a loose
// piece leaves the screen.
#include <gtest/gtest.h>

#include <vector>

#include "playfield/tile.h"
#include "support/game_fixture.h"

namespace {

using TileFaces = GameFixture;

// Each tile is built through Tile::Create, put into the wanted state by hand and drawn under the
// recorder. The frame of the first sprite taken from the tile image counts as its face, so sprites
// drawn after it are not checked here.
TEST_F(TileFaces, EachKindShowsItsFaceInPlaceAndLoose) {
    struct Row {
        int kind;
        int in_place, loose;  // frame of "media\tiles.png"; -1: no such state
    };
    const Row rows[] = {
        {kTilePlain, 0, 6},
        {kTileMagnet, 1, 7},
        {kTileBrake, 1, 7},
        {kTileDouble, 2, 8},
        {kTileArmoured, 3, 9},
        {kTileArmouredCracked, 4, 10},
        {kTileArmouredCrackedTwice, 9, 9},
        {kTileArmouredGlowing, 6, 6},
        {kTileMultiBall, 5, 11},
        {kTileCracked, 8, 8},
        {kTileGrowth, 12, 13},
        {kTileSkull, 14, 14},
        {kTileShrinkCapsule, -1, 15},
        {kTileGravityCapsule, -1, 16},
        {kTileSparkCapsule, -1, 17},
        {kTileDrainCapsule, -1, 17},
    };
    for (const Row& r : rows) {
        for (int state : {0, 1}) {
            const int want = state == 0 ? r.in_place : r.loose;
            // Capsules have no in-place row, so their state 0 is skipped and only the loose frame
            // is tested.
            if (want < 0) continue;
            SCOPED_TRACE(testing::Message() << "kind " << r.kind << " state " << state);
            game.tiles = List<Tile>();
            Tile* t = game.tiles.AddLast(Tile::Create(200, 150, 0, r.kind));
            t->state = state;
            std::vector<DrawCall> calls = record([&] { t->Draw(10, 10, 0); });
            const DrawCall* face = nullptr;
            for (const DrawCall& d : calls)
                if (d.kind == DrawCall::Sprite && d.image == game.img_tiles.get()) {
                    face = &d;
                    break;
                }
            // A null face ends the whole test here, before it is dereferenced below.
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->frame, want);
        }
    }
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
