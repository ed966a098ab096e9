#pragma once
// Title screen, difficulty menu, glass lens and new-game setup.

void titleScreen();
void drawLabel(const char* text, float x, float y, float alpha, int r, int g, int b);
void drawGlass();
void newGameEntry();            // entry half: clears the last game, builds the ropes
void newGameStart();            // start half: first level and first ball
void applyDifficulty(int item); // 0 Easy, 1 Medium, 2 quab mode, 3 Hard, 4 Expert (menu order)
