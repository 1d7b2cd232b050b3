// The widget overlay drawn at the end of every frame.
#include "render/render_local.h"
#include "glui/glui_widget.h"

void renderDrawOverlay() { gluiDrawPanels(gluiPanelList()); }
