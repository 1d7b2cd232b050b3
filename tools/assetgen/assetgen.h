// velmora-assetgen: writes the generated pictures and sounds of a run
// folder. Each writer answers 1 when every file was written.
#pragma once
#include <string>

// ui/ button pictures.
int assetWriteUi(const std::string &folder);
// The kit's action buttons "on_action%d" and "off_action%d" (glui/).
int assetWriteActionIcons(const std::string &folder);
// Paint pictures: textures/ and bonus/.
int assetWriteTextures(const std::string &folder);
int assetWriteBonus(const std::string &folder);
// The pictures the kit's models name (decal, solar cells, reflections,
// the dish's cube faces), into the kit folder.
int assetWriteKitPictures(const std::string &folder);

// Key colour of the hull decal: the hull's own colour, as bytes. The model
// keys it out with "invisible", so the hull shows through.
enum { DECAL_KEY_R = 237, DECAL_KEY_G = 232, DECAL_KEY_B = 219 };
