// The widget overlay drawn at the end of every frame, with the toolkit's
// top layer (labels, captions, help) over it.
#include "render/render_local.h"
#include "glui/glui_widget.h"

void renderDrawOverlay()
{
    gluiDrawPanels(gluiPanelList());
    gluiDrawTopLayer();
}
