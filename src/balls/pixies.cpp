// STUB: replaced by the balls work.
#include "balls/pixies.h"
pixies* pixies::Create(float x, float y, float dx, float dy) {
    pixies* p = new pixies;
    p->x = x; p->y = y; p->dx = dx; p->dy = dy;
    return p;
}
void pixies::Update() {}
void pixies::Draw(int, int) {}
void drawParticles(float, float) {}
void emitSpark() {}
