#pragma once
// The real desktop under the platform: SDL windows and input, OpenGL
// drawing and the SDL audio device. The game's executable calls UseDesktop
// before anything starts; a program that never does (the simulator, the
// unit tests) runs headless only and links no display or sound library.
void UseDesktop();
