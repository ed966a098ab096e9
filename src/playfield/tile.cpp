// STUB: replaced by the playfield work.
#include "playfield/tile.h"
Tile* Tile::Create(int x, int y, int anim, int typ) {
    Tile* t = new Tile;
    t->x = float(x); t->y = float(y); t->anim = anim; t->typ = typ;
    return t;
}
void Tile::Update() {}
void Tile::Draw(int, int, int) {}
void updateTiles() {}
