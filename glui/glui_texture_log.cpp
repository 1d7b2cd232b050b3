// The toolkit's message log: nine slots, newest first, where the texture
// registry records its errors.
#include "glui/glui_texture.h"
#include "platform/platform_util.h"
#include <cstring>

static char messages[GLUI_MESSAGE_SLOTS][GLUI_MESSAGE_MAX + 1];
static int messageFlag = 0;

void gluiMessage(const char *text)
{
    if (!text) return;
    messageFlag = 1;
    char cut[GLUI_MESSAGE_MAX + 1];
    gluiCopyStringN(text, cut, (int)sizeof cut);
    if (strcmp(messages[0], cut) == 0) return;
    memmove(messages[1], messages[0], sizeof messages[0] * (GLUI_MESSAGE_SLOTS - 1));
    memcpy(messages[0], cut, sizeof cut);
}

const char *gluiMessageAt(int slot)
{
    if (slot < 0 || slot >= GLUI_MESSAGE_SLOTS) return "";
    return messages[slot];
}

int gluiMessageFlag()
{
    return messageFlag;
}

void gluiClearMessageFlag()
{
    messageFlag = 0;
}

void gluiClearMessages()
{
    memset(messages, 0, sizeof messages);
    messageFlag = 0;
}
