// Joints, child links with their loop guard and limits, collide objects and
// the boxes of Models with children.
#include "tests/model/model_test_util.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>

// Loads short texts as model files and checks the joints, child links, collide objects and boxes
// that come out. Each test mounts any child files before it loads the parent, because a child line
// is followed while its parent is being read. The result is then checked in two places, the
// Model's tables and the last error message, since a refused child leaves its parent loaded and
// shows as a missing link. CUBE holds the corners 0 0 0 and 1 1 1, so its box is the unit cube,
// and it ends in a line feed so that more lines can be appended.
static const std::string CUBE = "points\n1 0 0 0\n2 1 1 1\n";

// Here n counts the links in use, not table slots, so 0 finds the first link that was kept even
// when an earlier child was dropped.
static ChildLink *linkAt(Model *m, int n) { return (ChildLink *)tableAt(&m->children, n, 1); }

TEST(ModelChild, JointLines)
{
    // The three lines differ in their colour values: elbow gives none and gets 1 for the two
    // checked, wrist gives values outside 0 to 1, and knee stops after two of the three.
    Model *m = loadText("ch/j.mod", "joint elbow 1 2 3 shoulder\njoint wrist 0 0 0 elbow 2 -1 0.5\n"
                                    "joint knee 0 0 0 world 0.5 0.5\n");
    ASSERT_NE(m, nullptr);
    Joint *elbow = modelFindJoint(m, "elbow");
    ASSERT_NE(elbow, nullptr);
    EXPECT_EQ(elbow->position[2], 3);
    EXPECT_STREQ(elbow->parent, "shoulder");
    EXPECT_FLOAT_EQ(elbow->colour[0], 1);
    EXPECT_FLOAT_EQ(elbow->colour[3], 1);
    Joint *wrist = modelFindJoint(m, "wrist");
    EXPECT_FLOAT_EQ(wrist->colour[0], 1); // clamped
    EXPECT_FLOAT_EQ(wrist->colour[1], 0);
    EXPECT_FLOAT_EQ(wrist->colour[2], 0.5f);
    EXPECT_FLOAT_EQ(modelFindJoint(m, "knee")->colour[2], 0); // missing token reads 0
    modelFree(m);
}

TEST(ModelChild, ChildLineForms)
{
    mount("ch/wheel.mod", CUBE);
    struct Case { const char *line; float r[9]; float scale; const char *joint; };
    // The count of values picks the form. Nine are position, scale and three angles, where an
    // angle may carry its axis letter; fifteen are position, a 3 x 3 rotation and then scale; a
    // sixteenth token names the joint. An angle of 90 about z gives the rows 0 -1 0, 1 0 0 and 0 0
    // 1.
    const Case cases[] = {
        {"child wheel 0 0 0 1 1 1 0 0 90", {0, -1, 0, 1, 0, 0, 0, 0, 1}, 1, ""},
        {"child wheel 0 0 0 2 2 2 x90 y0 z0", {1, 0, 0, 0, 0, -1, 0, 1, 0}, 2, ""},
        {"child wheel 0 0 0 1 0 0 0 1 0 0 0 1 3 3 3", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 3, ""},
        {"child wheel 0 0 0 1 0 0 0 1 0 0 0 1 3 3 3 hip", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 3, "hip"},
    };
    for (const Case &c : cases) {
        Model *m = loadText("ch/car.mod", std::string(c.line) + "\n");
        ASSERT_NE(m, nullptr) << c.line << lastError();
        ASSERT_EQ(tableCount(&m->children), 1) << c.line;
        ChildLink *link = linkAt(m, 0);
        EXPECT_STREQ(link->name, "wheel");
        // Compared with a tolerance because the sine and cosine of a right angle do not come out
        // exact in floating point.
        for (int i = 0; i < 9; i++) EXPECT_NEAR(link->rotation[i], c.r[i], 1e-6) << c.line << i;
        EXPECT_FLOAT_EQ(link->scale[1], c.scale);
        EXPECT_STREQ(link->attachJoint, c.joint);
        EXPECT_FLOAT_EQ(link->attachWeight, 1);
        EXPECT_EQ(link->drawHandle, -1);
        ASSERT_NE(link->model, nullptr);
        // The line says just "wheel", yet the file is found as ch/wheel.mod beside the car. The
        // child keeps that folder and a link back to its parent.
        EXPECT_EQ(link->model->parent, m);
        EXPECT_STREQ(link->model->name, "wheel");
        EXPECT_STREQ(link->model->folder, "ch/");
        modelFree(m);
    }
}

TEST(ModelChild, BoundsMergeTheTransformedChildren)
{
    mount("ch/box.mod", CUBE);
    // No points of its own: the first child's box sets the bounds.
    Model *m = loadText("ch/two.mod", "child box 10 0 0 1 1 1 0 0 0\nchild box 0 -5 0 2 2 2 0 0 0\n");
    ASSERT_NE(m, nullptr);
    // The first box becomes 10..11 in x. The second is scaled by 2 and moved, giving 0..2 in x,
    // -5..-3 in y and 0..2 in z. Merged, x runs 0..11, y starts at -5 and z ends at 2.
    EXPECT_FLOAT_EQ(m->bounds[0][0], 0);
    EXPECT_FLOAT_EQ(m->bounds[1][0], 11);
    EXPECT_FLOAT_EQ(m->bounds[0][1], -5);
    EXPECT_FLOAT_EQ(m->bounds[1][2], 2);
    float size[3], box[2][3], matrix[16];
    modelSize(m, nullptr, size);
    EXPECT_FLOAT_EQ(size[0], 11);
    matIdentity(matrix);
    matScale(matrix, 2, 2, 2);
    modelBoxTransformed(m, matrix, box);
    EXPECT_FLOAT_EQ(box[1][0], 22);
    EXPECT_FLOAT_EQ(box[0][1], -10);
    // A second computation must start afresh and land on the same box as the load did.
    modelComputeBounds(m);
    EXPECT_FLOAT_EQ(m->bounds[1][0], 11);
    // A null Model gives a zero box; without that, the 22 from the call above would still be
    // there.
    modelBoxTransformed(nullptr, nullptr, box);
    EXPECT_EQ(box[1][0], 0);
    modelFree(m);
}

TEST(ModelChild, LoopGuard)
{
    // A file naming itself, in any letter case.
    for (const char *line : {"child a 0 0 0 1 1 1 0 0 0\n", "child A 0 0 0 1 1 1 0 0 0\n"}) {
        // Both spellings are mounted, so the child file exists either way and an empty child table
        // has to come from the guard, not from a failed lookup.
        mount("ch/A.mod", CUBE + line);
        mount("ch/a.mod", CUBE + line);
        Model *m = modelLoad("ch/A.mod", nullptr);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(tableCount(&m->children), 0);
        // The message repeats the name as the child line spells it. "child " is six characters
        // long, so line[6] is the first letter of that name.
        EXPECT_EQ(lastError(), std::string("Child in child endless loop: ") + (line[6] == 'a' ? "a" : "A"));
        modelFree(m);
    }
    // a names b, b names a: a keeps b, b loses a.
    mount("ch/p.mod", CUBE + "child q 0 0 0 1 1 1 0 0 0\n");
    mount("ch/q.mod", CUBE + "child p 0 0 0 1 1 1 0 0 0\n");
    // Loading p reads q as its child; q then names p, which is already an ancestor, so that link
    // is dropped while both files stay loaded.
    Model *p = modelLoad("ch/p.mod", nullptr);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(tableCount(&p->children), 1);
    Model *q = linkAt(p, 0)->model;
    EXPECT_EQ(tableCount(&q->children), 0);
    EXPECT_EQ(lastError(), "Child in child endless loop: p");
    // The result is the child's position, or -1 when no child has the name. The Model's own name
    // does not count as a match.
    EXPECT_EQ(modelFindChildNamed(p, "q"), 0);
    EXPECT_EQ(modelFindChildNamed(p, "p"), -1);
    modelFree(p);
}

TEST(ModelChild, MissingAndFailingChildren)
{
    // The point lacks its third coordinate, so this child fails on its second line.
    mount("ch/broken.mod", "points\n1 0 0\n");
    mount("ch/fine.mod", CUBE);
    Model *m = loadText("ch/host.mod", CUBE + "child nowhere 0 0 0 1 1 1 0 0 0\n"
                                              "child broken 0 0 0 1 1 1 0 0 0\n");
    // Neither a missing nor a failing child makes the host fail. The message that remains names
    // the child's file and line, not the host's.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(tableCount(&m->children), 0);
    EXPECT_EQ(lastError(), at("Bad point definition", "ch/broken.mod", 2));
    modelFree(m);
    // A later child read clears the message; the failed link is still dropped.
    m = loadText("ch/host.mod", CUBE + "child broken 0 0 0 1 1 1 0 0 0\n"
                                       "child fine 0 0 0 1 1 1 0 0 0\n");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(tableCount(&m->children), 1);
    EXPECT_STREQ(linkAt(m, 0)->name, "fine");
    EXPECT_EQ(modelLastError(), nullptr);
    modelFree(m);
}

TEST(ModelChild, DeepChainEndsAtTheDepthLimit)
{
    const int depth = 1000;
    // Every file names the next one, shifted by 1 in z. The chain has to be longer than the limit,
    // or it would end at c1000, which is not mounted, and the guard would go untested.
    for (int i = 0; i < depth; i++)
        mount("deep/c" + std::to_string(i) + ".mod",
              CUBE + "child c" + std::to_string(i + 1) + " 0 0 1 1 1 1 0 0 0\n");
    Model *m = modelLoad("deep/c0.mod", nullptr);
    ASSERT_NE(m, nullptr);
    int levels = 0;
    // Counts the links followed from c0, so the Model reached after n steps is cn. The first name
    // refused is therefore one past the limit.
    for (Model *k = m; tableCount(&k->children); k = linkAt(k, 0)->model) levels++;
    EXPECT_EQ(levels, MODEL_CHILD_DEPTH_MAX);
    EXPECT_EQ(lastError(), "Child nesting too deep: c" + std::to_string(MODEL_CHILD_DEPTH_MAX + 1));
    // Each level adds its shift of 1 to the unit cube at the bottom, so the top face lies at 1
    // plus the number of levels.
    EXPECT_FLOAT_EQ(m->bounds[1][2], 1 + MODEL_CHILD_DEPTH_MAX);
    modelFree(m);
}

TEST(ModelChild, FanOutEndsAtTheLoadLimit)
{
    // Each level names the next 16 times: 16^6 loads without a limit.
    for (int level = 0; level < 6; level++) {
        std::string text = CUBE;
        for (int i = 0; i < 16; i++) text += "child f" + std::to_string(level + 1) + " 0 0 0 1 1 1 0 0 0\n";
        mount("fan/f" + std::to_string(level) + ".mod", text);
    }
    mount("fan/f6.mod", CUBE);
    auto start = std::chrono::steady_clock::now();
    Model *m = modelLoad("fan/f0.mod", nullptr);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_NE(m, nullptr);
    // rfind from position 0 tests for a prefix. The rest of the name is left open, as it depends
    // on the level at which the count runs out.
    EXPECT_EQ(lastError().rfind("Too many child files: f", 0), 0u) << lastError();
    int triangles, segments, children, vertices;
    modelTriangleStats(m, &triangles, &segments, &children, &vertices);
    // The statistic counts children at every depth, not just the direct ones, so it equals the
    // number of child files one modelLoad may read.
    EXPECT_EQ(children, MODEL_CHILD_LOADS_MAX);
    EXPECT_LT(seconds, 20.0);
    modelFree(m);
    // The next load starts with a fresh count.
    m = modelLoad("fan/f5.mod", nullptr);
    // This file has 16 children of its own, which would be refused if the count from the load
    // before carried over.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(modelLastError(), nullptr);
    modelFree(m);
}

TEST(ModelChild, CollideObjects)
{
    Model *m = loadText("ch/c.mod", "collide hull box 0 0 0 1 1 1 1 0 0 0 1 0 0 0 1\n"
                                    "collide ball sphere 1 2 3 4 5 6 1 0 0 0 1 0 0 0 1 0.5 0.25 7 3\n");
    // hull stops after its nine rotation values and shows the defaults, while ball gives all four
    // of the values that may follow.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(modelHasCollide(m), 1);
    CollideObject *hull = (CollideObject *)tableAt(&m->collide, 0, 1);
    CollideObject *ball = (CollideObject *)tableAt(&m->collide, 1, 1);
    EXPECT_STREQ(hull->name, "hull");
    EXPECT_EQ(hull->shape, COLLIDE_BOX);
    EXPECT_FLOAT_EQ(hull->a, 1.0f);
    EXPECT_FLOAT_EQ(hull->b, 0.0f);
    EXPECT_EQ(hull->d, 1);
    EXPECT_EQ(hull->handle, -1);
    // Serials keep rising across loads in one process, so the test compares the difference and not
    // a fixed number.
    EXPECT_EQ(ball->serial, hull->serial + 1);
    EXPECT_EQ(ball->shape, COLLIDE_SPHERE);
    EXPECT_FLOAT_EQ(ball->position[2], 3);
    EXPECT_FLOAT_EQ(ball->size[0], 4);
    EXPECT_FLOAT_EQ(ball->a, 0.5f);
    EXPECT_FLOAT_EQ(ball->c, 7);
    EXPECT_EQ(ball->d, 3);
    modelFree(m);
    m = loadText("ch/c.mod", "");
    EXPECT_EQ(modelHasCollide(m), 0);
    modelFree(m);
}
