// The toolkit's message log: nine slots, newest first, where the texture
// registry records its errors.
#include "glui/glui_texture.h"
#include "platform/platform_util.h"
#include <cstring>

// The process's message log.
struct MessageLog {
    char slots[GLUI_MESSAGE_SLOTS][GLUI_MESSAGE_MAX + 1]; // newest first, "" when unused
    int flag;                 // 1 once any message was recorded (cleared with the log)
};

static MessageLog messageLog;

void gluiMessage(const char *text)
{
    if (!text) return;
    messageLog.flag = 1;
    char cut[GLUI_MESSAGE_MAX + 1];
    platformCopyStringN(text, cut, (int)sizeof cut);
    if (strcmp(messageLog.slots[0], cut) == 0) return;
    memmove(messageLog.slots[1], messageLog.slots[0],
            sizeof messageLog.slots[0] * (GLUI_MESSAGE_SLOTS - 1));
    memcpy(messageLog.slots[0], cut, sizeof cut);
}

const char *gluiMessageAt(int slot)
{
    if (slot < 0 || slot >= GLUI_MESSAGE_SLOTS) return "";
    return messageLog.slots[slot];
}

int gluiMessageFlag()
{
    return messageLog.flag;
}

void gluiClearMessageFlag()
{
    messageLog.flag = 0;
}

void gluiClearMessages()
{
    memset(messageLog.slots, 0, sizeof messageLog.slots);
    messageLog.flag = 0;
}
