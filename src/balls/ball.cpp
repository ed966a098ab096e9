#include "balls/ball.h"

#include <cmath>

#include "core/game_state.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "sound/sound.h"

Ball* Ball::Create(int x, int y, float dx, float dy) {
    Ball* b = new Ball;
    game.active_balls += 1;
    b->x = float(x);
    b->y = float(y);
    b->dx = dx;
    b->dy = dy;
    b->r = RandomInt(200, 255);
    b->g = RandomInt(200, 255);
    b->b = RandomInt(200, 255);
    return b;
}

void Ball::Update(float mx, float my) {
    // Every wall test looks at where the ball would go, even after an
    // earlier test has already moved or turned it.
    const float nx = x + dx;
    const float ny = y + dy;

    // At x 28 with dx -5, nx is 23: x becomes 27, dx becomes 5, and the move below ends at 32.
    if (nx < 26.0f) {
        x = 27.0f;
        dx = -dx;
        EmitSound(Sound::WallHit, x, std::fabs(dx) / 8.0f);
    }
    if (nx > 614.0f) {
        x = 613.0f;
        dx = -dx;
        EmitSound(Sound::WallHit, x, std::fabs(dx) / 8.0f);
    }

    // The ceiling pipe is solid except over its opening (edges included in the opening).
    const float top = game.field_top;
    // With the opening at its start values, left 640 and right 0, one of the two nx tests holds
    // for any position, so the pipe is closed all along.
    if (top - 25.0f < ny && ny < top &&
        (nx < float(game.opening_left) || nx > float(game.opening_right))) {
        EmitSound(Sound::CeilingHit, x, std::fabs(dy) / 8.0f);
        if (y >= top - 12.0f) {  // met from below
            // A ball already moving away keeps its speed; turning it again would send it back into
            // the pipe.
            if (dy < 0.0f) dy = -dy + game.field_speed;
            y = top + dy + 2.0f;
        } else {  // met from above, while the pipe slides
            if (dy > 0.0f) dy = -dy + game.field_speed;
            y = top + dy - 25.0f;
        }
    }

    if (y < 44.0f) {
        EmitSound(Sound::CeilingHit, x, std::fabs(dy) / 8.0f);
        y = 45.0f;
        dy = std::fabs(dy);
    }

    if (ny > 472.0f) {
        game.active_balls -= 1;
        // The last one: the life lost says it, a frame later.
        if (game.active_balls > 0) EmitSound(Sound::BallLost, x, 1.0f);
        game.balls.Remove(this);
    } else {
        ox = x;
        oy = y;
        x += dx;
        y += dy;

        const int half_width = int(32.0f * game.paddle_scale);
        // A ball just caught still lies close to the paddle or rope, so one update passes without
        // a test.
        if (collide != 0) {
            collide = 0;
        } else if (dy > 0.0f) {
            collidePaddle(mx, my, half_width);
        }

        rot += 10.0f;
        dy += game.gravity;
        if (size > 1.0f) size -= 0.0001f;
    }

    if (dx != 0.0f || dy != 0.0f) {
        ballspeed = std::sqrt(dx * dx + dy * dy);
        const float limit = float(game.ball_speed);
        // Scales both parts alike, so the direction stays: (9, 12) has speed 15 and becomes (6, 8)
        // at limit 10.
        if (ballspeed > limit) {
            dx = limit * (dx / ballspeed);
            dy = limit * (dy / ballspeed);
            ballspeed = limit;
        }
    }
    block = 0;
}

Pull pullToward(float to_x, float to_y, float x, float y, float reach) {
    Pull u{to_x - x, to_y - y};
    const float len2 = u.x * u.x + u.y * u.y;
    if (len2 != 0.0f) {
        const float k = reach / std::sqrt(len2);
        u.x *= k;
        u.y *= k;
    }
    return u;
}

void Ball::pullAll(int px, int py, float strength) {
    game.balls.Each([&](Ball* b) {
        if (b->block != 0) return;
        const Pull u = pullToward(float(px), float(py), b->x, b->y, 4.2f);
        b->dx += u.x * strength;
        b->dy += u.y * strength;
        b->ballspeed += strength;
    });
}

void Ball::brakeAll(float factor) {
    game.balls.Each([&](Ball* b) {
        if (b->block != 0) return;
        b->dx *= factor;
        b->dy *= factor;
        b->ballspeed *= factor;
        game.gravity *= factor;  // once per slowed ball
    });
}

// Mode 0 uses the ball's own tint and then sets white; other modes keep the caller's colour, for
// the highlight too. The draw scale stays at the ball's size on return.
void Ball::Draw(int ox_, int oy_, int mode) {
    const float px = x + float(ox_);
    const float py = y + float(oy_);
    SetDrawScale(size, size);
    SetDrawAngle(rot);
    SetAlpha(1.0f);
    if (mode == 0) {
        SetColor(r, g, b);
        DrawSprite(game.img_ball, px, py, 0);
        SetColor(255, 255, 255);
    } else {
        DrawSprite(game.img_ball, px, py, 0);
    }
    // The highlight stays upright: the light does not spin with the ball.
    SetDrawAngle(0.0f);
    SetBlend(LIGHTBLEND);
    DrawSprite(game.img_ball_spec, px, py, 0);
    SetBlend(ALPHABLEND);
}

void serveBall() {
    const float dx = 2.0f + RandomReal(-0.5f, 0.5f);
    // The upward start relies on ball_speed being above 5: 10 gives dy -5.
    game.balls.AddLast(Ball::Create(17, 407, dx, float(5 - game.ball_speed)));
}

void updateBalls() {
    const float mx = game.paddle_x - game.paddle_prev_x;
    const float my = game.paddle_y - game.paddle_prev_y;
    game.paddle_prev_x = game.paddle_x;
    game.paddle_prev_y = game.paddle_y;

    // The life is taken at the serve, not when the ball drops, and the new ball first moves on the
    // next call.
    if (game.active_balls == 0 && game.lifes > 0) {
        serveBall();
        game.paddle_scale = 1.0f;
        game.paddle_size_timer = 0.0f;
        game.lifes -= 1;
        // The serve that spends the last life starts the game-over screen.
        EmitSound(game.lifes > 0 ? Sound::LifeLost : Sound::GameOver, 320.0f, 1.0f);
        return;
    }
    game.balls.Each([&](Ball* b) { b->Update(mx, my); });
}

void drawBalls(int ox, int oy, int mode) {
    game.balls.Each([&](Ball* b) { b->Draw(ox, oy, mode); });
}
