// Settings of this edition: the two web addresses of the menu. By default
// they are pages of the program's own HTML manual, found beside the program
// (PREFIX/share/doc/velmora once installed, the build's staged doc/ folder
// in a build); the environment variables VELMORA_WEB1 and VELMORA_WEB2 set
// http:// or https:// addresses instead.
#pragma once

#define APP_WEB1_DEFAULT "index.html"
#define APP_WEB2_DEFAULT "orvalo.html"
