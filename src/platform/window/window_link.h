#pragma once
// Private contract between the drawing layer and the window services inside
// src/platform. Game code never includes this.
struct Graphics;

namespace platform {

// Provided by the window side (system).
// Creates SDL video and one OpenGL context (on a hidden bootstrap window)
// the first time; later calls return the earlier result. False when there
// is no display or no usable OpenGL; the window side has then printed nothing.
bool EnsureGLContext();
// Makes the context current on the game window (or the bootstrap window when
// there is none yet).
void MakeContextCurrent();
// Where the canvas goes this frame, in drawable pixels of the game window.
struct PresentRect {
    bool has_window = false;
    int drawable_w = 0, drawable_h = 0;                  // whole drawable
    int x = 0, y = 0, w = 0, h = 0;                      // canvas placement, y from the top
    int backdrop_r = 0, backdrop_g = 0, backdrop_b = 0;  // colour around the canvas
};
PresentRect CanvasPresentRect();
// Shows the canvas again as it is (with the present layers over it):
// while paused nothing else presents, yet the window may need repainting.
void PresentCanvasAgain();
void SwapWindow();                      // shows the presented picture
void* GLProcAddress(const char* name);  // an OpenGL entry point, or null
void SetSwapInterval(int interval);     // 1: wait for the display's refresh
void FramePresented();                  // a frame has ended (Flip)

// The scale at which the canvas is shown in the game window now (1 when
// there is no window): any size, or whole in a window kept to whole scales.
float CanvasPresentScale();

// The drawing side says how to show a canvas target again as it is.
void OnPresentAgain(void (*present)(Graphics*));

}  // namespace platform
