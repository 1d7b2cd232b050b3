// Proves the drawing fixture: a real window under the test display draws a
// flat red triangle that covers the centre and leaves the corner clear.
#include "tests/support/gl_window.h"
#include <GL/gl.h>
#include <gtest/gtest.h>

TEST(GlWindow, DrawsTriangleAndReadsItBack)
{
    ASSERT_TRUE(testGlWindow(64, 64)) << "no display: run the tests through tools/test.sh";
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 0, 0);
    glBegin(GL_TRIANGLES);
    glVertex2f(-0.8f, -0.8f);
    glVertex2f(0.8f, -0.8f);
    glVertex2f(0.0f, 0.8f);
    glEnd();
    EXPECT_TRUE(testNear(testPixel(32, 32), 255, 0, 0));
    EXPECT_TRUE(testNear(testPixel(1, 62), 0, 0, 255));
}
