// GLUT window for drawing tests; see gl_window.h.
#include "tests/support/gl_window.h"
#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>

// Keeps one GLUT window for the whole test process, its id held here with 0 for none yet.
// testGlWindow opens or resizes it and must succeed before the read-back helpers, which take
// pixels from the back buffer.
static int windowId = 0;

// GLUT insists on a display callback; an empty one leaves the test's drawing alone.
static void displayNothing() {}

bool testGlWindow(int width, int height)
{
    // Checked first because glutInit ends the process when it cannot open a display.
    if (!getenv("DISPLAY")) return false;
    if (!windowId) {
        int argc = 1;
        char arg0[] = "velmora-test";
        char *argv[] = {arg0, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(width, height);
        glutInitWindowPosition(0, 0);
        windowId = glutCreateWindow("velmora-test");
        glutDisplayFunc(displayNothing);
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    } else {
        glutSetWindow(windowId);
        glutReshapeWindow(width, height);
    }
    // Let the window manager-less server map and size the window.
    for (int i = 0; i < 20; i++) {
        // Resizing is only a request, so events are pumped until the size matches.
        glutMainLoopEvent();
        if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) break;
    }
    glViewport(0, 0, width, height);
    return true;
}

std::vector<uint8_t> testReadPixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> pixels((size_t)width * height * 3);
    glFinish();
    // The default alignment of 4 would pad 6-byte rows to 8 and overrun the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TestRgb testPixel(int x, int y)
{
    std::vector<uint8_t> p = testReadPixels(x, y, 1, 1);
    return TestRgb{p[0], p[1], p[2]};
}

bool testNear(TestRgb got, int r, int g, int b, int tolerance)
{
    return abs(got.r - r) <= tolerance && abs(got.g - g) <= tolerance && abs(got.b - b) <= tolerance;
}

bool testSavePPM(const char *path, int width, int height)
{
    std::vector<uint8_t> p = testReadPixels(0, 0, width, height);
    FILE *f = fopen(path, "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", width, height);
    // PPM starts with the top row, OpenGL with the bottom one.
    for (int row = height - 1; row >= 0; row--) fwrite(&p[(size_t)row * width * 3], 1, (size_t)width * 3, f);
    return fclose(f) == 0;
}
