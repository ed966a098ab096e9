// The paddle bounce and the rope catches of a falling ball.
#include "balls/ball.h"

#include <cmath>

#include "balls/spring.h"
#include "core/game_state.h"
#include "platform/graphics.h"
#include "sound/sound.h"

namespace {

// The node rope_len + 2 places after the left paddle node starts the right rope.
spring* rightPaddleNode() {
    spring* n = game.springs.First();
    for (int i = 0; n && i < game.rope_len + 2; ++i) n = game.springs.After(n);
    return n;
}

}  // namespace

void Ball::collidePaddle(float mx, float my, int half_width) {
    ClearCollisionLayers(0);
    // Both shapes grow taller when ball and paddle close in fast, so a quick
    // ball cannot step through the paddle between two frames.
    SetDrawScale(game.paddle_scale + 0.2f, 1.0f + std::fabs(my - dy) * 0.1f);
    PixelCollide(game.img_paddle, float(int(game.paddle_x)), float(int(game.paddle_y)), 0, 0, 1, 0);
    const bool hit = !PixelCollide(game.img_ball, float(int(x)), float(int(y)), 0, 1, 0, 0).empty();

    if (hit) {
        EmitSound(Sound::PaddleHit, x, ballspeed / 10.0f,
                  half_width > 0 ? (x - game.paddle_x) / float(half_width) : 0.0f);
        game.paddle_light_frame = 9;
        game.paddle_glow = 0.5f;
        dy = -dy;
        y += dy;
        // Aim: the further off centre, the harder the sideways push. A paddle
        // too narrow to have a half-width gives no aim instead of an infinity.
        const float aim = float(half_width) * 0.2f;
        if (aim != 0.0f) dx += (x - game.paddle_x) / aim;
        newspd = dx * dx + dy * dy;
        if (newspd != 0.0f) {
            newspd = ballspeed * 0.95f / std::sqrt(newspd);
            dx *= newspd;
            dy *= newspd;
        }
        dx += mx;
        dy += my;
        collide = 1;
        game.right_rope_charge += 0.25f;
        game.left_rope_charge += 0.25f;
        return;
    }

    if (game.left_rope_charge + game.right_rope_charge > 0.0f) {
        SetDrawScale(1.0f, 1.0f);
        if (x < game.paddle_x)
            catchOnRope(game.springs.First(), true);
        else
            catchOnRope(rightPaddleNode(), false);
    }
}

bool Ball::catchOnRope(spring* paddle_node, bool left) {
    float& charge = left ? game.left_rope_charge : game.right_rope_charge;
    int& drag = left ? game.left_rope_drag : game.right_rope_drag;
    if (charge <= 0.75f) {
        drag = 0;  // an empty rope also leaves drag mode
        return false;
    }
    // The left rope's band reaches further below its nodes than the right one's.
    const float below = left ? 15.0f : 5.0f;

    spring* p = paddle_node;
    for (int i = 0; p && i < game.rope_len + 1; ++i) {
        spring* n = game.springs.After(p);
        if (!n) break;
        const bool captured =
            n->x - 15.0f < x && x < n->x + 15.0f && n->y - 5.0f < y && y < n->y + below;
        if (!captured) {
            p = n;
            continue;
        }

        // Direction from the node back toward the paddle end of the rope.
        float ux = p->x - n->x, uy = p->y - n->y;
        const float len2 = ux * ux + uy * uy;
        if (len2 != 0.0f) {
            const float len = std::sqrt(len2);
            ux /= len;
            uy /= len;
            dy *= left ? ux : -ux;
        } else {
            ux = uy = 0.0f;
        }

        if (drag == 0) {
            dy = -dy + n->dy;
            dx = (ballspeed + n->dy) * (left ? uy : -uy);
            if (-10.0f < n->dy && n->dy < 10.0f) n->dy += dy;
            if (-10.0f < n->dx && n->dx < 10.0f) n->dx += dx;
            n->b += 255.0f;
            n->g += 220.0f;
            n->r += 150.0f;
        } else {
            // Drag mode: the ball rides along with the node.
            if (-10.0f < n->dy && n->dy < 10.0f) n->dy += dy;
            if (-10.0f < n->dx && n->dx < 10.0f) n->dx += dx;
            dx = n->dx;
            dy = n->dy;
            n->b += 25.0f;
            n->g += 40.0f;
            n->r += 255.0f;
        }

        EmitSound(drag == 0 ? Sound::RopeCatch : Sound::RopeDrag, x, ballspeed / 10.0f);
        if (left) x = n->x;
        collide = 1;
        charge -= 1.0f;
        y = n->y - 6.0f;
        return true;
    }
    return false;
}
