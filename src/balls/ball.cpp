// STUB: replaced by the balls work.
#include "balls/ball.h"
Ball* Ball::Create(int x, int y, float dx, float dy) {
    Ball* b = new Ball;
    b->x = float(x); b->y = float(y); b->dx = dx; b->dy = dy;
    return b;
}
void Ball::Update(float, float) {}
void Ball::Draw(int, int, int) {}
void Ball::pullAll(int, int, float) {}
void Ball::brakeAll(float) {}
void updateBalls() {}
void drawBalls(int, int, int) {}
void drawPaddle(int, int, int) {}
