// The camera: projection from the zoom and scene size, pan, zoom limits,
// the scene offset, and the rotation accumulated in GL's model-view matrix
// with its decaying spin.
#include "render/render_local.h"
#include <GL/glu.h>
#include <cmath>

static Camera camera = {0.0f, 0.0f, 1.2f, 0.01f, 10.0f, 0.0f, 0, 0, {0.0f, 0.0f, 0.0f},
                        0.0f, 0.0f, 0, 0.0f, 0, 0, 0, 0};

Camera *viewGetCamera() { return &camera; }

void viewResetState()
{
    camera.panX = camera.panY = 0.0f;
    camera.zoom = 1.2f;
    camera.zoomMin = 0.01f;
    camera.zoomMax = 10.0f;
    camera.offset[0] = camera.offset[1] = camera.offset[2] = 0.0f;
    viewSetFreeRect(0, 0, 0, 0);
}

void viewInitExtents(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return;
    camera.sceneSize = 2.0f * (float)(width < height ? width : height);
}

void viewSetWindowSize(int32_t width, int32_t height)
{
    camera.width = width;
    camera.height = height;
}

void viewFitRadius(float radius) { camera.sceneSize = 2.0f * (1.05f * radius); }

float viewDistance()
{
    float half = camera.sceneSize * 0.5f;
    float d = camera.zoom * half;
    if (camera.zoom < 1.0f) d = d - (1.0f - camera.zoom) * half;
    return d;
}

float viewFarPlane()
{
    float d = viewDistance();
    return d > camera.sceneSize ? 2.0f * d : 2.0f * camera.sceneSize;
}

void viewSetFreeRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    camera.freeX = x;
    camera.freeY = y;
    camera.freeWidth = width;
    camera.freeHeight = height;
}

// 0 while the application has the view span the whole window.
static int freeRectUsed = 1;

void viewUseFreeRect(int use) { freeRectUsed = use ? 1 : 0; }

// 1 when a free rectangle narrower or lower than the window is in force.
static int freeRectInForce()
{
    return freeRectUsed && camera.freeWidth > 0 && camera.freeHeight > 0 && camera.width > 0 && camera.height > 0;
}

// Width over height of the rectangle the view spans.
static double viewAspect()
{
    if (freeRectInForce()) return (double)camera.freeWidth / (double)camera.freeHeight;
    // A window shrunk to no height would divide by zero: use a height of 1.
    int height = camera.height > 0 ? camera.height : 1;
    return (double)camera.width / (double)height;
}

void viewApplyProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float d = viewDistance();
    if (freeRectInForce()) {
        // The whole view lands in the free rectangle: its normalised device
        // square shrunk to the rectangle's share of the window and moved to
        // the rectangle's centre (y up in device coordinates).
        double w = camera.width, h = camera.height;
        double cx = (camera.freeX + camera.freeWidth * 0.5) * 2.0 / w - 1.0;
        double cy = 1.0 - (camera.freeY + camera.freeHeight * 0.5) * 2.0 / h;
        glTranslated(cx, cy, 0.0);
        glScaled(camera.freeWidth / w, camera.freeHeight / h, 1.0);
    }
    gluPerspective(30.0, viewAspect(), 1.0, viewFarPlane());
    glTranslatef(-camera.panX, -camera.panY, -d);
    glMatrixMode(GL_MODELVIEW);
}

void viewFitBox(const float box[2][3])
{
    if (!box) return;
    for (int i = 0; i < 3; i++)
        if (box[0][i] > box[1][i]) return;
    // Half the field of view each way, 5% kept free at the edges.
    const double tanY = tan(15.0 * M_PI / 180.0) / 1.05, tanX = tanY * viewAspect();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m); // column-major rotation
    // A corner at eye coordinates e (before the step back by d) is inside
    // when |e.x| <= tanX (d - e.z) and |e.y| <= tanY (d - e.z), and in front
    // of the near plane when d - e.z >= 1.
    double need = 0.0;
    for (int k = 0; k < 8; k++) {
        double p[3];
        for (int i = 0; i < 3; i++) p[i] = box[(k >> i) & 1][i] - camera.offset[i];
        double e[3];
        for (int r = 0; r < 3; r++) e[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2];
        double least = e[2] + fabs(e[0]) / tanX;
        if (e[2] + fabs(e[1]) / tanY > least) least = e[2] + fabs(e[1]) / tanY;
        if (e[2] + 2.0 > least) least = e[2] + 2.0;
        if (least > need) need = least;
    }
    // d = zoom x S / 2 from zoom 1 up, (2 zoom - 1) x S / 2 below it.
    double z = camera.zoomMax;
    double factor = z >= 1.0 ? z : 2.0 * z - 1.0;
    if (factor <= 0.0 || need <= 0.0) return;
    camera.sceneSize = (float)(2.0 * need / factor);
}

void viewSetOffset(float x, float y, float z)
{
    camera.offset[0] = x;
    camera.offset[1] = y;
    camera.offset[2] = z;
}

void viewApplyOffset() { glTranslatef(-camera.offset[0], -camera.offset[1], -camera.offset[2]); }

// The turn about the model's z axis and the tilt about the screen's
// horizontal axis; turns and tilts add up in any order (one multiplies on
// the right, the other on the left).
static void rotateBy(float turn, float tilt)
{
    glMatrixMode(GL_MODELVIEW);
    if (turn != 0.0f) glRotatef(turn, 0.0f, 0.0f, 1.0f);
    if (tilt != 0.0f) {
        // The tilt goes in front of everything so far: about the screen's
        // horizontal axis.
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glLoadIdentity();
        glRotatef(tilt, 1.0f, 0.0f, 0.0f);
        glMultMatrixf(m);
    }
}

void viewRotate(float turn, float tilt)
{
    rotateBy(turn, tilt);
    camera.justRotated = 0;
    camera.spinWaitMs = 0.0f; // a new step: the replay waits a step's time again
    if (turn != camera.spinTurn || tilt != camera.spinTilt) {
        camera.spinTurn = turn;
        camera.spinTilt = tilt;
        camera.justRotated = 1;
    }
}

void viewSpin(float decay) { viewSpinFor(decay, VIEW_SPIN_STEP_MS); }

// The spin is degrees per 30 ms step, decaying by decay each step. It
// replays once a step's time has passed without a new rotation (as at 30 ms
// frames: the frame after a step skips, the next replays it), so a drag
// whose steps come faster turns by its steps alone at any frame rate. Over
// elapsedMs the view turns by the sum of the steps' spins, taken as a
// continuous decay (spin x (1 - decay^k) / (1 - decay) for k steps), and the
// spin decays by decay^k: frames of any length arrive at the same view.
void viewSpinFor(float decay, float elapsedMs)
{
    if (camera.justRotated) {
        camera.justRotated = 0;
        camera.spinWaitMs = 0.0f;
        return;
    }
    if (camera.spinTurn == 0.0f && camera.spinTilt == 0.0f) return;
    if (!(elapsedMs > 0.0f)) return;
    if (camera.spinWaitMs >= 0.0f) {
        camera.spinWaitMs += elapsedMs;
        if (camera.spinWaitMs < VIEW_SPIN_STEP_MS - 0.001f) return;
        elapsedMs = camera.spinWaitMs;
        camera.spinWaitMs = -1.0f;
    }
    double steps = elapsedMs / VIEW_SPIN_STEP_MS;
    double left = pow((double)decay, steps);
    double share = decay == 1.0f ? steps : (1.0 - left) / (1.0 - decay);
    rotateBy((float)(camera.spinTurn * share), (float)(camera.spinTilt * share));
    camera.spinTurn = (float)(camera.spinTurn * left);
    camera.spinTilt = (float)(camera.spinTilt * left);
    if (camera.spinTurn < 0.01f && camera.spinTurn > -0.01f) camera.spinTurn = 0.0f;
    if (camera.spinTilt < 0.01f && camera.spinTilt > -0.01f) camera.spinTilt = 0.0f;
}

int viewSpinning() { return camera.spinTurn != 0.0f || camera.spinTilt != 0.0f; }

void viewReset()
{
    camera.panX = camera.panY = 0.0f;
    camera.zoom = 1.2f;
}

void viewPan(float dx, float dy)
{
    camera.panX = camera.panX - 5.0f * dx;
    camera.panY = camera.panY + 5.0f * dy;
}

void viewPanPixels(float dx, float dy)
{
    // The view centre lies at the view distance in front of the eye; there
    // one pixel spans 2 d tan(fov / 2) / height scene units (fov 30 degrees).
    // The 30 degrees span the free rectangle when there is one.
    float height = freeRectInForce() ? (float)camera.freeHeight
                 : camera.height > 0 ? (float)camera.height : 1.0f;
    float unitsPerPixel = 2.0f * viewDistance() * tanf(15.0f * 3.14159265f / 180.0f) / height;
    camera.panX = camera.panX - dx * unitsPerPixel;
    camera.panY = camera.panY + dy * unitsPerPixel;
}

static float clampZoom(float zoom)
{
    if (zoom < camera.zoomMin) zoom = camera.zoomMin;
    if (zoom > camera.zoomMax) zoom = camera.zoomMax;
    return zoom;
}

void viewScaleZoom(float factor) { camera.zoom = clampZoom(camera.zoom * factor); }

void viewRotateStill(float turn, float tilt)
{
    viewRotate(turn, tilt);
    camera.spinTurn = camera.spinTilt = 0.0f;
    camera.justRotated = 0;
}

void viewSetTurnTilt(float turn, float tilt)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    viewRotateStill(turn, tilt);
}

void viewZoom(float dz)
{
    camera.zoom = camera.zoom + 0.01f * dz;
    if (camera.zoom < camera.zoomMin) camera.zoom = camera.zoomMin;
    if (camera.zoom > camera.zoomMax) camera.zoom = camera.zoomMax;
}

float viewGetZoom() { return camera.zoom; }

void viewSetZoomLimits(float minimum, float maximum)
{
    camera.zoomMin = minimum;
    camera.zoomMax = maximum;
}

float *viewGetModelview(float *out)
{
    if (!out) return out;
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    matFromGL(m, out);
    return out;
}
