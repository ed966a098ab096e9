// STUB: replaced by the balls work.
#include "balls/spring.h"
#include "shell/game_state.h"
spring* spring::Create(float x, float y, float dx, float dy, int typ, spring* anchor, spring*) {
    spring* s = new spring;
    s->x = x; s->y = y; s->dx = dx; s->dy = dy; s->typ = typ; s->anchor = anchor; s->length = 100.0f;
    game.springs.AddLast(s);
    return s;
}
void spring::Update() {}
void drawSprings() {}
