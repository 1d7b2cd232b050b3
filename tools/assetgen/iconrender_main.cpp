// velmora-iconrender: draws the kit icons (one per record of database.tcl,
// from its in-place model) and the splash picture from the staged kit.
//   velmora-iconrender --kit KITDIR [--font REGULAR.ttf --bold BOLD.ttf]
// Writes KITDIR/glui/<file>.tga (128 x 128) and KITDIR/glui/splash.tga
// (1024 x 768, 4:3). Every model is loaded through the model reader, so a
// model that does not load fails the run with the reader's message.
#include "tools/assetgen/iconrender.h"
#include "model/model.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


// File names of the records of database.tcl, in file order: the token after
// the display name in braces on each record line.
static std::vector<std::string> recordFiles(const std::string &path)
{
    std::vector<std::string> files;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> tokens;
        std::string t;
        while (words >> t) tokens.push_back(t);
        if (tokens.size() < 3 || tokens[0] != "{" || tokens[1][0] != '{') continue;
        size_t n = 1;
        while (n < tokens.size() && tokens[n].back() != '}') n++;
        if (n + 1 < tokens.size()) files.push_back(tokens[n + 1]);
    }
    return files;
}

static Image iconBackground()
{
    Image image = imageMake(128, 128, {0.9f, 0.91f, 0.93f});
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            float t = y / 127.0f, d = std::hypot(x - 64.0f, y - 58.0f) / 90;
            Rgb c = rgbMix({0.97f, 0.975f, 0.985f}, {0.84f, 0.86f, 0.9f}, t * 0.7f + d * 0.3f);
            imageSet(image, x, y, c);
        }
    for (int i = 0; i < 128; i++) {
        Rgb edge = {0.62f, 0.65f, 0.7f};
        imageSet(image, i, 0, edge);
        imageSet(image, i, 127, edge);
        imageSet(image, 0, i, edge);
        imageSet(image, 127, i, edge);
    }
    return image;
}

static Image splashBackground(int w, int h)
{
    Image image = imageMake(w, h, {0, 0, 0});
    float horizon = h * 0.62f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float curve = horizon + 0.00012f * (x - w * 0.5f) * (x - w * 0.5f);
            Rgb c;
            if (y < curve) {
                float t = y / curve;
                c = rgbMix(rgb255(22, 34, 78), rgb255(238, 176, 132), t * t);
            } else {
                float t = (y - curve) / (h - curve);
                float grain = noiseFractal(x / 40.0f, y / 12.0f, 64, 4, 7);
                c = rgbScale(rgbMix(rgb255(186, 104, 60), rgb255(96, 46, 26), t), 0.88f + grain * 0.24f);
            }
            imageSet(image, x, y, c);
        }
    // A pale moon and a few stars in the upper sky.
    drawCircle(image, w * 0.83f, h * 0.16f, 34, rgb255(236, 226, 214));
    drawCircle(image, w * 0.83f + 10, h * 0.16f - 6, 30, rgb255(214, 200, 186), 0.5f);
    for (int i = 0; i < 60; i++) {
        uint32_t hsh = noiseHash(i * 7717 + 3);
        float sx = (hsh & 1023) / 1023.0f * w, sy = ((hsh >> 10) & 1023) / 1023.0f * h * 0.35f;
        drawCircle(image, sx, sy, 1.0f + ((hsh >> 20) & 3) * 0.4f, {1, 1, 1}, 0.4f + ((hsh >> 22) & 3) * 0.15f);
    }
    return image;
}

// Below this share of plainly different pixels two icons count as alike.
static const float LOOK_ALIKE = 0.06f;

// Share of the pixels where two icons differ plainly: some channel by more
// than a tenth of its range.
static float iconDifference(const Image &a, const Image &b)
{
    if (a.width != b.width || a.height != b.height) return 1;
    int differ = 0, n = a.width * a.height;
    for (int i = 0; i < n; i++) {
        float d = 0;
        for (int k = 0; k < 3; k++) d = std::max(d, std::fabs(a.px[i * 3 + k] - b.px[i * 3 + k]));
        differ += d > 0.1f;
    }
    return (float)differ / n;
}

static Model *loadModel(const std::string &kit, const std::string &file)
{
    std::string path = kit + "/" + file + ".mod", folder = kit + "/";
    Model *model = modelLoad(path.c_str(), folder.c_str());
    if (!model) {
        const char *error = modelLastError();
        fprintf(stderr, "velmora-iconrender: %s: %s\n", path.c_str(), error ? error : "failed to load");
    }
    return model;
}

int main(int argc, char **argv)
{
    std::string kit, regular, bold;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--kit") && i + 1 < argc) kit = argv[++i];
        else if (!strcmp(argv[i], "--font") && i + 1 < argc) regular = argv[++i];
        else if (!strcmp(argv[i], "--bold") && i + 1 < argc) bold = argv[++i];
        else {
            fprintf(stderr, "usage: velmora-iconrender --kit KITDIR [--font FILE --bold FILE]\n");
            return 2;
        }
    }
    if (kit.empty()) {
        fprintf(stderr, "usage: velmora-iconrender --kit KITDIR [--font FILE --bold FILE]\n");
        return 2;
    }
    if (!textInitDefaults(regular, bold)) return 1;
    if (!makeFolders(kit + "/glui")) return 1;
    std::vector<std::string> files = recordFiles(kit + "/database.tcl");
    if (files.empty()) {
        fprintf(stderr, "velmora-iconrender: no records in %s/database.tcl\n", kit.c_str());
        return 1;
    }
    int failures = 0;
    const IconView iconView = {38, 24, 28, 0.07f, 0.5f, 0.5f};
    Model *rover = loadModel(kit, files[0]);
    if (!rover) return 1;
    std::vector<Model *> models;
    std::vector<Image> icons;
    for (const std::string &file : files) {
        Model *model = loadModel(kit, file);
        Image icon = iconBackground();
        if (!model) failures++;
        else if (iconRender(icon, {model}, iconView, 3) == 0) {
            fprintf(stderr, "velmora-iconrender: %s draws nothing\n", file.c_str());
            failures++;
        }
        models.push_back(model);
        icons.push_back(icon);
    }
    // Parts that look alike on their own (the front and rear axles) are
    // drawn from their own end of the rover (the front ones from the front
    // right, the rear ones from the rear right), a little smaller, and beside
    // them the finished rover, seen from higher up, pale, with the part in
    // orange where it sits.
    std::vector<bool> alike(files.size(), false);
    for (size_t i = 0; i < files.size(); i++)
        for (size_t j = i + 1; j < files.size(); j++)
            if (iconDifference(icons[i], icons[j]) < LOOK_ALIKE) alike[i] = alike[j] = true;
    const float orange[3] = {0.98f, 0.5f, 0.1f};
    const int insetSize = 48, insetAt = 128 - insetSize - 3;
    for (size_t i = 1; i < files.size(); i++) {
        if (!alike[i] || !models[i]) continue;
        float front = models[i]->bounds[0][1] + models[i]->bounds[1][1];
        float azimuth = front >= 0 ? iconView.azimuth : 180 - iconView.azimuth;
        // The inset sits in the bottom corner the part leaves free: the
        // right one seen from the front, the left one from the rear.
        int insetX = front >= 0 ? insetAt : 128 - insetAt - insetSize;
        float centreX = front >= 0 ? 0.47f : 0.53f;
        icons[i] = iconBackground();
        iconRender(icons[i], {models[i]}, {azimuth, iconView.elevation, iconView.fov, 0.1f, centreX, 0.43f}, 3);
        Image inset = imageMake(insetSize, insetSize, {0.97f, 0.975f, 0.985f});
        iconRender(inset, {models[i]}, {iconView.azimuth, 58, 28, 0.04f, 0.5f, 0.5f}, 3, rover, orange);
        drawRoundRect(icons[i], insetX - 2, insetAt - 2, insetX + insetSize + 1, insetAt + insetSize + 1, 3,
                      {0.62f, 0.65f, 0.7f});
        imagePaste(icons[i], inset, insetX, insetAt);
    }
    for (size_t i = 0; i < files.size(); i++)
        for (size_t j = i + 1; j < files.size(); j++)
            if (iconDifference(icons[i], icons[j]) < LOOK_ALIKE / 2)
                fprintf(stderr, "velmora-iconrender: the icons of %s and %s look alike\n", files[i].c_str(),
                        files[j].c_str());
    for (size_t i = 0; i < files.size(); i++) {
        if (models[i] && !tgaWrite(kit + "/glui/" + files[i] + ".tga", icons[i])) failures++;
        modelFree(models[i]);
    }
    // Splash: the finished rover (the root's in-place model) with the title.
    Image splash = splashBackground(1024, 768);
    const IconView splashView = {36, 20, 26, 0.06f, 0.6f, 0.6f};
    Image roverLayer = splash;
    iconRender(roverLayer, {rover}, {splashView.azimuth, splashView.elevation, splashView.fov, 0.16f, 0.6f, 0.6f}, 2);
    splash = roverLayer;
    textDraw(splash, "Orvalo", 64 + 4, 170 + 4, 150, true, {0.05f, 0.05f, 0.12f}, 0, 0.5f);
    textDraw(splash, "Orvalo", 64, 170, 150, true, {1, 1, 1}, 0);
    drawRoundRect(splash, 70, 196, 420, 206, 5, rgb255(245, 120, 24));
    textDraw(splash, "a planetary rover kit", 70, 250, 36, false, {0.95f, 0.95f, 1.0f}, 0);
    textDraw(splash, "25 parts  \xc2\xb7  build  \xc2\xb7  paint  \xc2\xb7  play", 512, 730, 26, true,
             {1, 0.94f, 0.86f}, 1);
    if (!tgaWrite(kit + "/glui/splash.tga", splash)) failures++;
    modelFree(rover);
    if (failures) {
        fprintf(stderr, "velmora-iconrender: %d icons failed\n", failures);
        return 1;
    }
    return 0;
}
