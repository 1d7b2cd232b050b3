// The model reader: loading, dispatch, messages with file and line, names,
// folders and paths.
#include "tests/model/model_test_util.h"
#include <gtest/gtest.h>
#include <cstring>

// Feeds small model texts to the reader through in-memory mounts and checks the result, the stored
// error text, or both. The usual path is loadText, which mounts the text and calls modelLoad, then
// checks on the Model's tables, then modelFree. Three outcomes are told apart: a load refused with
// a message, a load refused silently, and a load that succeeds after skipping a line. The last
// error is shared state outside the model, so it has to be read before the next load or report
// changes it. Most cases remount the same path, so each mount has to replace the text before it.
static const std::string P = "rd/case.mod";

TEST(ModelReader, EmptyAndCommentOnlyFilesLoadEmptyModels)
{
    // Both texts hold no data, so the model must show its defaults: version 1, bounds at zero
    // rather than some inverted start value, no parent, and instance slot -1.
    for (const char *text : {"", "# only a comment\n\n   \n# another\n"}) {
        Model *m = loadText(P, text);
        ASSERT_NE(m, nullptr) << text;
        EXPECT_EQ(modelPointCount(m), 0);
        EXPECT_FLOAT_EQ(m->version, 1.0f);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(m->bounds[0][i], 0.0f);
            EXPECT_EQ(m->bounds[1][i], 0.0f);
        }
        EXPECT_EQ(m->instanceSlot, -1);
        EXPECT_EQ(m->parent, nullptr);
        EXPECT_EQ(modelLastError(), nullptr);
        modelFree(m);
    }
}

// Every reported message of the reader, exactly, with its file and line.
TEST(ModelReader, EveryMessageNamesFileAndLine)
{
    // The pictures sit under rd/ because names in a model text are resolved against the model's
    // own folder. Each has one defect: this one is marked type 10, the last has 16 bits per pixel.
    mount("rd/bad_type.tga", tgaBytes(2, 2, [](int, int) { return Rgb{1, 2, 3}; }, 24, 0, 10));
    // A TGA header takes 18 bytes, so 20 bytes leave a complete header and two bytes of pixels.
    // The failure therefore comes from reading pixels, not from the header.
    mount("rd/short.tga", tgaSolid(2, 2, {1, 2, 3}).substr(0, 20));
    mount("rd/deep.tga", tgaBytes(2, 2, [](int, int) { return Rgb{1, 2, 3}; }, 16));
    const std::string L = "layer a 1 1 1 x\n";
    const std::string pts = "points\n1 0 0 0\n2 1 0 0\n3 1 1 0\n";
    struct Case { std::string text, message; int line; };
    const Case cases[] = {
        {"1 0 0 0\n", "Bad point or triangle data", 1},
        {"# comment first\n\n1 0 0 0\n", "Bad point or triangle data", 3},
        {"points\n1 0 0\n", "Bad point definition", 2},
        {pts + "colors\n1 255 0 0\n", "Bad color definition", 6},
        {pts + "colors\n9 255 0 0 255\n", "colour defined for an undefined point", 6},
        {"transparency 0.5\n", "layer does not exist", 1},
        {"triangles\n7 1 2 3\n", "Bad triangle definition", 2},
        {"triangles\n0 1 2\n", "Bad triangle definition", 2},
        {"triangles\n5 1 2 3\n", "Bad triangle definition", 2},
        {"lines\n2\n", "Bad line definition", 2},
        {"lines\n5 1 2\n", "Bad line definition", 2},
        {"uvees\n1 0.5\n", "Bad uvee definition", 2},
        {pts + "uvees\n1 0.5 0.5\n", "cannot find layer for uvee", 6},
        {pts + L + "uvees\n7 0.5 0.5\n", "uvee point not found in model", 7},
        {"normals\n1 0\n", "Bad normal definition", 2},
        {"normals\n1 0 0 1 0\n", "Bad normal definition", 2},
        {L + "normals\n1 0 0 1 0\n", "Bad normal definition", 3},
        {"weights\n1\n", "Bad weight definition", 2},
        {"weights\n1 1.0\n", "cannot find joint", 2},
        {"layer a 1 1 1\n", "Bad layer definition", 1},
        {L + "layer a 0 0 0 y\n", "duplicate layer name not allowed", 2},
        {"layer a 1 1 1 x mirror w\n", "Bad image axis definition", 1},
        {L + "image 1 t.tga\n", "Bad image definition", 2},
        {L + "image 1 t.tga smooth x\n", "Bad image definition", 2},
        {L + "image 1 t.tga displace x y\n", "Bad image definition", 2},
        {L + "image 1 t.tga decal x w\n", "Bad image axis definition", 2},
        {L + "image t.tga q y\n", "Bad image axis definition", 2},
        {L + "reflect t.tga\n", "Bad reflection map definition", 2},
        {L + "transparency\n", "Bad transparency data", 2},
        {L + "shader pixel\n", "Bad shader definition", 2},
        {L + "invisible 1 1\n", "Bad invisible data", 2},
        {L + "invisible 0 -1 0\n", "invisible color out of range (should be 0.0 to 1.0)", 2},
        {L + "image 1 invisible 255 0 255\n",
         "invisible color out of range (should be 0.0 to 1.0)", 2},
        {L + "image 1 missing.tga smooth x y\n", "cannot open TGA file: rd/missing.tga", 2},
        {L + "image bad_type.tga x y\n",
         "TGA file is not type 2 (true color, uncompressed): rd/bad_type.tga", 2},
        {L + "reflect short.tga 1\n", "TGA read failed: rd/short.tga", 2},
        {L + "mirrorimage deep.tga\n", "TGA image is not 24 or 32 bits per pixel: rd/deep.tga", 2},
        {"joint j 0 0 0\n", "Bad joint definition", 1},
        {"joint j 0 0 0 j\n", "Bad joint parent", 1},
        {"child c 0 0 1 1 1 0 0 0\n", "Bad child data", 1},
        {"child c 0 0 0 1 1 1 0 0 q\n", "Bad child data", 1},
        {"child c 0 0 0 1 1 1 1 0 0 0 1 0 0 0\n", "Bad child data", 1},
        {"collide c blob 0 0 0 1 1 1 1 0 0 0 1 0 0 0 1\n", "Bad collide object definition", 1},
        {"collide c box 0 0 0 1 1 1 1 0 0 0 1 0 0 0\n", "Bad collide object definition", 1},
    };
    for (const Case &c : cases) {
        Model *m = loadText(P, c.text);
        EXPECT_EQ(m, nullptr) << c.text;
        // Compares the whole string, so wording, path and line must all match, as in "Bad point
        // definition (file: rd/case.mod, line: 2)".
        EXPECT_EQ(lastError(), at(c.message, P, c.line)) << c.text;
        // On a passing row m is null, so modelFree has to accept null. It releases a real model
        // only when a load wrongly succeeded.
        modelFree(m);
    }
}

// Refusals that end the load without a message.
TEST(ModelReader, SilentAborts)
{
    const std::string L = "layer a 1 1 1 x\n";
    // These rows are well formed but hold a refused value: a point id of zero or below, a
    // transparency outside 0 to 1, or a zero in the second triple of a child or collide line. The
    // shader and mirrorimage rows are refused just as quietly.
    const char *const texts[] = {
        "points\n0 0 0 0\n",
        "points\n-1 0 0 0\n",
        "points\n1 0 0 0\ncolors\n0 255 0 0 255\n",
        "normals\n0 1 0 0\n",
        "layer a 1 1 1 x\ntransparency 1.5\n",
        "layer a 1 1 1 x\ntransparency -0.5\n",
        "layer a 1 1 1 x\nshader geometry g.fx\n",
        "layer a 1 1 1 x\nmirrorimage\n",
        "child w 0 0 0 1 0 1 0 0 0\n",
        "collide c box 0 0 0 1 0 1 1 0 0 0 1 0 0 0 1\n",
    };
    for (const char *text : texts) {
        Model *m = loadText(P, text);
        EXPECT_EQ(m, nullptr) << text;
        // A null error also means that no message from an earlier load in the same process
        // survives this one.
        EXPECT_EQ(modelLastError(), nullptr) << text;
        modelFree(m);
    }
}

TEST(ModelReader, RefusedShapesOnlySkipTheirLine)
{
    // Only points 1 to 3 exist, so 99, 7, -1 and 2147483647 name no point, and "one" is not a
    // number. The single good triangle comes after the refused ones, which proves that reading
    // goes on past them.
    Model *m = loadText(P, "points\n1 0 0 0\n2 1 0 0\n3 1 1 0\nlayer a 1 1 1 x\ntriangles\n"
                           "0 1 2 99\n3 1 2 3 7\n0 1 2 -1\n0 1 2 2147483647\n0 one 2 3\n"
                           "0 1 2 3\nlines\n7 1 2 3\n2 1 99\n");
    ASSERT_NE(m, nullptr);
    Layer *layer = modelFindLayer(m, "a");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(tableCount(&layer->polygons), 1);
    EXPECT_EQ(tableCount(&layer->lines), 0);
    modelFree(m);
}

TEST(ModelReader, TrianglesBeforeAnyLayerLeaveTheMissingLayerMessage)
{
    // The load succeeds although the error is set, so a non-null model does not imply an empty
    // error. A transparency line without a layer gives the same message but ends the load.
    Model *m = loadText(P, "points\n1 0 0 0\n2 1 0 0\n3 1 1 0\ntriangles\n0 1 2 3\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(lastError(), at("layer does not exist", P, 6));
    modelFree(m);
    // A later layer line clears it.
    m = loadText(P, "points\n1 0 0 0\n2 1 0 0\n3 1 1 0\ntriangles\n0 1 2 3\nlayer a 1 1 1 x\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(modelLastError(), nullptr);
    modelFree(m);
}

TEST(ModelReader, VersionKeepsTheSectionAndUnknownKeywordsAreIgnored)
{
    // The rows after "version 3" and "smoothing on" still count as points, giving three. The last
    // version line wins, and with no number it sets 0 instead of keeping 3.
    Model *m = loadText(P, "points\n1 0 0 0\nversion 3\n2 1 2 3\nsmoothing on\n3 4 5 6\n"
                           "version\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(modelPointCount(m), 3);
    EXPECT_FLOAT_EQ(m->version, 0.0f);
    modelFree(m);
    m = loadText(P, "version 3\n");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->version, 3.0f);
    modelFree(m);
    // A misspelt section keyword leaves the previous section in force.
    m = loadText(P, "points\n1 0 0 0\ntrianglez\n2 5 5 5\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(modelPointCount(m), 2);
    modelFree(m);
}

TEST(ModelReader, UveesLineChoosesTheSet)
{
    // Sets 1 and 2 exist (made by invisible colours); set 0 never does.
    const std::string head = "points\n1 0 0 0\nlayer a 1 1 1 x\ninvisible 0 0 0 1\n"
                             "invisible 0 0 0 2\n";
    struct Case { const char *line; int set; };
    // A bare "uvees" selects set 1, and with "uvees 1 2" the first number decides.
    for (Case c : {Case{"uvees 2\n", 2}, Case{"uvees\n", 1}, Case{"uvees 1 2\n", 1}}) {
        Model *m = loadText(P, head + c.line + "1 0.25 0.5\n");
        ASSERT_NE(m, nullptr) << c.line;
        Layer *layer = modelFindLayer(m, "a");
        for (int set = 1; set <= 2; set++) {
            LayerImage *image = (LayerImage *)tableFind(&layer->images, set);
            ASSERT_NE(image, nullptr);
            Uvee *uvee = (Uvee *)tableFind(&image->uvees, 1);
            // Presence must match the choice in both directions. For "uvees 2" the entry for point
            // 1 has to be absent from set 1 and present in set 2, so writing to both sets would
            // fail.
            EXPECT_EQ(uvee != nullptr, set == c.set) << c.line << " set " << set;
            if (uvee) {
                EXPECT_FLOAT_EQ(uvee->u, 0.25f);
                EXPECT_FLOAT_EQ(uvee->v, 0.5f);
            }
        }
        modelFree(m);
    }
}

TEST(ModelReader, NameAndFolderFromEitherSeparator)
{
    struct Case { const char *mounted, *path, *name, *folder; };
    // The name is lowercased and loses ".mod" in either case, but ".mods" and ".b" stay. The
    // folder keeps its case, its separators and the trailing one. Files are mounted with forward
    // slashes, so lookup has to treat a backslash in the path as the same separator.
    const Case cases[] = {
        {"C:/Kits/Wing.MOD", "C:\\Kits\\Wing.MOD", "wing", "C:\\Kits\\"},
        {"Wing.MOD", "Wing.MOD", "wing", ""},
        {"a.b", "a.b", "a.b", ""},
        {"Kits/Sub.Dir/Part.mods", "Kits/Sub.Dir/Part.mods", "part.mods", "Kits/Sub.Dir/"},
        {"Kits/mixed/Part.mod", "Kits\\mixed/Part.mod", "part", "Kits\\mixed/"},
    };
    for (const Case &c : cases) {
        mount(c.mounted, "");
        Model *m = modelLoad(c.path, nullptr);
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_STREQ(m->name, c.name) << c.path;
        EXPECT_STREQ(m->folder, c.folder) << c.path;
        modelFree(m);
    }
    // The folder argument replaces the derived one.
    mount("x/y.mod", "");
    // A given folder is stored as it stands, and "x/" from the path is not put in front of it.
    Model *m = modelLoad("x/y.mod", "Elsewhere/");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->folder, "Elsewhere/");
    modelFree(m);
}

TEST(ModelReader, LongNamesAndFoldersStayInTheirFields)
{
    std::string longName(300, 'n');
    mount("long/" + longName + ".mod", "");
    Model *m = modelLoad(("long/" + longName + ".mod").c_str(), nullptr);
    ASSERT_NE(m, nullptr);
    // An overlong name is cut to fit, with one character left for the terminator, and the load
    // still succeeds.
    EXPECT_EQ(strlen(m->name), (size_t)MODEL_NAME_MAX - 1);
    EXPECT_STREQ(m->folder, "long/");
    modelFree(m);
    // A folder that cannot be held is refused, not cut to another folder.
    std::string folder = std::string(300, 'f') + "/";
    mount(folder + "a.mod", "");
    EXPECT_EQ(modelLoad((folder + "a.mod").c_str(), nullptr), nullptr);
    EXPECT_EQ(lastError(), "model folder too long: " + folder + "a.mod");
    EXPECT_EQ(modelLoad("x/y.mod", folder.c_str()), nullptr);
}

TEST(ModelReader, FilePathJoinsWithOneSeparator)
{
    Model *m = loadText("fp.mod", "");
    ASSERT_NE(m, nullptr);
    struct Case { const char *folder, *expected; };
    // A separator is added only when the folder is not empty and does not already end in a slash
    // or backslash. The one added is a forward slash, even after a folder written with
    // backslashes.
    for (Case c : {Case{"c:\\kits\\", "c:\\kits\\tail.tga"}, Case{"c:\\kits", "c:\\kits/tail.tga"},
                   Case{"kits/", "kits/tail.tga"}, Case{"", "tail.tga"}}) {
        strcpy(m->folder, c.folder);
        EXPECT_STREQ(modelFilePath(m, "tail.tga"), c.expected);
    }
    // Too long to hold: nothing rather than a cut path.
    strcpy(m->folder, "k/");
    std::string name(1100, 'a');
    // The result is an empty string, not null, so callers have to test for emptiness.
    EXPECT_STREQ(modelFilePath(m, name.c_str()), "");
    modelFree(m);
}

TEST(ModelReader, MissingFileAndIdsCountEveryModel)
{
    EXPECT_EQ(modelLoad("rd/nothing_here.mod", nullptr), nullptr);
    // No line has been read yet, so the message carries no file and line suffix.
    EXPECT_EQ(lastError(), "could not find: rd/nothing_here.mod");
    Model *a = loadText("rd/ida.mod", "");
    // Fails on its first line, since numbers come before any section keyword. If a got id 5, this
    // load uses 6 and c gets 7.
    Model *bad = loadText("rd/idb.mod", "1 0 0 0\n");
    Model *c = loadText("rd/idc.mod", "");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(bad, nullptr);
    EXPECT_EQ(c->id, a->id + 2); // the failed load used a number too
    modelFree(a);
    modelFree(c);
}

TEST(ModelReader, ReportOutsideARunHasNoPosition)
{
    modelReportError("plain");
    EXPECT_EQ(lastError(), "plain");
    // Reporting null clears the stored error.
    modelReportError(nullptr);
    EXPECT_EQ(modelLastError(), nullptr);
    std::string huge(3000, 'm');
    // The message is longer than the store holds, so it must be cut to under 2000 characters
    // rather than overrun it.
    modelReportError(huge.c_str());
    EXPECT_LT(strlen(modelLastError()), (size_t)2000);
}

TEST(ModelReader, LongPathStillGivesAMessage)
{
    // The path has 907 characters and the full message 945. It must arrive uncut, with the line
    // number at its end, even though the model's name field holds far less.
    std::string path = "rd/" + std::string(900, 'p') + ".mod";
    Model *m = loadText(path, "points\n1 0 0\n");
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(lastError(), at("Bad point definition", path, 2));
}

TEST(ModelReader, CrLfAndTokenOverflowAreHarmless)
{
    // Each "\r" must be dropped before keywords are compared. Otherwise "points\r" would open no
    // section and the next row would end the load.
    std::string many = "points\r\n1";
    for (int i = 0; i < 400; i++) many += " 7";
    many += "\r\nlayer a 1 1 1 x\r\ntriangles\r\n2";
    for (int i = 0; i < 300; i++) many += " 1";
    many += "\r\n";
    Model *m = loadText(P, many);
    ASSERT_NE(m, nullptr);
    Layer *layer = modelFindLayer(m, "a");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(tableCount(&layer->polygons), 1);
    // The row has a leading 2 and 300 point ids. The 2 and the first 255 ids make 256 tokens, and
    // the other 45 are dropped without failing the load. Repeating point 1 is accepted.
    EXPECT_EQ(((Polygon *)tableAt(&layer->polygons, 0, 1))->vertexCount, 255);
    modelFree(m);
}
