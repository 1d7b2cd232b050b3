// Layers, image sets, keying, normal maps, cube maps and uvee projection.
#include "tests/model/model_test_util.h"
#include <gtest/gtest.h>
#include <cstring>

// Loads small model texts and checks what the layer and image lines leave in the Model. The usual
// path is mountPictures for the TGA files, loadText with SQUARE plus the lines under test, then a
// look at the layer's image sets through imageSet and uveeOf, and modelFree at the end. Line order
// matters in these texts, because an image, reflect, uvees or invisible line acts on the layer
// above it and on the sets made so far. Image files are shared through the image cache, so several
// tests also check its reference counts after a load and after modelFree.
static const std::string P = "lay/l.mod";
// A unit square in the plane z = 0 with one four-point polygon in layer a. It ends inside that
// layer, so lines appended to it apply to layer a.
static const std::string SQUARE =
    "points\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\nlayer a 1 1 1 x\ntriangles\n1 1 2 3 4\n";

static void mountPictures()
{
    // A checkerboard: pixels with odd x + y are pure magenta. The others have blue 7, so they can
    // never match a magenta key.
    mount("lay/tex.tga", tgaBytes(8, 8, [](int x, int y) {
        return (x + y) % 2 ? Rgb{255, 0, 255} : Rgb{(uint8_t)x, (uint8_t)y, 7};
    }));
    mount("lay/b.tga", tgaSolid(8, 8, {1, 2, 3}));
    mount("lay/r.tga", tgaSolid(8, 8, {9, 9, 9}));
    mount("lay/al.tga", tgaSolid(8, 8, {30, 60, 91}));
    // Deliberately 4 x 4 where the other pictures are 8 x 8, to serve as an alpha image of the
    // wrong size. Its even red also gives a flat normal map.
    mount("lay/h.tga", tgaSolid(4, 4, {200, 0, 0}));
}

// Gives null both for an unknown layer and for a set the layer does not have, so tests can use it
// to check that a set is absent.
static LayerImage *imageSet(Model *m, const char *layer, int set)
{
    Layer *l = modelFindLayer(m, layer);
    return l ? (LayerImage *)tableFind(&l->images, set) : nullptr;
}

static Uvee *uveeOf(LayerImage *image, int point) { return (Uvee *)tableFind(&image->uvees, point); }

TEST(ModelLayer, LayerLineForms)
{
    // Axes are numbered 1 to 3 for x, y, z and 4 to 6 for -x, -y, -z, so mirror -z gives 6.
    // Without a valid mirror the axis stays at 1, so mirrored must be read first. A missing axis,
    // another word or a trailing extra word all leave the layer unmirrored, and the load still
    // succeeds.
    struct Case { const char *line; int single, mirrored, axis; };
    const Case cases[] = {
        {"layer hull 0.8 0.8 0.8 doublesided", 0, 0, 1},
        {"layer hull 0.8 0.8 0.8 singlesided mirror x", 1, 1, 1},
        {"layer hull 0.8 0.8 0.8 singlesided mirror -z", 1, 1, 6},
        {"layer hull 1 1 1 singlesided mirror", 1, 0, 1},
        {"layer hull 1 1 1 singlesided other z", 1, 0, 1},
        {"layer hull 1 1 1 singlesided mirror x extra", 1, 0, 1},
    };
    for (const Case &c : cases) {
        Model *m = loadText(P, std::string(c.line) + "\n");
        ASSERT_NE(m, nullptr) << c.line;
        Layer *layer = modelFindLayer(m, "hull");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->singleSided, c.single) << c.line;
        EXPECT_EQ(layer->mirrored, c.mirrored) << c.line;
        EXPECT_EQ(layer->mirrorAxis, c.axis) << c.line;
        EXPECT_FLOAT_EQ(layer->colour[3], 1.0f);
        EXPECT_EQ(layer->transparent, 0);
        modelFree(m);
    }
    // Colours are stored as read, unscaled.
    Model *m = loadText(P, "layer big 255 2 -1 x\n");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(modelFindLayer(m, "big")->colour[0], 255);
    EXPECT_FLOAT_EQ(modelFindLayer(m, "big")->colour[2], -1);
    modelFree(m);
}

TEST(ModelLayer, TransparencyAndShaders)
{
    Model *m = loadText(P, "layer a 1 1 1 x\ntransparency 0.25\nshader pixel p.fx\n"
                           "shader vertex v.fx\nshader vertex p.fx\nlayer b 1 1 1 x\n"
                           "transparency 0\nshader vertex v.fx\n");
    ASSERT_NE(m, nullptr);
    Layer *a = modelFindLayer(m, "a"), *b = modelFindLayer(m, "b");
    // The file gives transparency but the layer stores opacity: 1 - 0.25 = 0.75. A transparency of
    // 0, as in layer b, does not mark the layer transparent.
    EXPECT_FLOAT_EQ(a->colour[3], 0.75f);
    EXPECT_EQ(a->transparent, 1);
    EXPECT_FLOAT_EQ(b->colour[3], 1.0f);
    EXPECT_EQ(b->transparent, 0);
    // The flag was set by the first p.fx line and stays set, although p.fx is later redeclared as
    // a vertex shader.
    EXPECT_EQ(a->hasPixelShader, 1);
    EXPECT_EQ(b->hasPixelShader, 0);
    // Shaders are keyed by file name, so three lines with two names leave two entries.
    EXPECT_EQ(tableCount(&a->shaders), 2);
    ShaderRef *p = (ShaderRef *)tableFindName(&a->shaders, "p.fx");
    EXPECT_EQ(p->kind, SHADER_VERTEX); // redeclared
    EXPECT_STREQ(p->file, "p.fx");
    EXPECT_EQ(p->program, 0u);
    modelFree(m);
}

TEST(ModelLayer, InvisibleColourMakesAKeyedSet)
{
    mountPictures();
    // This form takes components from 0 to 255 and scales them, so 255 becomes 1. An optional
    // fourth number picks the set; without it the key goes to set 1.
    Model *m = loadText(P, SQUARE + "invisible 255 0 255\ninvisible 0 0 1 3\n");
    ASSERT_NE(m, nullptr);
    LayerImage *one = imageSet(m, "a", 1);
    ASSERT_NE(one, nullptr);
    // The set exists before any image does: mode 0 and an empty file name, with only the key
    // filled in.
    EXPECT_EQ(one->mode, 0);
    EXPECT_EQ(one->keying, KEYING_INVISIBLE);
    EXPECT_FLOAT_EQ(one->invisibleColour[0], 1);
    EXPECT_FLOAT_EQ(one->invisibleColour[1], 0);
    EXPECT_FLOAT_EQ(one->invisibleColour[2], 1);
    EXPECT_FLOAT_EQ(one->invisibleColour[3], 1);
    EXPECT_EQ(one->drawHandle, -1);
    EXPECT_STREQ(one->main.file, "");
    EXPECT_NE(imageSet(m, "a", 3), nullptr);
    EXPECT_EQ(modelFindLayer(m, "a")->transparent, 1);
    modelFree(m);
    // The set form takes 0..1 components; an image afterwards is keyed.
    m = loadText(P, SQUARE + "image 1 invisible 1 0 1\nimage tex.tga x y\n");
    ASSERT_NE(m, nullptr);
    one = imageSet(m, "a", 1);
    ASSERT_NE(one->main.keyedPixels, nullptr);
    EXPECT_STREQ(one->main.file, "tex.tga");
    EXPECT_EQ(imageSet(m, "a", 2), nullptr); // the short form filled the keyed set
    for (int i = 0; i < 64; i++) {
        // The source has three bytes per pixel and the keyed copy four, so the two strides differ.
        const uint8_t *p = one->main.pixels + i * 3;
        bool magenta = p[0] == 255 && p[1] == 0 && p[2] == 255;
        EXPECT_EQ(one->main.keyedPixels[i * 4 + 3], magenta ? 0 : 255);
    }
    modelFree(m);
    // An invisible line after the image keys the existing pixels.
    m = loadText(P, SQUARE + "image 1 tex.tga smooth x y\nmirrorimage b.tga\ninvisible 1 2 3\n");
    ASSERT_NE(m, nullptr);
    one = imageSet(m, "a", 1);
    ASSERT_NE(one->main.keyedPixels, nullptr);
    ASSERT_NE(one->mirror.keyedPixels, nullptr);
    EXPECT_EQ(one->mirror.keyedPixels[3], 0); // b.tga is (1, 2, 3) everywhere
    modelFree(m);
}

TEST(ModelLayer, ImageSetFormModesAndProjection)
{
    mountPictures();
    // The axis codes are those of the layer line, with 0 for none given. An unknown mode word such
    // as fancy falls back to mode 2, the same as smooth, and an omitted amount is 1. Set 9 shows
    // that sets need not be filled in order.
    struct Case { const char *line; int set, mode, s, t; float amount; };
    const Case cases[] = {
        {"image 2 tex.tga smooth x y 0.5", 2, 2, 1, 2, 0.5f},
        {"image 1 tex.tga decal -x -y", 1, 1, 4, 5, 1},
        {"image 1 tex.tga fancy", 1, 2, 0, 0, 1},
        {"image 1 tex.tga reflect 0.3", 1, 3, 0, 0, 0.3f},
        {"image 1 tex.tga additive", 1, 4, 0, 0, 1},
        {"image 1 tex.tga displace z -z 0.7", 1, 9, 3, 6, 0.7f},
        {"image 9 tex.tga smooth y x", 9, 2, 2, 1, 1},
    };
    for (const Case &c : cases) {
        Model *m = loadText(P, SQUARE + c.line + "\n");
        ASSERT_NE(m, nullptr) << c.line << " " << lastError();
        LayerImage *image = imageSet(m, "a", c.set);
        ASSERT_NE(image, nullptr) << c.line;
        EXPECT_EQ(image->mode, c.mode) << c.line;
        EXPECT_EQ(image->sAxis, c.s) << c.line;
        EXPECT_EQ(image->tAxis, c.t) << c.line;
        EXPECT_FLOAT_EQ(image->amount, c.amount) << c.line;
        EXPECT_EQ(image->defined, 1);
        EXPECT_EQ(image->main.width, 8);
        // Each of the polygon's four points gets a uvee, even when the line names no axes.
        EXPECT_EQ(tableCount(&image->uvees), 4) << c.line;
        int mode, s, t;
        float amount;
        EXPECT_STREQ(modelImageInfo(m, "a", c.set, &mode, &s, &t, &amount), "tex.tga");
        EXPECT_EQ(mode, c.mode);
        modelFree(m);
    }
    // The projection: x gives u = x, y gives v = 1 - y (box 0..1).
    Model *m = loadText(P, SQUARE + "image 2 tex.tga smooth x y 0.5\n");
    ASSERT_NE(m, nullptr);
    LayerImage *image = imageSet(m, "a", 2);
    struct Expect { int point; float u, v; };
    for (Expect e : {Expect{1, 0, 1}, Expect{2, 1, 1}, Expect{3, 1, 0}, Expect{4, 0, 0}}) {
        EXPECT_FLOAT_EQ(uveeOf(image, e.point)->u, e.u);
        EXPECT_FLOAT_EQ(uveeOf(image, e.point)->v, e.v);
    }
    // The outputs start at -5 so that the values checked below must have been written by the call.
    // For a missing set it returns null but still fills in defaults.
    int mode = -5, s = -5, t = -5;
    float amount = -5;
    EXPECT_EQ(modelImageInfo(m, "a", 7, &mode, &s, &t, &amount), nullptr);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(s, 0);
    EXPECT_FLOAT_EQ(amount, 1.0f);
    modelFree(m);
}

TEST(ModelLayer, ProjectionAlongAFlatAxisIsZero)
{
    mountPictures();
    // All points have z = 0, so the box has no depth to divide by. The result must be exactly 0; a
    // 0 / 0 would give NaN and fail the comparison.
    Model *m = loadText(P, SQUARE + "image 1 tex.tga smooth z -z\n");
    ASSERT_NE(m, nullptr);
    LayerImage *image = imageSet(m, "a", 1);
    for (int p = 1; p <= 4; p++) {
        EXPECT_EQ(uveeOf(image, p)->u, 0.0f);
        EXPECT_EQ(uveeOf(image, p)->v, 0.0f);
    }
    modelFree(m);
}

TEST(ModelLayer, ShortFormKeepsTheReflectionOnTop)
{
    mountPictures();
    // The reflection is read first yet must end up last. Each short image line takes the set just
    // below it, so r.tga moves from set 1 to 2 and then to 3, keeping its mode and its amount of
    // 0.4.
    Model *m = loadText(P, SQUARE + "reflect r.tga 0.4\nimage tex.tga x y\nimage b.tga -x -y\n");
    ASSERT_NE(m, nullptr) << lastError();
    struct Expect { int set; const char *file; int mode, s; float amount; };
    for (Expect e : {Expect{1, "tex.tga", 2, 1, 1}, Expect{2, "b.tga", 2, 4, 1},
                     Expect{3, "r.tga", 3, 0, 0.4f}}) {
        LayerImage *image = imageSet(m, "a", e.set);
        ASSERT_NE(image, nullptr) << e.set;
        EXPECT_STREQ(image->main.file, e.file) << e.set;
        EXPECT_EQ(image->mode, e.mode) << e.set;
        EXPECT_EQ(image->sAxis, e.s) << e.set;
        EXPECT_FLOAT_EQ(image->amount, e.amount) << e.set;
    }
    EXPECT_EQ(modelImageCount(m, "a"), 3);
    // Moving the reflection between sets must not change its reference count, or the final release
    // would not bring it to 0.
    EXPECT_EQ(imageCacheReferences("lay/r.tga"), 1);
    modelFree(m);
    EXPECT_EQ(imageCacheReferences("lay/r.tga"), 0);
    // "add" gives an additive reflection; "none" changes nothing.
    m = loadText(P, SQUARE + "reflect r.tga 0.5 add\nimage none x y\nimage 1 none smooth x y\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(modelImageCount(m, "a"), 1);
    EXPECT_EQ(imageSet(m, "a", 1)->mode, IMAGE_ADDITIVE);
    EXPECT_FLOAT_EQ(imageSet(m, "a", 1)->amount, 0.5f);
    modelFree(m);
}

TEST(ModelLayer, MirrorAndAlphaImages)
{
    mountPictures();
    // The alpha line names the same set again, but it only adds alpha to tex.tga. It does not
    // replace the image as a second colour image would.
    Model *m = loadText(P, SQUARE + "image 1 tex.tga decal x y\nmirrorimage b.tga\n"
                                    "image 1 al.tga alpha\n");
    ASSERT_NE(m, nullptr) << lastError();
    LayerImage *image = imageSet(m, "a", 1);
    EXPECT_EQ(image->mode, IMAGE_DECAL); // mirror and alpha leave the mode
    EXPECT_STREQ(image->mirror.file, "b.tga");
    EXPECT_NE(image->mirror.pixels, nullptr);
    EXPECT_EQ(image->keying, KEYING_ALPHA);
    ASSERT_NE(image->main.keyedPixels, nullptr);
    EXPECT_EQ(image->main.keyedPixels[3], 60); // (30 + 60 + 91) / 3
    EXPECT_EQ(image->main.keyedPixels[0], image->main.pixels[0]);
    EXPECT_EQ(modelFindLayer(m, "a")->transparent, 1);
    // Each name is preceded by a space, and the list holds the main and mirror images but not the
    // alpha image.
    EXPECT_STREQ(modelImageNames(m), " tex.tga b.tga");
    modelFree(m);
    // An alpha image of another size gives no keyed pixels.
    m = loadText(P, SQUARE + "image 1 tex.tga decal x y\nimage 1 h.tga alpha\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(imageSet(m, "a", 1)->main.keyedPixels, nullptr);
    modelFree(m);
}

TEST(ModelLayer, NormalMapSetHoldsFourBytePixels)
{
    mountPictures();
    Model *m = loadText(P, SQUARE + "image 1 h.tga normal 0.5\n");
    ASSERT_NE(m, nullptr);
    LayerImage *image = imageSet(m, "a", 1);
    EXPECT_EQ(image->mode, IMAGE_NORMAL);
    // The set points at the cache's own normal map, not at a copy, so these pixels live only as
    // long as the cache entry.
    EXPECT_EQ(image->main.pixels, imageCacheNormalMap("lay/h.tga"));
    for (int i = 0; i < 16; i++) { // edges included: neighbours clamp
        // Normal pixels are four bytes apart, unlike the three of a plain image; code that walks
        // main.pixels has to look at the mode. Red is 200 everywhere, so there is no slope at all.
        const uint8_t *p = image->main.pixels + i * 4;
        EXPECT_EQ(p[0], 128);
        EXPECT_EQ(p[1], 128);
        EXPECT_EQ(p[2], 255);
        EXPECT_EQ(p[3], 255);
    }
    modelFree(m);
    EXPECT_EQ(imageCacheReferences("lay/h.tga"), 0);
}

// Faces of 8 x 8 whose top-right pixel is marked, to follow each turn.
static void mountSky(const std::string &base)
{
    const char *faces[] = {"right", "left", "back", "front", "top", "bottom"};
    for (int f = 0; f < 6; f++)
        mount(base + "_" + faces[f] + ".tga", tgaBytes(8, 8, [f](int x, int y) {
            return x == 7 && y == 0 ? Rgb{255, (uint8_t)f, 0} : Rgb{0, 0, 0};
        }));
}

static void expectMarkAt(const uint8_t *face, int x, int y)
{
    EXPECT_EQ(face[(y * 8 + x) * 3], 255) << "mark expected at " << x << "," << y;
}

TEST(ModelLayer, CubeMapFacesAreTurnedOnce)
{
    mountSky("lay/sky");
    Model *m = loadText(P, SQUARE + "image 1 sky cubemap 0.8\n");
    ASSERT_NE(m, nullptr) << lastError();
    LayerImage *image = imageSet(m, "a", 1);
    EXPECT_EQ(image->mode, IMAGE_CUBEMAP);
    // The pixels are in the six faces instead, so main.pixels being null does not mean that the
    // set is empty.
    EXPECT_EQ(image->main.pixels, nullptr);
    for (int f = 0; f < 6; f++) ASSERT_NE(image->main.faces[f], nullptr);
    expectMarkAt(image->main.faces[FACE_RIGHT], 0, 0);  // counter-clockwise quarter turn
    expectMarkAt(image->main.faces[FACE_LEFT], 7, 7);   // clockwise quarter turn
    expectMarkAt(image->main.faces[FACE_BACK], 0, 7);   // half turn
    expectMarkAt(image->main.faces[FACE_FRONT], 7, 0);  // as read
    expectMarkAt(image->main.faces[FACE_TOP], 7, 0);
    expectMarkAt(image->main.faces[FACE_BOTTOM], 0, 7);
    EXPECT_EQ(modelImageNames(m), nullptr); // a cube map has no main pixels
    // A second Model sharing the faces sees them turned once, not twice.
    Model *second = loadText("lay/second.mod", SQUARE + "image 1 sky cubemap\n");
    ASSERT_NE(second, nullptr);
    // The faces are shared through the cache, so a second turn would show here: the right face's
    // mark would move on from (0, 0) to (0, 7), and the back face's would return to (7, 0).
    expectMarkAt(imageSet(second, "a", 1)->main.faces[FACE_RIGHT], 0, 0);
    expectMarkAt(imageSet(second, "a", 1)->main.faces[FACE_BACK], 0, 7);
    EXPECT_EQ(imageCacheReferences("lay/sky_top.tga"), 2);
    modelFree(m);
    modelFree(second);
    EXPECT_EQ(imageCacheReferences("lay/sky_top.tga"), 0);
}

TEST(ModelLayer, CubeMapWithAMissingFaceFailsAndReleasesTheOthers)
{
    mountSky("lay/part");
    // Mounting again under the same path replaces the good bottom face with an empty file, which
    // cannot be read as a TGA.
    mount("lay/part_bottom.tga", "");
    int before = imageCacheCount();
    Model *m = loadText(P, SQUARE + "image 1 part cubemap\n");
    EXPECT_EQ(m, nullptr);
    // The load fails as a whole, and the five readable faces must leave the cache too; there is no
    // Model left to release them.
    EXPECT_EQ(imageCacheCount(), before);
}

TEST(ModelLayer, PendingUveesGoToTheNextSetAndExplicitUveesOverride)
{
    mountPictures();
    // The first uvees section comes before any image, so its values wait for the next set. The
    // second comes after the image and goes straight into set 1.
    Model *m = loadText(P, SQUARE + "points\n5 3 3 3\nuvees\n5 0.25 0.75\n1 0.5 0.5\n"
                                    "image tex.tga x y\nuvees\n2 0.125 0.125\n");
    ASSERT_NE(m, nullptr) << lastError();
    LayerImage *image = imageSet(m, "a", 1);
    // Point 5 is in no polygon: its pending uvee stays; point 1 is projected.
    EXPECT_FLOAT_EQ(uveeOf(image, 5)->u, 0.25f);
    EXPECT_FLOAT_EQ(uveeOf(image, 5)->v, 0.75f);
    EXPECT_FLOAT_EQ(uveeOf(image, 1)->u, 0.0f);
    EXPECT_FLOAT_EQ(uveeOf(image, 1)->v, 1.0f);
    // Projection alone would give point 2 a u of 1, so 0.125 shows that the later section wins.
    EXPECT_FLOAT_EQ(uveeOf(image, 2)->u, 0.125f);
    modelFree(m);
}

TEST(ModelLayer, ReplacingAnImageReleasesTheOldOne)
{
    mountPictures();
    Model *m = loadText(P, SQUARE + "image 1 tex.tga smooth x y\nimage 1 b.tga smooth x y\n");
    ASSERT_NE(m, nullptr);
    // The old file is released when the line is replaced, not when the model is freed.
    EXPECT_EQ(imageCacheReferences("lay/tex.tga"), 0);
    EXPECT_EQ(imageCacheReferences("lay/b.tga"), 1);
    modelFree(m);
    EXPECT_EQ(imageCacheReferences("lay/b.tga"), 0);
}

TEST(ModelLayer, PassesAndVertexTotal)
{
    mountPictures();
    Model *m = loadText(P, SQUARE + "image 1 tex.tga smooth x y 0.5\nimage 2 b.tga smooth x y\n"
                                    "lines\n2 1 2 3\n");
    ASSERT_NE(m, nullptr);
    // 2 sets, plus 1 for set 1's amount below 1: 4 vertices x 3, plus 3 line vertices.
    EXPECT_EQ(modelVertexTotal(m), 15);
    modelFree(m);
}

TEST(ModelLayer, PendingUveesStayWithTheirFile)
{
    mountPictures();
    // The file ends with a uvee still waiting for an image, since no image line follows.
    Model *first = loadText(P, SQUARE + "uvees\n3 0.5 0.5\n");
    ASSERT_NE(first, nullptr);
    modelFree(first);
    // This model has no polygons, so projection adds no uvees. The one left over from the first
    // file would be the only way for the table to be non-empty.
    Model *second = loadText("lay/other.mod", "points\n1 0 0 0\n2 1 0 0\n3 0 1 0\nlayer b 1 1 1 x\n"
                                              "image 1 tex.tga smooth x y\n");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tableCount(&imageSet(second, "b", 1)->uvees), 0);
    modelFree(second);
}
