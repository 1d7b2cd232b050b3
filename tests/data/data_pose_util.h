// Where the pieces of the open models are drawn: the scene walk's
// transforms, composed from each registered model down through its child
// links and every instance placement, for tests that follow points of the
// rover while actions run.
#pragma once
#include <map>
#include <string>

struct Model;
struct Renderer;

struct PosePiece {
    Model *model;
    Model *top;        // the registered model whose tree holds it
    float world[16];   // row-major, model coordinates to scene coordinates
};

// Every registered model and child model by name; of two with one name the
// first in the scene walk's order is kept, as renderFindIdByName finds it.
std::map<std::string, PosePiece> poseWorlds(Renderer *r);
// Point number index of the piece's model (deep, as a pivot is found) under
// the piece's world transform; false when the model has no such point.
bool posePoint(const PosePiece &piece, int index, float out[3]);
// A point given in the piece's model coordinates, under its world transform.
void posePlace(const PosePiece &piece, const float in[3], float out[3]);
