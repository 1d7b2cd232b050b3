// The widget overlay drawn at the end of every frame.
#include "render/render_local.h"
#ifdef VELMORA_HAVE_WIDGETS
#include "glui/glui_widget.h"
#endif

void renderDrawOverlay()
{
#ifdef VELMORA_HAVE_WIDGETS
    gluiDrawPanels(gluiPanelList());
#endif
}
