// The files a model file names (pictures, cube maps, children, shaders),
// read from its text at the token positions the model reader uses, so the
// tools see them also when a file is missing or the model does not load.
#pragma once
#include <string>
#include <vector>

enum ModelRefKind {
    MODEL_REF_PICTURE, // a picture file: image, reflect, mirrorimage lines
    MODEL_REF_CUBE,    // the base name of a cube map's six faces
    MODEL_REF_CHILD,   // a child model, named without ".mod"
    MODEL_REF_SHADER   // a shader file, kept with its layer and never read
};

struct ModelRef {
    ModelRefKind kind;
    std::string name; // as written in the file
    int line;         // its line in the model file
};

// The references of one model file in file order; empty when it cannot be read.
std::vector<ModelRef> checkModelRefs(const char *path);
