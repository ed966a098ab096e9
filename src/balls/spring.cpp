#include "balls/spring.h"

#include <cmath>

#include "core/game_state.h"
#include "platform/graphics.h"

namespace {

// One link from p to n, drawn in the colour of n's glow. On the left rope the
// walk runs leftward, so the slope is taken the other way round to shade both
// ropes alike. On a finer canvas the link runs between the nodes themselves,
// joined to the links either side (before ends at p, after starts at n).
void drawLink(const spring* before, const spring* p, const spring* n, const spring* after,
              bool left) {
    const int ix = int(p->x), iy = int(p->y);
    auto link = [&](float off) {
        LineLink l;
        l.x1 = p->x + off;
        l.y1 = p->y + off;
        l.x2 = n->x + off;
        l.y2 = n->y + off;
        if ((l.before = before != nullptr)) {
            l.x0 = before->x + off;
            l.y0 = before->y + off;
        }
        if ((l.after = after != nullptr)) {
            l.x3 = after->x + off;
            l.y3 = after->y + off;
        }
        return l;
    };
    SetAlpha(0.3f);
    SetColor(0, 0, 0);
    DrawLinkedLine(float(ix + 4), float(iy + 4), n->x + 4.0f, n->y + 4.0f, link(4.0f));

    SetAlpha(0.5f);
    const float t = left ? (float(iy) - n->y) / 12.0f + 0.3f : (n->y - float(iy)) / 12.0f + 0.3f;
    const float f = 1.0f - std::fabs(t);
    SetColor(int(100.0f * f + n->r), int(90.0f * f + n->g), int(80.0f * f + n->b));
    const LineLink l = link(0.0f);
    DrawLinkedLine(float(ix), float(iy), n->x, n->y, l);

    if (n->b != 0.0f) {
        SetAlpha(0.02f);
        SetBlend(LIGHTBLEND);
        for (int w = int(n->b / 16.0f); w >= 0; --w) {
            SetLineWidth(float(w + 1));
            DrawLinkedLine(float(ix), float(iy), n->x, n->y, l);
        }
        SetBlend(ALPHABLEND);
    }
    SetLineWidth(1.0f);
}

}  // namespace

spring* drawRope(spring* p, float x, float y, bool left) {
    if (!p) return nullptr;
    p->x = x;
    p->y = y;
    const spring* before = nullptr;
    for (int i = 0; i < game.rope_len + 1; ++i) {
        spring* n = game.springs.After(p);
        if (!n) return nullptr;
        // The wall node ends the rope: the next node in the list is the other rope's.
        const spring* after = i < game.rope_len ? game.springs.After(n) : nullptr;
        drawLink(before, p, n, after, left);
        before = p;
        p = n;
    }
    p->Update();
    return p;
}

spring* spring::Create(float x, float y, float dx, float dy, int typ, spring* anchor, spring*) {
    spring* s = new spring;
    s->x = x;
    s->y = y;
    s->dx = dx;
    s->dy = dy;
    s->typ = typ;
    s->anchor = anchor;
    s->length = 100.0f;
    game.springs.AddLast(s);
    return s;
}

void spring::Update() {
    // From this node toward the paddle: each link pulls on its anchor before
    // the anchor takes its own step. The two end nodes never move and are never
    // damped, so the pull piles up in their velocity for as long as the game
    // runs (a wall node's velocity steers a ball caught there). It stays finite:
    // a pull of a few whole units stops adding to a float past about 6.7e7.
    for (spring* s = this; s->typ > 0 && s->anchor; s = s->anchor) {
        spring* a = s->anchor;
        float ux = a->x - s->x, uy = a->y - s->y;
        const float d2 = ux * ux + uy * uy;
        float d = 0.0f;
        if (d2 != 0.0f) {
            d = std::sqrt(d2);
            ux /= d;
            uy /= d;
        }
        if (d > 2.0f) {
            const float f = float(int((d - 2.0f) / 2.0f * 0.95f));  // whole units only
            s->dx += f * ux;
            s->dy += f * uy;
            a->dx -= f * ux;
            a->dy -= f * uy;
        }
        if (s->typ != 2) {
            s->x += s->dx;
            s->y += s->dy;
            s->dx *= 0.9f;
            s->dy *= 0.9f;
            s->dy += game.gravity;
        }

        s->r *= 0.8f;
        s->g *= 0.8f;
        s->b *= 0.8f;
        if (s->child) {
            s->child->r += 0.1f * s->r;
            s->child->g += 0.102f * s->g;
            s->child->b += 0.108f * s->b;
        }
        a->r += 0.1f * s->r;
        a->g += 0.102f * s->g;
        a->b += 0.108f * s->b;
        if (s->r < 1.0f) s->r = 0.0f;
        if (s->g < 1.0f) s->g = 0.0f;
        if (s->b < 1.0f) s->b = 0.0f;
    }
}

void drawSprings() {
    spring* left_wall = drawRope(game.springs.First(), game.paddle_x - game.paddle_scale * 32.0f,
                                 game.paddle_y, true);
    if (left_wall)
        drawRope(game.springs.After(left_wall), game.paddle_x + game.paddle_scale * 32.0f,
                 game.paddle_y, false);
}
