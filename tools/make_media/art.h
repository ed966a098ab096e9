// One function per picture; each returns the finished picture at its final size.
#pragma once
#include "gfx.h"

namespace mm {

// Shared looks.
Col metal(float nx, float ny, float nz, Col tint);  // polished metal lit from the upper left
Col glassTube(float nx, float ny, float nz, Col tint);
void paintTubes(Canvas& c, const TubeField& f, const std::function<Col(float, float, float, int, int)>& look);

// Pipe piece geometry shared by the drawn pipe tiles and their collision shapes.
constexpr float kPipeTileRadius = 4.5f;  // half the thickness of a pipe tile's tube
void pipeTileShape(TubeField& f, int kind, float oy);  // kind 20..28, cell at vertical offset oy

// Playfield.
Canvas makeBack1();
Canvas makeBack2();
Canvas makeBack3();
Canvas makeBack4();
Canvas makeBack5();
Canvas makePipes();
Canvas makeTilePipes();
Canvas makePipeCollide(int kind);  // from the same geometry as the drawn frame
Canvas makeTilesCollide();

// Tiles and their light sprites.
Canvas makeTiles();
Canvas makeTileArc();
Canvas makeTileEvilEye();
Canvas makeTileEvilPower();
Canvas makeTileDrainPower();
Canvas makeTileballLite();
Canvas makeLite();
Canvas makeHalo();

// Balls, paddle, particles.
Canvas makePaddle();
Canvas makePaddleHard();
Canvas makeBall();
Canvas makeBallSpec();
Canvas makePix();

// Screen overlays and HUD.
Canvas makeVignette();
Canvas makeEnergy();
Canvas makeEnergyCase();
Canvas makeCrazycrap();
Canvas makeCrazycrapMask();

// Title.
Canvas makeLogo();
Canvas makeTitle();
Canvas makeGlassDistort();
Canvas makeGlassNormals();
Canvas makeGlassAlter();
Canvas makeIcon(int size);

}  // namespace mm
