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
