// 4 x 4 row-major float matrices (points are column vectors, p' = M x p),
// 3-vectors and the few operations shared by the reader and the renderer.
#pragma once

// Degrees to radians use this constant, not a full-precision 2 pi.
const double MATH_TWO_PI = 6.2831854;

void matIdentity(float *m);
void matCopy(const float *src, float *dst);
// out = B x A; out may be A or B.
void matMultiply(const float *a, const float *b, float *out);
void matTranslate(float *m, float x, float y, float z);
void matScale(float *m, float x, float y, float z);
// Post-multiplies by the rotations about x, y, z (degrees) that are not 0.
void matRotate(float *m, float ax, float ay, float az);
void matSetRotation3(float *m, const float *r3);
// out = M x in with the homogeneous division; out must not be in.
void matTransformPoint(const float *m, const float *in, float *out);
// Transpose of M in a process-wide buffer, overwritten by the next call.
const float *matToGL(const float *m);
void matFromGL(const float *g, float *out);
// Gauss-Jordan inverse; the identity when M is singular. out may be M.
void matInvert(const float *m, float *out);
// Rotation from three texts ("90", "x90", "z45", ...); 0 for malformed text.
int matRotateFromText(float *m, const char *first, const char *second, const char *third);
void vecNormalize(float *v);
// Unit normal of the triangle, towards a viewer who sees it clockwise.
void faceNormal(float *out, const float *p1, const float *p2, const float *p3);
