// State shared by the widget tree and the overlay drawing; only the
// widget files include this.
#pragma once
#include "glui/glui_widget.h"

struct GluiWidgetState {
    Panel *first;        // panel list in creation order (gluiNewPanel appends)
    int windowWidth;     // toolkit window size (gluiSetWidgetWindowSize)
    int windowHeight;
    int drawOffsetX;     // scroll of the panel being drawn, 0 outside (gluiSetDrawOffset)
    int drawOffsetY;
};

extern GluiWidgetState gluiWidgets;

// Sets the overlay projection (window pixels; with yUp the y axis points up
// and a window point (x, y) is (x, -y)) and pushes an identity model-view;
// the caller pops the model-view matrix.
void gluiOverlayProjection(int yUp);
