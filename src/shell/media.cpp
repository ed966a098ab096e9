#include "shell/media.h"

#include "platform/graphics.h"
#include "platform/system.h"
#include "shell/game_state.h"

void registerMedia() {
    for (std::size_t i = 0; i < embedded_media_count; ++i)
        RegisterEmbedded(embedded_media[i].name, embedded_media[i].bytes, embedded_media[i].size);
}

namespace {

// One row of the catalogue. Framed images are cut into count cells of w x h;
// count 0 loads a single filtered image.
struct CatalogueRow {
    const char* name;
    ImagePtr* field;
    int w = 0, h = 0, count = 0;
};

void load(const CatalogueRow& row) {
    if (row.count == 0)
        *row.field = ReadImage(row.name, FILTEREDIMAGE);
    else
        *row.field = ReadFramedImage(row.name, row.w, row.h, 0, row.count, -1);
}

}  // namespace

void loadMedia() {
    GameState& g = game;
    const CatalogueRow before_font[] = {
        {"media\\back1.png", &g.backs[0]},
        {"media\\back2.png", &g.backs[1]},
        {"media\\back3.png", &g.backs[2]},
        {"media\\back4.png", &g.backs[3]},
        {"media\\back5.png", &g.backs[4]},
        {"media\\pipes.png", &g.img_pipes, 32, 32, 8},
        {"media\\tiles.png", &g.img_tiles, 32, 20, 18},
        {"media\\tiles_collide.png", &g.img_tiles_collide},
        {"media\\tile_arc.png", &g.img_tile_arc, 32, 20, 3},
        {"media\\tile_evileye.png", &g.img_tile_evileye},
        {"media\\tile_evilpower.png", &g.img_tile_evilpower, 32, 20, 3},
        {"media\\tile_drainpower.png", &g.img_tile_drainpower, 32, 20, 3},
        {"media\\tileball_lite.png", &g.img_tileball_lite},
        {"media\\tile_pipes.png", &g.img_tile_pipes, 32, 20, 9},
        {"media\\collide\\tiles20.png", &g.img_collide_tiles[0]},
        {"media\\collide\\tiles21.png", &g.img_collide_tiles[1]},
        {"media\\collide\\tiles22.png", &g.img_collide_tiles[2]},
        {"media\\collide\\tiles23.png", &g.img_collide_tiles[3]},
        {"media\\collide\\tiles24.png", &g.img_collide_tiles[4]},
        {"media\\collide\\tiles25.png", &g.img_collide_tiles[5]},
        {"media\\collide\\tiles26.png", &g.img_collide_tiles[6]},
        {"media\\collide\\tiles27.png", &g.img_collide_tiles[7]},
        {"media\\collide\\tiles28.png", &g.img_collide_tiles[8]},
        {"media\\lite.png", &g.img_lite},
        {"media\\halo.png", &g.img_halo},
        {"media\\paddle.png", &g.img_paddle, 64, 20, 11},
        {"media\\paddle_hard.png", &g.img_paddle_hard},
        {"media\\ball.png", &g.img_ball},
        {"media\\ball_spec.png", &g.img_ball_spec},
        {"media\\kelvorin.png", &g.img_logo},
        {"media\\title.png", &g.img_title},
        {"media\\pix.png", &g.img_pix},
        {"media\\vignette.png", &g.img_vignette},
        {"media\\energy.png", &g.img_energy},
        {"media\\energy_case.png", &g.img_energy_case},
        {"media\\crazycrap.png", &g.img_crazycrap},
        {"media\\crazycrap_mask.png", &g.img_crazycrap_mask},
    };
    const CatalogueRow after_font[] = {
        {"media\\glass_distort.png", &g.img_glass_distort},
        {"media\\glass_normals.png", &g.img_glass_normals},
        {"media\\glass_alter.png", &g.img_glass_alter},
    };
    for (const CatalogueRow& row : before_font) load(row);
    g.font = ReadFont("media\\font.ttf", 14, 4);
    for (const CatalogueRow& row : after_font) load(row);
}
