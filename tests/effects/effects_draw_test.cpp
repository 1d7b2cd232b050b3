// Layer effects drawn in a real window: images on a square (uvee, decal,
// amount, keying, normal sets, additive and reflect modes), the depth-sorted
// pass of transparent layers, cube maps, reflection coordinates, mirrored
// copies, and pictures stored again after a load.
#include "tests/effects/effects_scene.h"
#include "tests/support/temp_dir.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cstring>

#define OPEN_SCENE(r) \
    Renderer *r = nullptr; \
    if (!effectsOpen(&r)) GTEST_SKIP() << "no display"

// A model file of squares, one layer each: points first, then the layers
// with their polygons and their extra lines (images, transparency ...).
struct LayerSpec {
    const char *header;  // the layer line without its keyword
    float x0, y0, x1, y1, z;
    const char *extra;   // lines after the polygon, or ""
};

static std::string writeModel(const std::string &dir, const char *name,
                              const std::vector<LayerSpec> &layers)
{
    std::string text = "version 2\npoints\n";
    for (size_t i = 0; i < layers.size(); i++) {
        const LayerSpec &l = layers[i];
        text += squarePoints(1 + 4 * (int)i, l.x0, l.y0, l.x1, l.y1, l.z);
    }
    for (size_t i = 0; i < layers.size(); i++) {
        text += std::string("layer ") + layers[i].header + "\ntriangles\n";
        text += squarePolygon(1 + 4 * (int)i);
        text += layers[i].extra;
    }
    std::string path = dir + "/" + name;
    EXPECT_TRUE(testWriteFile(path, text));
    return path;
}

static void writePicture(const std::string &dir, const char *name, const Picture &p)
{
    EXPECT_TRUE(testWriteFile(dir + "/" + name, pictureTga(p)));
}

static std::string rgbText(TestRgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

#define EXPECT_RGB(got, r, g, b, tol) \
    EXPECT_TRUE(testNear(got, r, g, b, tol)) << "got " << rgbText(got)

// ---- [SECTION] images on a square -------------------------------------------------------

TEST(EffectsImage, PictureUprightWithTexturesOnAndLayerColourWithTexturesOff)
{
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    // Quadrants: top left red, top right green, bottom left blue, bottom right black.
    Picture p = pictureFill(8, 8, 0, 0, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int top = y < 4, left = x < 4;
            if (top && left) p.set(x, y, 255, 0, 0);
            else if (top) p.set(x, y, 0, 255, 0);
            else if (left) p.set(x, y, 0, 0, 255);
        }
    writePicture(dir, "quarters.tga", p);
    std::string path = writeModel(dir, "quarters.mod",
        {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, "image 1 quarters.tga smooth x y\n"}});
    ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
    // +y is up on the screen, so the picture's top row lies at the top.
    int xa, ya, xb, yb;
    effectsProject(0, 40, 0, &xa, &ya);
    effectsProject(0, -40, 0, &xb, &yb);
    ASSERT_GT(ya, yb);

    struct { float x, y; int r, g, b; } quadrants[] = {
        {-25, 25, 255, 0, 0}, {25, 25, 0, 255, 0}, {-25, -25, 0, 0, 255}, {25, -25, 0, 0, 0}};
    effectsDraw(r);
    for (auto &q : quadrants) EXPECT_RGB(effectsPixelAt(q.x, q.y), q.r, q.g, q.b, 3);

    renderSetTextures(r, 0);
    effectsDraw(r);
    for (auto &q : quadrants) EXPECT_RGB(effectsPixelAt(q.x, q.y), 255, 255, 255, 3);
    renderSetTextures(r, 1);
}

TEST(EffectsImage, DecalKeepsHardPixelEdgesWhereSmoothBlends)
{
    // Columns black, white, black, white across the square.
    struct { const char *mode; bool hard; } cases[] = {{"decal", true}, {"smooth", false}};
    for (auto &c : cases) {
        OPEN_SCENE(r);
        std::string dir = testTempDir();
        Picture p = pictureFill(4, 1, 0, 0, 0);
        p.set(1, 0, 255, 255, 255);
        p.set(3, 0, 255, 255, 255);
        writePicture(dir, "bars.tga", p);
        std::string extra = std::string("image 1 bars.tga ") + c.mode + " x y\n";
        std::string path = writeModel(dir, "bars.mod",
            {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, extra.c_str()}});
        ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
        effectsDraw(r);
        int x0, x1, y;
        effectsProject(-40, 0, 0, &x0, &y);
        effectsProject(40, 0, 0, &x1, &y);
        int dark = 0, light = 0, between = 0;
        for (int x = x0; x <= x1; x++) {
            int v = testPixel(x, y).r;
            if (v <= 3) dark++;
            else if (v >= 252) light++;
            else between++;
        }
        if (c.hard) {
            EXPECT_GT(dark, 3);
            EXPECT_GT(light, 3);
            EXPECT_EQ(between, 0);
        } else {
            EXPECT_GT(between, 6);
        }
    }
}

TEST(EffectsImage, AmountBelowOneBlendsOverTheUntexturedBasePass)
{
    // A white layer, a blue picture: with amount 0.5 half the blue lies over
    // the white base pass, unless transparency is off (no blending at all).
    struct { const char *amount; int transparency; int r, g, b; } cases[] = {
        {"0.5", 1, 128, 128, 255}, {"1.0", 1, 0, 0, 255}, {"0.5", 0, 0, 0, 255}};
    for (auto &c : cases) {
        OPEN_SCENE(r);
        renderSetTransparency(r, c.transparency);
        std::string dir = testTempDir();
        writePicture(dir, "blue.tga", pictureFill(8, 8, 0, 0, 255));
        std::string extra = std::string("image 1 blue.tga smooth x y ") + c.amount + "\n";
        std::string path = writeModel(dir, "half.mod",
            {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, extra.c_str()}});
        ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
        effectsDraw(r);
        effectsDraw(r);
        EXPECT_RGB(effectsPixelAt(0, 0), c.r, c.g, c.b, 3) << " amount " << c.amount
                                                           << " transparency " << c.transparency;
    }
}

TEST(EffectsImage, KeyedPixelsLetTheLayerBehindShowThrough)
{
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    // Left half magenta (the key), right half red.
    Picture p = pictureFill(8, 8, 255, 0, 255);
    for (int y = 0; y < 8; y++)
        for (int x = 4; x < 8; x++) p.set(x, y, 255, 0, 0);
    writePicture(dir, "keyed.tga", p);
    std::string path = writeModel(dir, "keyed.mod",
        {{"back 0 0 1 doublesided", -50, -50, 50, 50, -10, ""},
         {"decal 1 1 1 doublesided", -50, -50, 50, 50, 10,
          "image 1 keyed.tga decal x y\ninvisible 255 0 255\n"}});
    ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(-25, 0, 10), 0, 0, 255, 3);
    EXPECT_RGB(effectsPixelAt(25, 0, 10), 255, 0, 0, 3);
}

TEST(EffectsImage, NormalSetIsUploadedAsRgbaAtItsOwnStride)
{
    // A uniform height image gives the flat normal (128, 128, 255) in every
    // pixel; read at a 3-byte stride the same bytes would make stripes.
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    writePicture(dir, "height.tga", pictureFill(16, 16, 200, 0, 0));
    std::string path = writeModel(dir, "bumps.mod",
        {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, "image 1 height.tga normal\n"}});
    ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
    effectsDraw(r);
    for (float x : {-30.0f, -10.0f, 0.0f, 15.0f, 35.0f})
        EXPECT_RGB(effectsPixelAt(x, 20), 128, 128, 255, 3) << " at x " << x;
}

TEST(EffectsImage, AdditiveImageBrightensWhatIsBehindEvenWithTransparencyOff)
{
    // An opaque blue layer behind a white layer with a grey picture: added
    // onto the blue by "additive", alpha-blended (opaque) by "reflect".
    struct { const char *mode; int r, g, b; } cases[] = {
        {"additive", 100, 100, 255}, {"reflect", 100, 100, 100}};
    for (auto &c : cases) {
        OPEN_SCENE(r);
        renderSetTransparency(r, 0);
        std::string dir = testTempDir();
        writePicture(dir, "grey.tga", pictureFill(8, 8, 100, 100, 100));
        std::string extra = std::string("image 1 grey.tga ") + c.mode + "\n";
        std::string path = writeModel(dir, "add.mod",
            {{"back 0 0 1 doublesided", -50, -50, 50, 50, -10, ""},
             {"glow 1 1 1 doublesided", -50, -50, 50, 50, 10, extra.c_str()}});
        ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
        effectsDraw(r);
        EXPECT_RGB(effectsPixelAt(0, 0, 10), c.r, c.g, c.b, 3) << " mode " << c.mode;
    }
}

TEST(EffectsImage, ReflectImageWithReflectOffDrawsUntexturedOrIsSkipped)
{
    // A white layer with a red reflection picture. Off with amount 1 the
    // pass is drawn untextured; off with amount 0.5 it is skipped (only the
    // base pass is stored in the batch).
    struct { int reflect; const char *amount; int r, g, b; int stored; } cases[] = {
        {1, "1.0", 255, 0, 0, 4}, {0, "1.0", 255, 255, 255, 4},
        {1, "0.5", 255, 128, 128, 8}, {0, "0.5", 255, 255, 255, 4}};
    for (auto &c : cases) {
        OPEN_SCENE(r);
        renderSetReflect(r, c.reflect);
        std::string dir = testTempDir();
        writePicture(dir, "red.tga", pictureFill(8, 8, 255, 0, 0));
        std::string extra = std::string("reflect red.tga ") + c.amount + "\n";
        std::string path = writeModel(dir, "shiny.mod",
            {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, extra.c_str()}});
        ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
        effectsDraw(r);
        effectsDraw(r);
        EXPECT_RGB(effectsPixelAt(0, 0), c.r, c.g, c.b, 3)
            << " reflect " << c.reflect << " amount " << c.amount;
        EXPECT_EQ(r->batch.used, c.stored) << " reflect " << c.reflect << " amount " << c.amount;
    }
}

TEST(EffectsImage, PictureStoredAgainShowsAndClosingDeletesTheTextures)
{
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    writePicture(dir, "paint.tga", pictureFill(8, 8, 255, 0, 0));
    std::string path = writeModel(dir, "painted.mod",
        {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, "image 1 paint.tga smooth x y\n"}});
    int id = effectsLoad(r, path);
    ASSERT_GT(id, 0) << modelLastError();
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(0, 0), 255, 0, 0, 3);
    LayerImage *image = effectsImageSet(r, id, "face", 1);
    ASSERT_NE(effectsTextureBlock(image), nullptr);
    unsigned name = effectsTextureBlock(image)[0];
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(image->defined, 0);

    // New pixels without the defined flag are not seen: the texture is only bound.
    memset(image->main.pixels, 0, 8 * 8 * 3);
    for (int i = 0; i < 8 * 8; i++) image->main.pixels[3 * i + 1] = 255;
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(0, 0), 255, 0, 0, 3);
    // Stored again: uploaded into the same name.
    image->defined = 1;
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(0, 0), 0, 255, 0, 3);
    EXPECT_EQ(effectsTextureBlock(image)[0], name);

    // Painting: the file is replaced and the part reloaded.
    ASSERT_EQ(renderCloseModel(r, id), 1);
    EXPECT_FALSE(glIsTexture(name));
    writePicture(dir, "paint.tga", pictureFill(8, 8, 0, 0, 255));
    ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(0, 0), 0, 0, 255, 3);
}

// ---- [SECTION] depth-sorted pass ----------------------------------------------------------

TEST(EffectsDeferred, FarLayerDrawnFirstAndEqualDepthsInListOrder)
{
    // Green and red at half transparency. Far first: red over black, then
    // green over that (64, 128, 0). Near first, the far one would fail the
    // depth test and leave (0, 128, 0).
    LayerSpec nearGreen = {"near 0 1 0 doublesided", -50, -50, 50, 50, 10, "transparency 0.5\n"};
    LayerSpec farRed = {"far 1 0 0 doublesided", -50, -50, 50, 50, -10, "transparency 0.5\n"};
    LayerSpec flatGreen = {"green 0 1 0 doublesided", -50, -50, 50, 50, 0, "transparency 0.5\n"};
    LayerSpec flatRed = {"red 1 0 0 doublesided", -50, -50, 50, 50, 0, "transparency 0.5\n"};
    struct { std::vector<LayerSpec> layers; int r, g, b; } cases[] = {
        {{nearGreen, farRed}, 64, 128, 0},
        {{farRed, nearGreen}, 64, 128, 0},
        {{flatRed, flatGreen}, 64, 128, 0},   // one depth: list order, green last
        {{flatGreen, flatRed}, 128, 64, 0}};
    int n = 0;
    for (auto &c : cases) {
        OPEN_SCENE(r);
        std::string dir = testTempDir();
        std::string path = writeModel(dir, "two.mod", c.layers);
        ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
        effectsDraw(r);
        EXPECT_EQ(tableCount(&r->deferred), 2) << "case " << n;
        EXPECT_RGB(effectsPixelAt(0, 0), c.r, c.g, c.b, 3) << " case " << n;
        n++;
    }
}

TEST(EffectsDeferred, TransparencyOffDefersNothingAndDrawsOpaque)
{
    LayerSpec nearGreen = {"near 0 1 0 doublesided", -50, -50, 50, 50, 10, "transparency 0.5\n"};
    LayerSpec farRed = {"far 1 0 0 doublesided", -50, -50, 50, 50, -10, "transparency 0.5\n"};
    std::vector<LayerSpec> orders[] = {{nearGreen, farRed}, {farRed, nearGreen}};
    for (auto &layers : orders) {
        OPEN_SCENE(r);
        renderSetTransparency(r, 0);
        std::string dir = testTempDir();
        ASSERT_GT(effectsLoad(r, writeModel(dir, "two.mod", layers)), 0) << modelLastError();
        effectsDraw(r);
        EXPECT_EQ(tableCount(&r->deferred), 0);
        EXPECT_RGB(effectsPixelAt(0, 0), 0, 255, 0, 3);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

TEST(EffectsDeferred, ThreeLayersSortedFarToNearWhateverTheirListOrder)
{
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    std::string path = writeModel(dir, "three.mod",
        {{"c 0 0 1 doublesided", -50, -50, 50, 50, 20, "transparency 0.5\n"},
         {"a 1 0 0 doublesided", -50, -50, 50, 50, -20, "transparency 0.5\n"},
         {"b 0 1 0 doublesided", -50, -50, 50, 50, 0, "transparency 0.5\n"}});
    ASSERT_GT(effectsLoad(r, path), 0) << modelLastError();
    effectsDraw(r);
    // Red, then green, then blue, each at half over what is behind.
    EXPECT_RGB(effectsPixelAt(0, 0), 32, 64, 128, 3);
    // The pass answers the triangles drawn; an empty list draws nothing.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    EXPECT_EQ(renderDrawDeferred(r), 6);
    glPopMatrix();
    tableClear(&r->deferred);
    EXPECT_EQ(renderDrawDeferred(r), 0);
}

TEST(EffectsDeferred, DeferredLayerKeepsItsModelsLighting)
{
    // An unlit model's half-transparent red square, then a lit opaque model
    // elsewhere: drawn in the deferred pass after the lit model's walk, the
    // square is still unlit (lit, it would gain the ambient terms).
    OPEN_SCENE(r);
    renderSetLighting(r, 1);
    std::string dir = testTempDir();
    int glass = effectsLoad(r, writeModel(dir, "glass.mod",
        {{"glass 1 0 0 doublesided", -50, -50, 0, 50, 0, "transparency 0.5\n"}}));
    ASSERT_GT(glass, 0) << modelLastError();
    ASSERT_GT(effectsLoad(r, writeModel(dir, "solid.mod",
        {{"solid 1 0 0 doublesided", 10, -50, 50, 50, 0, ""}})), 0);
    ASSERT_EQ(renderSelect(r, glass), 1);
    ASSERT_EQ(renderSetSelectedLit(r, 0), 1);
    renderClearSelection(r);
    effectsDraw(r);
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(30, 0), 255, 19, 19, 3);
    EXPECT_RGB(effectsPixelAt(-25, 0), 128, 0, 0, 3);
}

// ---- [SECTION] cube maps ------------------------------------------------------------------

static const int faceColours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                      {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

static void writeSky(const std::string &dir)
{
    const char *faces[6] = {"right", "left", "back", "front", "top", "bottom"};
    for (int i = 0; i < 6; i++) {
        std::string name = std::string("sky_") + faces[i] + ".tga";
        writePicture(dir, name.c_str(),
                     pictureFill(8, 8, faceColours[i][0], faceColours[i][1], faceColours[i][2]));
    }
}

TEST(EffectsCube, FacesGoToTheirCubeTargets)
{
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    writeSky(dir);
    int id = effectsLoad(r, writeModel(dir, "cube.mod",
        {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, "image 1 sky cubemap\n"}}));
    ASSERT_GT(id, 0) << modelLastError();
    LayerImage *image = effectsImageSet(r, id, "face", 1);
    ASSERT_NE(image, nullptr);

    // Six small squares, each looking up one direction: +X, -X, +Y, -Y, +Z, -Z.
    renderBeginFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    ASSERT_EQ(renderBindImage(r, image, 0, 1.0f), 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    const float dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; i++) {
        float x = -0.9f + 0.3f * (float)i;
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord3fv(dirs[i]);
        glVertex2f(x, -0.1f);
        glVertex2f(x + 0.2f, -0.1f);
        glVertex2f(x + 0.2f, 0.1f);
        glVertex2f(x, 0.1f);
        glEnd();
    }
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_2D);
    for (int i = 0; i < 6; i++) {
        int px = (int)((-0.8f + 0.3f * (float)i + 1.0f) * 0.5f * EFFECTS_W);
        EXPECT_RGB(testPixel(px, EFFECTS_H / 2), faceColours[i][0], faceColours[i][1],
                   faceColours[i][2], 3) << " face " << i;
    }
}

TEST(EffectsCube, UploadedOnceThenBoundAndAgainWhenStoredAgain)
{
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    writeSky(dir);
    int id = effectsLoad(r, writeModel(dir, "cube.mod",
        {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, "image 1 sky cubemap\n"}}));
    ASSERT_GT(id, 0) << modelLastError();
    LayerImage *image = effectsImageSet(r, id, "face", 1);
    ASSERT_NE(image, nullptr);
    // Facing the viewer, the normal (0, 0, 1) turned a quarter about x looks
    // along -y: the front face.
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(0, 0), 255, 255, 0, 3);
    const unsigned *block = effectsTextureBlock(image);
    ASSERT_NE(block, nullptr);
    unsigned name = block[0];
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(block[1], 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ((unsigned)bound, name);

    // Later frames bind the uploaded faces: new pixels are not seen...
    memset(image->main.faces[FACE_FRONT], 255, 8 * 8 * 3);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(0, 0), 255, 255, 0, 3);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ((unsigned)bound, name);
    // ... until the set is stored again.
    image->defined = 1;
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(0, 0), 255, 255, 255, 3);
    EXPECT_EQ(effectsTextureBlock(image)[0], name);
}

TEST(EffectsCube, FacesOfDifferentSizesAreNotUploaded)
{
    // The right face is smaller than the others: uploading every face at
    // one size would read past its pixels, so the square draws untextured.
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    writeSky(dir);
    writePicture(dir, "sky_right.tga", pictureFill(2, 2, 255, 0, 0));
    int id = effectsLoad(r, writeModel(dir, "cube.mod",
        {{"face 0.5 0.5 0.5 doublesided", -50, -50, 50, 50, 0, "image 1 sky cubemap\n"}}));
    ASSERT_GT(id, 0) << modelLastError();
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(0, 0), 128, 128, 128, 3);
    const unsigned *block = effectsTextureBlock(effectsImageSet(r, id, "face", 1));
    EXPECT_TRUE(!block || block[0] == 0);
}

// ---- [SECTION] reflection coordinates -----------------------------------------------------

TEST(EffectsReflect, SphereLikeAndCubeCoordinatesUnderTheCurrentMatrices)
{
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    ASSERT_GT(effectsLoad(r, writeModel(dir, "one.mod",
        {{"face 1 1 1 doublesided", -50, -50, 50, 50, 0, ""}})), 0);
    effectsDraw(r);
    VertexBatch &b = r->batch;
    ASSERT_EQ(b.capacity, 4);
    // Positions and normals chosen so the projected direction and the
    // eye-space normal are easy to follow under a quarter turn about z
    // and a shift of 0.2 along x (projection identity).
    const float positions[4][3] = {{0, 0.3f, 0}, {0.1f, 0.2f, 0}, {0.4f, -0.1f, 0}, {0, 0, 0}};
    const float normals[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}};
    memcpy(b.positions, positions, sizeof positions);
    memcpy(b.normals, normals, sizeof normals);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.2f, 0, 0);
    glRotatef(90, 0, 0, 1);

    // The range ending exactly at the capacity is inside the arrays.
    ASSERT_EQ(batchReflectCoords(r, 0, 4, 0), 4);
    const float sphere[4][2] = {{1.375f, 1.125f},  // e (0, 1), direction (-1, 0)
                                {1.125f, 1.375f},  // e (-1, 0), direction (0, 1)
                                {1.575f, 1.4f},    // e (0, 0), direction (0.6, 0.8)
                                {1.325f, 1.275f}}; // e (-0.8, 0.6), direction (1, 0)
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(b.reflectCoords[2 * i], sphere[i][0], 1e-5) << i;
        EXPECT_NEAR(b.reflectCoords[2 * i + 1], sphere[i][1], 1e-5) << i;
    }
    // Cube: the normal turned by the view, then a quarter turn about x.
    ASSERT_EQ(batchReflectCoords(r, 1, 3, 1), 3);
    const float cube[3][2] = {{-1, 0}, {0, -1}, {-0.8f, 0}};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(b.reflectCoords[2 * (i + 1)], cube[i][0], 1e-5) << i;
        EXPECT_NEAR(b.reflectCoords[2 * (i + 1) + 1], cube[i][1], 1e-5) << i;
    }
    EXPECT_NEAR(b.reflectCoords[0], 1.375f, 1e-5); // entries outside the range stay
    // A vertex projected onto the centre of the view keeps a zero direction.
    glLoadIdentity();
    ASSERT_EQ(batchReflectCoords(r, 3, 1, 0), 1);
    EXPECT_NEAR(b.reflectCoords[6], 1.725f, 1e-5);
    EXPECT_NEAR(b.reflectCoords[7], 1.2f, 1e-5);

    // Beyond the capacity: the message and 0, nothing written.
    testing::internal::CaptureStdout();
    EXPECT_EQ(batchReflectCoords(r, 1, 4, 0), 0);
    EXPECT_EQ(batchReflectCoords(r, -1, 2, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "woops reflect limit reached = 4\nwoops reflect limit reached = 4\n");
    EXPECT_NEAR(b.reflectCoords[2], -1.0f, 1e-5);
}

// ---- [SECTION] mirrored copies ------------------------------------------------------------

TEST(EffectsMirror, MirroredLayerDrawsItsCopyWithTheMirrorImage)
{
    // A single-sided square right of the origin, mirrored across x, with
    // back faces culled: the copy shows only if its winding is flipped, and
    // it shows the mirror picture.
    struct { int mirror; const char *transparency; int deferred; int r, g, b; } cases[] = {
        {1, "", 0, 0, 0, 255}, {0, "", 0, 0, 0, 0},
        {1, "transparency 0.5\n", 2, 0, 0, 128}, {0, "transparency 0.5\n", 1, 0, 0, 0}};
    for (auto &c : cases) {
        OPEN_SCENE(r);
        renderSetBackfaces(r, 0);
        renderSetMirror(r, c.mirror);
        std::string dir = testTempDir();
        writePicture(dir, "main.tga", pictureFill(8, 8, 255, 0, 0));
        writePicture(dir, "other.tga", pictureFill(8, 8, 0, 0, 255));
        std::string extra = std::string("image 1 main.tga smooth x y\nmirrorimage other.tga\n") +
                            c.transparency;
        std::string path = writeModel(dir, "wing.mod",
            {{"wing 1 1 1 singlesided mirror x", 10, -20, 50, 20, 0, extra.c_str()}});
        int id = effectsLoad(r, path);
        ASSERT_GT(id, 0) << modelLastError();
        effectsDraw(r);
        effectsDraw(r);
        int red = c.deferred ? 128 : 255;
        EXPECT_RGB(effectsPixelAt(30, 0), red, 0, 0, 3) << " mirror " << c.mirror;
        EXPECT_RGB(effectsPixelAt(-30, 0), c.r, c.g, c.b, 3) << " mirror " << c.mirror;
        EXPECT_EQ(tableCount(&r->deferred), c.deferred);
        const unsigned *block = effectsTextureBlock(effectsImageSet(r, id, "wing", 1));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block[1] != 0, c.mirror == 1) << " mirror " << c.mirror;
        // The copy shares the batch entries of the layer.
        EXPECT_EQ(r->batch.used, 4);
        renderSetBackfaces(r, 1);
    }
}

TEST(EffectsMirror, BothPicturesOfASetStoredAgainShowAgain)
{
    OPEN_SCENE(r);
    std::string dir = testTempDir();
    writePicture(dir, "main.tga", pictureFill(8, 8, 255, 0, 0));
    writePicture(dir, "other.tga", pictureFill(8, 8, 0, 0, 255));
    int id = effectsLoad(r, writeModel(dir, "wing.mod",
        {{"wing 1 1 1 doublesided mirror x", 10, -20, 50, 20, 0,
          "image 1 main.tga smooth x y\nmirrorimage other.tga\n"}}));
    ASSERT_GT(id, 0) << modelLastError();
    effectsDraw(r);
    LayerImage *image = effectsImageSet(r, id, "wing", 1);
    ASSERT_NE(image, nullptr);
    memset(image->main.pixels, 255, 8 * 8 * 3);
    memset(image->mirror.pixels, 0, 8 * 8 * 3);
    for (int i = 0; i < 8 * 8; i++) image->mirror.pixels[3 * i + 1] = 255;
    image->defined = 1;
    effectsDraw(r);
    EXPECT_RGB(effectsPixelAt(30, 0), 255, 255, 255, 3);
    EXPECT_RGB(effectsPixelAt(-30, 0), 0, 255, 0, 3);
}
