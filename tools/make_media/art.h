// One function per picture; each returns the finished picture at its catalogue
// size times k (k pixels per unit, the same shapes with k times the detail).
#pragma once
#include "gfx.h"

namespace mm {

// Shared looks.
Col metal(float nx, float ny, float nz, Col tint);  // polished metal lit from the upper left
Col glassTube(float nx, float ny, float nz, Col tint);
// look(nx, ny, nz, x, y) with x, y the unit-grid position of the pixel (Canvas::grid).
void paintTubes(Canvas& c, const TubeField& f,
                const std::function<Col(float, float, float, float, float)>& look);

// Pipe piece geometry shared by the drawn pipe tiles and their collision shapes.
constexpr float kPipeTileRadius = 4.5f;                // half the thickness of a pipe tile's tube
void pipeTileShape(TubeField& f, int kind, float oy);  // kind 20..28, cell at vertical offset oy

// Playfield.
Canvas makeBack1(int k);
Canvas makeBack2(int k);
Canvas makeBack3(int k);
Canvas makeBack4(int k);
Canvas makeBack5(int k);
Canvas makePipes(int k);
Canvas makeTilePipes(int k);
Canvas makePipeCollide(int kind);  // from the same geometry as the drawn frame, at scale 1
Canvas makeTilesCollide(int k);

// Tiles and their light sprites.
Canvas makeTiles(int k);
Canvas makeTileArc(int k);
Canvas makeTileEvilEye(int k);
Canvas makeTileEvilPower(int k);
Canvas makeTileDrainPower(int k);
Canvas makeTileballLite(int k);
Canvas makeLite(int k);
Canvas makeHalo(int k);

// Balls, paddle, particles.
Canvas makePaddle(int k);
Canvas makePaddleHard(int k);
Canvas makeBall(int k);
Canvas makeBallSpec(int k);
Canvas makePix(int k);

// Screen overlays and HUD.
Canvas makeVignette(int k);
Canvas makeEnergy(int k);
Canvas makeEnergyCase(int k);
Canvas makeCrazycrap(int k);
Canvas makeCrazycrapMask(int k);

// Title.
Canvas makeLogo(int k);
Canvas makeTitle(int k);
Canvas makeGlassDistort(int k);
Canvas makeGlassNormals(int k);
Canvas makeGlassAlter(int k);
Canvas makeIcon(int size);

}  // namespace mm
