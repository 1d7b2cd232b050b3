// Settings of this edition: the two web addresses of the menu. The
// environment variables VELMORA_WEB1 and VELMORA_WEB2 override them.
#pragma once

#define APP_WEB1_DEFAULT "https://example.com/velmora"
#define APP_WEB2_DEFAULT "https://example.com/tolvik"
