// velmora-iconrender: a small software rasterizer that draws kit models
// loaded through the model reader (z-buffer, Gouraud shading, layer and
// point colours, textures with keying, transparency, mirrored layers,
// child models and lines) for the kit icons and the splash picture.
#pragma once
#include "tools/assetgen/asset_image.h"
#include <vector>

struct Model;

// A view of the scene from a bearing and a height, fitted to the picture.
struct IconView {
    float azimuth;     // degrees about z from +y toward +x: where the camera sits
    float elevation;   // degrees above the horizontal
    float fov;         // vertical field of view, degrees
    float margin;      // share of the picture kept free around the model
    float centreX, centreY; // where the model's centre lands, 0..1 of the picture
};

// Draws the models (each with its children) over the background of image,
// rendered at supersample times the size and shrunk. With a ghost, that
// model's tree (the finished rover) is drawn around them in one pale colour,
// without its copy of the models; with a highlight colour the models are
// drawn flat in it, so they stand out where they sit. Answers the number of
// triangles drawn.
int iconRender(Image &image, const std::vector<Model *> &models, const IconView &view, int supersample,
               Model *ghost = nullptr, const float *highlight = nullptr);
