// A real window through the toolkit and one frame of the scene drawn the
// way the application's display routine draws it, read back before the swap.
#pragma once
#include "render/render.h"
#include "tests/support/gl_window.h"

enum { SCENE_W = 200, SCENE_H = 200 };

// Opens (once) the toolkit window of SCENE_W x SCENE_H and resets the
// renderer, the camera and the model-view rotation. False without a display.
bool sceneOpen(Renderer **r);
// Fits the camera to the registered models: radius, centre and offset.
void sceneFit(Renderer *r);
// One frame: clear, projection, offset, scene, frame end without the swap.
void sceneDraw(Renderer *r);
// Window pixel (origin bottom left) of a scene point under the current camera.
void sceneProject(float x, float y, float z, int *px, int *py);
// True when some pixel within radius of (x, y) is near the colour.
bool sceneFind(int x, int y, int radius, int r, int g, int b, int tolerance = 8);
// True when the pixel and its neighbours within radius are all near the colour.
bool sceneAll(int x, int y, int radius, int r, int g, int b, int tolerance = 8);
