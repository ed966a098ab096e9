#include "autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "balls/ball.h"
#include "core/game_state.h"
#include "playfield/tile.h"
#include "title/title.h"

namespace {

constexpr float kRestY = 440.0f;         // where the paddle waits
constexpr float kStrikeReach = 30.0f;    // how far above its rest the paddle rises to meet a ball
constexpr float kPointerOffset = 20.0f;  // the paddle sits 20 pixels right of and below the pointer
constexpr long long kStallFrames = 1800;  // half a minute without a point: the aim is stuck

bool breakable(const Tile& t) { return t.state == 0 && countsTowardClear(t.typ); }

struct Path {
    float x, y, dx, dy;
};

// Follows the ball without tiles (walls, ceiling, gravity) until it comes
// down to the line y; returns where it crosses it.
Path fallTo(const Ball& b, float line) {
    Path p{b.x, b.y, b.dx, b.dy};
    for (int i = 0; i < 400; ++i) {
        if (p.dy > 0 && p.y + p.dy >= line) break;
        float nx = p.x + p.dx;
        if (nx < 26.0f || nx > 614.0f) p.dx = -p.dx;
        p.x += p.dx;
        p.y += p.dy;
        if (p.y < 44.0f) p.dy = std::fabs(p.dy);
        p.dy += game.gravity;
    }
    return p;
}

// Pipe pieces as boxes the ball's centre cannot cross (piece plus ball radius).
struct Box {
    float x0, y0, x1, y1;
};

// The paddle bounce of a ball arriving at `meet` off a paddle at x px that
// moved by (mx, my) this frame, then its flight up to the line y = ty: how
// far from tx it crosses that line (more when a pipe is in the way, most
// when it falls back first).
float missBy(const Path& meet, float ballspeed, float half, float px, float mx, float my, float tx,
             float ty, const std::vector<Box>& pipes) {
    float dx = meet.dx + (meet.x - px) / (half * 0.2f);
    float dy = -meet.dy;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return 1e30f;
    float s = ballspeed * 0.95f / len;
    dx = dx * s + mx;
    dy = dy * s + my + game.gravity;
    float speed = std::sqrt(dx * dx + dy * dy);
    float limit = float(game.ball_speed);
    if (speed > limit) {
        dx = limit * (dx / speed);
        dy = limit * (dy / speed);
    }
    float x = meet.x, y = meet.y;
    for (int i = 0; i < 200; ++i) {
        if (dy >= 0.0f) return 1000.0f + (y - ty);
        float nx = x + dx;
        if (nx < 26.0f || nx > 614.0f) dx = -dx;
        x += dx;
        y += dy;
        if (y <= ty) return std::fabs(x - tx);
        for (const Box& p : pipes)
            if (x > p.x0 && x < p.x1 && y > p.y0 && y < p.y1) return 500.0f + std::fabs(x - tx);
        dy += game.gravity;
    }
    return 1e30f;
}

}  // namespace

void menuItemPoint(int item, int& x, int& y) {
    // The middle of the hover box.
    x = menu_items[item].x + menu_items[item].w / 2;
    y = menu_items[item].y + 5;
}

AutopilotInput Autopilot::titleFrame(int difficulty) const {
    AutopilotInput in;
    in.set_pointer = true;
    menuItemPoint(difficulty, in.x, in.y);
    in.left = true;
    return in;
}

AutopilotInput Autopilot::gameFrame() {
    AutopilotInput in;
    in.set_pointer = true;
    if (game.lifes < 1) {
        // The game-over screen: the left button goes back to the title.
        in.x = 300;
        in.y = int(kRestY - kPointerOffset);
        in.left = true;
        return in;
    }
    // The lowest ball on its way down; failing that, the lowest ball.
    Ball* target = nullptr;
    bool falling = false;
    game.balls.Each([&](Ball* b) {
        bool f = b->dy > 0.0f;
        if (!target || (f && !falling) || (f == falling && b->y > target->y)) {
            target = b;
            falling = f;
        }
    });
    if (!target) {
        in.x = 320 - int(kPointerOffset);
        in.y = int(kRestY - kPointerOffset);
        striking_ = false;
        return in;
    }
    const Ball& b = *target;

    // Where the ball meets the paddle: next frame if it is about to pass the
    // resting paddle, otherwise where it comes down to the resting line.
    float next_y = b.y + b.dy;
    bool strike = falling && next_y >= kRestY - kStrikeReach && next_y <= 452.0f;
    Path meet;
    float paddle_y;
    if (strike) {
        meet = Path{b.x + b.dx, next_y, b.dx, b.dy};
        if (meet.x < 26.0f || meet.x > 614.0f) meet.x = b.x - b.dx;
        paddle_y = std::max(next_y + 2.0f, 300.0f);
    } else {
        meet = fallTo(b, kRestY);
        paddle_y = kRestY;
    }
    if (strike && !striking_) ++strikes_;
    striking_ = strike;

    // Aim at a standing brick (another one after each strike): of the paddle
    // positions that still meet the ball, take the one whose bounce carries it
    // closest to the brick past the pipes. While waiting, assume the strike
    // lifts the paddle to the crossing point. When no brick has fallen for a
    // long while the aim is off somewhere: try the positions in turn instead.
    std::vector<const Tile*> bricks;
    std::vector<Box> pipes;
    game.tiles.Each([&](Tile* t) {
        if (breakable(*t))
            bricks.push_back(t);
        else if (t->state == 0 && t->tmpx != 0.0f)
            pipes.push_back(
                Box{t->tmpx - 24.0f, t->tmpy - 18.0f, t->tmpx + 24.0f, t->tmpy + 18.0f});
    });
    ++frames_;
    if (game.score != last_score_) {
        last_score_ = game.score;
        last_gain_ = frames_;
    }
    bool stalled = frames_ - last_gain_ > kStallFrames;
    float paddle_x = meet.x;
    if (!bricks.empty()) {
        const Tile& t = *bricks[size_t(strikes_) % bricks.size()];
        float tx = t.tmpx != 0.0f ? t.tmpx : t.x + 10.0f;
        float ty = t.tmpy != 0.0f ? t.tmpy : t.y + 10.0f;
        float half = std::max(std::trunc(32.0f * game.paddle_scale), 1.0f);
        float lo = 26.0f + 32.0f * game.paddle_scale, hi = 616.0f - 32.0f * game.paddle_scale;
        float kick = strike ? paddle_y - game.paddle_y : std::max(meet.y + 2.0f, 300.0f) - kRestY;
        float best = 1e30f;
        for (int k = -12; k <= 12; ++k) {
            float px = std::clamp(meet.x + float(k) * 0.05f * half, lo, hi);
            if (std::fabs(meet.x - px) > 0.6f * half) continue;
            float miss;
            if (stalled) {
                // Every strike takes the next of the positions, scattered.
                miss = float(((k + 12) * 7 + strikes_ * 11) % 25);
            } else {
                float mx = strike ? px - game.paddle_x : 0.0f;
                miss = missBy(meet, b.ballspeed, half, px, mx, kick, tx, ty, pipes);
            }
            if (miss < best) {
                best = miss;
                paddle_x = px;
            }
        }
    }
    in.x = int(paddle_x - kPointerOffset);
    in.y = int(paddle_y - kPointerOffset);
    return in;
}
