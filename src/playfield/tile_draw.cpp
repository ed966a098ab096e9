/*
 * Moves and draws a tile in one call, so its travel, its growth and its flashes advance with the
 * number of draws. Position, size and opacity are settled first, then tmpx and tmpy are recorded
 * for the hit and catch tests in Update, and a switch on the kind picks the sprite frame, wobble
 * and light effects. Blend, scale and angle go back to neutral at the end, while alpha stays as
 * the kind left it.
 */
#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/system.h"
#include "playfield/tile.h"

namespace {

float fsin(int degrees) { return float(sind(degrees)); }
float fcos(int degrees) { return float(cosd(degrees)); }

// Frame of the three-frame capsule overlays: changes about every ten frames.
int overlayFrame() { return (game.ticks % 300) / 101; }

}  // namespace

void Tile::Draw(int off_x, int off_y, int shadow) {
    // Serves as an angle in degrees. frameBody adds 10 per frame, so a full swing takes 36 frames.
    const int T = game.ticks;

    // Tiles ride with the field while it slides in or out.
    if (game.field_top < 44.0f || game.field_exiting == 1) y += game.field_speed;
    // Shadow calls move the tile as well, so drawing shadow and face in separate calls advances it
    // twice.
    x += tx;
    y += ty;
    size += tsize;

    if (state == 0) {
        SetBlend(ALPHABLEND);
        alp = 1.0f;
        anim = 0;
        SetDrawAngle(rot);
        // A new or freshly hit tile pops back to its normal size.
        if (size > 1.0f)
            size *= 0.9f;
        else
            size = 1.0f;
    } else if (state == 1) {
        SetBlend(LIGHTBLEND);
        anim = 6;
        SetDrawAngle(rot);
    }
    // A bounced piece keeps whatever blend and angle the previous drawing left.

    SetAlpha(alp - 0.5f * shadow);
    // The last call before Update decides where the tile is solid or can be caught, so a shadow
    // pass with its own offset belongs before the face pass.
    tmpx = x + off_x;
    tmpy = y + off_y;

    const float s = size;
    const float sinT = fsin(T), cosT = fcos(T);
    // Width follows the cosine and height the sine, so the tile is widest a quarter turn before it
    // is tallest.
    auto wobble = [&](float w) { SetDrawScale(s + w * cosT, s + w * sinT); };
    // Here a is the height of the bob in pixels, not an opacity.
    auto bob = [&](const ImagePtr& img, int frame, float a) {
        DrawSprite(img, tmpx, tmpy + a * sinT, frame);
    };
    const ImagePtr& tiles = game.img_tiles;

    switch (typ) {
    case kTilePlain:
        SetDrawScale(s, s);
        DrawSprite(tiles, tmpx, tmpy, anim);
        break;
    case kTileMagnet:
    case kTileBrake: {
        const bool magnet = typ == kTileMagnet;
        const int cr = magnet ? 255 : 200, cg = magnet ? 150 : 255, cb = magnet ? 230 : 250;
        wobble(0.05f);
        if (shadow == 0) {
            SetColor(cr, cg, cb);
            if (anim == 6) {
                SetAlpha(alp * 0.7f);
                bob(game.img_tile_arc, RandomInt(0, 2), 3.0f);
            }
            bob(tiles, anim + 1, 3.0f);
            if (anim == 0) {
                // In place the face glows and arcs.
                SetBlend(LIGHTBLEND);
                // A new multiple on each draw makes the glow flicker; the formula below swings
                // between -0.1 and 0.7.
                const int k = RandomInt(2, 4);
                SetAlpha(0.3f + 0.4f * fcos(T * k));
                SetColor(cr, cg, cb);
                bob(tiles, 7, 3.0f);
                SetColor(255, 255, 255);
                bob(game.img_tile_arc, RandomInt(0, 2), 3.0f);
                SetBlend(ALPHABLEND);
            }
            // The resets at the end of Draw leave the colour alone, so the tint has to be undone
            // here.
            SetColor(255, 255, 255);
        } else {
            bob(tiles, anim, 3.0f);
            SetAlpha(alp - 0.5f);
        }
        break;
    }
    case kTileDouble:
        SetDrawScale(s, s);
        DrawSprite(tiles, tmpx, tmpy, anim + 2);
        break;
    case kTileArmoured:
        SetDrawScale(s, s);
        DrawSprite(tiles, tmpx, tmpy, anim + 3);
        break;
    case kTileArmouredCracked:
        SetDrawScale(s, s);
        DrawSprite(tiles, tmpx, tmpy, anim + 4);
        break;
    case kTileArmouredCrackedTwice:
        wobble(0.05f);
        // A fixed frame is enough, since onHit turns this kind into another one before the tile
        // comes loose.
        bob(tiles, 9, 1.1f);
        break;
    case kTileArmouredGlowing:
        SetDrawScale(s + 0.07f * fcos(2 * T), s + 0.07f * fsin(2 * T));
        bob(tiles, 6, 1.1f);
        break;
    case kTileMultiBall:
        wobble(0.05f);
        bob(tiles, anim + 5, 2.3f);
        break;
    case kTileCracked:
        wobble(0.05f);
        bob(tiles, 8, 1.1f);
        break;
    case kTileGrowth:
        SetDrawScale(s, s);
        DrawSprite(tiles, tmpx, tmpy, anim == 0 ? 12 : 13);
        break;
    case kTileSkull:
        SetDrawScale(s, s);
        bob(tiles, 14, 1.1f);
        if (shadow == 0) {
            // The skull's eye flashes now and then and fades over ten draws.
            SetBlend(LIGHTBLEND);
            // A new roll can restart a flash that is still fading.
            if (RandomInt(0, 50) == 1) special = 1.0f;
            if (special > 0.0f) {
                SetAlpha(special * alp);
                DrawSprite(game.img_tile_evileye, tmpx - 1.0f, tmpy + 1.1f * sinT - 4.0f, 0);
                special -= 0.1f;
                SetAlpha(alp);
            }
            SetBlend(ALPHABLEND);
        }
        break;
    case kTileShrinkCapsule:
        SetDrawScale(s, s);
        bob(tiles, 15, 1.1f);
        break;
    case kTileGravityCapsule:
        SetDrawScale(s, s);
        bob(tiles, 16, 1.1f);
        break;
    case kTileSparkCapsule:
        SetDrawScale(s, s);
        // The drain capsule uses the same frame; the overlay tells the two apart, so their shadows
        // look alike.
        bob(tiles, 17, 1.1f);
        if (shadow == 0) {
            SetBlend(LIGHTBLEND);
            SetAlpha(RandomReal(10.0f, 100.0f) / 100.0f);
            bob(game.img_tile_evilpower, overlayFrame(), 1.1f);
            SetBlend(ALPHABLEND);
            SetAlpha(alp);
        }
        break;
    case kTileDrainCapsule:
        SetDrawScale(s, s);
        bob(tiles, 17, 1.1f);
        if (shadow == 0) {
            SetBlend(LIGHTBLEND);
            SetAlpha(RandomReal(0.1f, 1.0f));
            const float sx = s * RandomReal(0.9f, 2.0f);
            const float sy = s * RandomReal(0.9f, 2.0f);
            SetDrawScale(sx, sy);
            bob(game.img_tile_drainpower, overlayFrame(), 1.1f);
            SetBlend(ALPHABLEND);
            SetAlpha(alp);
            SetDrawScale(s, s);
        }
        break;
    case kTileToken: {
        const float c = 0.05f * cosT;
        SetDrawScale(s + c, s + 0.05f * sinT);
        bob(game.img_lite, 0, 1.1f);
        // The halo shows only while the cosine is positive.
        SetAlpha(alp * c * 4.0f);
        SetDrawScale(1.0f, 1.0f);
        SetDrawAngle(0.0f);
        bob(game.img_halo, 0, 1.1f);
        break;
    }
    case kTilePipeBottomRight:
    case kTilePipeVertical:
    case kTilePipeTopRight:
    case kTilePipeBottomLeft:
    case kTilePipeVertical2:
    case kTilePipeTopLeft:
    case kTilePipeLow:
    case kTilePipeHigh:
    case kTileKnob:
        SetBlend(ALPHABLEND);
        // Has to match mask_sy in Update, or balls would bounce off a shape other than the one
        // drawn.
        SetDrawScale(1.0f, 1.2f);  // pipes are 24 high so vertical runs join
        DrawSprite(game.img_tile_pipes, tmpx, tmpy, typ - kTileFirstPipe);
        if (typ == kTileKnob) {
            if (discharge > 0.0f) {
                SetBlend(LIGHTBLEND);
                SetAlpha(4.0f * discharge);
                DrawSprite(game.img_tileball_lite, tmpx, tmpy, 0);
                // Fades fast at first, then ever more slowly: 0.5, 0.25, 0.1875, which makes the
                // alpha above 2.0, 1.0, 0.75. Shadow calls use up the flash too.
                discharge -= discharge * discharge;
            } else {
                discharge = 0.0f;
            }
            SetAlpha(alp - 0.5f * shadow);
        }
        break;
    default:
        break;
    }

    SetBlend(ALPHABLEND);
    SetDrawScale(1.0f, 1.0f);
    SetDrawAngle(0.0f);
}
