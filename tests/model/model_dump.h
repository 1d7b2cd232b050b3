// A text dump of everything a caller can observe in a loaded Model, for
// comparing two loads of the same file (fast path on and off): every table's
// count, capacity and in-use slots with their keys and records, float values
// as exact bit patterns. Process-wide serials (model ids, polygon and line,
// child and collide serials) are written relative to the first of each met
// in the dump, so two loads made one after the other compare equal.
#pragma once
#include "core/core_table.h"
#include "model/model.h"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace model_dump {

// Builds the dump as one string to which every helper appends, so the order of the calls is the
// layout of the text. Calling model writes the Model's own fields, then its tables through table
// and a callback for each record type, then calls itself for each child, and ends with the
// statistics. The serial bases are shared by the whole walk, so a child's numbers count from the
// first ones met in its ancestors. A Dumper therefore serves one dump: a second one in the same
// object would count from the old bases.
struct Dumper {
    std::string out;
    // Kept apart from base because 0 is a possible serial and could not also mean "not set".
    bool haveBase[4] = {false, false, false, false};
    int64_t base[4] = {0, 0, 0, 0}; // model id, shape serial, child serial, collide serial

    // The closing bar keeps neighbouring strings apart: "ab" then "c" gives ab|c|, while "a" then
    // "bc" gives a|bc|.
    void text(const char *s) { out += s ? s : "(null)"; out += '|'; }
    void num(int64_t v) { out += std::to_string(v); out += ' '; }
    // Bits show what a printed decimal can hide: 0.0 gives 00000000 and -0.0 gives 80000000,
    // though the two compare equal as floats. A NaN also matches itself this way.
    void f(float v)
    {
        uint32_t bits;
        memcpy(&bits, &v, sizeof bits);
        char b[12];
        // Eight digits, a blank and the closing zero take 10 of the 12 bytes.
        snprintf(b, sizeof b, "%08x ", bits);
        out += b;
    }
    void fs(const float *v, int n) { for (int i = 0; i < n; i++) f(v[i]); }
    void rel(int which, int64_t v)
    {
        // If the first serial met is 57 it prints as 0, and a later 60 prints as 3. The order of
        // the walk thus fixes the base, and both dumps must visit records in the same order.
        if (!haveBase[which]) {
            haveBase[which] = true;
            base[which] = v;
        }
        num(v - base[which]);
    }
    // Starts a new line for each section, which lets a comparison cut its report back to the last
    // line feed.
    void tag(const char *t) { out += '\n'; out += t; out += ": "; }

    // Count, capacity, then each in-use slot's index, ordinal and key, in
    // iteration order.
    template <typename Fn> void table(const char *name, KeyedTable *t, Fn record)
    {
        tag(name);
        num(tableCount(t));
        num(t->capacity);
        num(t->kind);
        intptr_t key = 0;
        for (void *e = tableFirst(t, &key); e; e = tableNext(t, &key)) {
            // The slot is worked out from the element's address: its byte distance from the start
            // of the data, divided by the element size. Two loads that fill different slots
            // therefore differ even if their records are equal.
            int slot = (int)(((uint8_t *)e - t->data) / t->elementSize);
            out += "\n  [";
            num(slot);
            num(tableIndexOf(t, key, 1));
            // Looks the slot up again and prints 1 when that finds the same element, so lookup by
            // slot is compared along with the iteration.
            num(tableAt(t, slot, 0) == e ? 1 : 0);
            out += "] ";
            // The callback prints the key, because its meaning varies by table: a point number, a
            // serial, or a pointer to a name. Printing such a pointer as a number would make any
            // two loads differ.
            record(e, key);
        }
    }

    void map(const ImageMap &m)
    {
        text(m.file);
        num(m.width);
        num(m.height);
        // Folds the pixels into one number instead of writing them all. Multiplying by 31 makes
        // order count: bytes 1, 2 give 33 and 2, 1 give 63. Unsigned overflow wraps, so long
        // images are well defined.
        uint32_t sum = 0;
        if (m.pixels && m.width > 0 && m.height > 0)
            for (size_t i = 0; i < (size_t)m.width * m.height * 3; i++) sum = sum * 31 + m.pixels[i];
        // Pointers are reduced to set or not set, since their addresses change from load to load.
        num(m.pixels ? 1 : 0);
        num(sum);
        num(m.keyedPixels ? 1 : 0);
        for (int i = 0; i < 6; i++) num(m.faces[i] ? 1 : 0);
    }

    void shape(int32_t serial, int count, int group, const int32_t *vertices, int32_t handle)
    {
        // Polygons and lines share base 1 because they draw on one serial count, so the order in
        // which a file mixes them shows in the dump.
        rel(1, serial);
        num(count);
        num(group);
        for (int i = 0; i < count; i++) num(vertices[i]);
        num(handle);
    }

    // Reads each record as three floats in a row, so it fits just those record types that begin
    // with x, y and z.
    void vec3Table(const char *name, KeyedTable *t)
    {
        table(name, t, [this](void *e, intptr_t key) {
            num(key);
            fs((const float *)e, 3);
        });
    }
    void colourTable(const char *name, KeyedTable *t)
    {
        table(name, t, [this](void *e, intptr_t key) {
            num(key);
            fs((const float *)e, 4);
        });
    }
    void uveeTable(const char *name, KeyedTable *t)
    {
        table(name, t, [this](void *e, intptr_t key) {
            const Uvee *u = (const Uvee *)e;
            num(key);
            num(u->index);
            f(u->u);
            f(u->v);
        });
    }

    void layer(Layer *l)
    {
        text(l->name);
        fs(l->colour, 4);
        num(l->singleSided);
        num(l->mirrored);
        num(l->mirrorAxis);
        num(l->transparent);
        fs(l->centre, 3);
        fs(&l->box[0][0], 6);
        num(l->hasPixelShader);
        table("polygons", &l->polygons, [this](void *e, intptr_t key) {
            const Polygon *p = (const Polygon *)e;
            // The key and the serial stored in the record are both written, so a record filed
            // under the wrong key shows up.
            rel(1, key);
            shape(p->serial, p->vertexCount, p->group, p->vertices, p->drawHandle);
            for (int i = 0; i < 4; i++) num(p->handles[i]);
        });
        table("lines", &l->lines, [this](void *e, intptr_t key) {
            const Polyline *p = (const Polyline *)e;
            rel(1, key);
            shape(p->serial, p->vertexCount, p->group, p->vertices, p->drawHandle);
        });
        table("images", &l->images, [this](void *e, intptr_t key) {
            LayerImage *im = (LayerImage *)e;
            num(key);
            num(im->mode);
            num(im->defined);
            map(im->main);
            num(im->sAxis);
            num(im->tAxis);
            f(im->amount);
            map(im->mirror);
            num(im->keying);
            fs(im->invisibleColour, 4);
            map(im->alpha);
            num((int64_t)im->drawHandle);
            // A table inside a record: its section lands in the middle of the image's own entry,
            // and the outer walk goes on with its own key.
            uveeTable("uvees", &im->uvees);
        });
        colourTable("layer colours", &l->colours);
        vec3Table("layer normals", &l->normals);
        vec3Table("layer surface", &l->surfaceNormals);
        table("shaders", &l->shaders, [this](void *e, intptr_t key) {
            const ShaderRef *s = (const ShaderRef *)e;
            text((const char *)key);
            num(s->kind);
            text(s->file);
            num(s->program);
        });
    }

    void model(Model *m)
    {
        tag("model");
        // A failed load still gives a dump, so two failures can be compared, their messages
        // included.
        if (!m) {
            text("(none)");
            return;
        }
        rel(0, m->id);
        f(m->version);
        text(m->folder);
        text(m->name);
        fs(&m->bounds[0][0], 6);
        num(m->instanceSlot);
        vec3Table("points", &m->points);
        colourTable("colours", &m->colours);
        vec3Table("normals", &m->normals);
        vec3Table("surface", &m->surfaceNormals);
        table("joints", &m->joints, [this](void *e, intptr_t key) {
            Joint *j = (Joint *)e;
            text((const char *)key);
            text(j->name);
            fs(j->position, 3);
            fs(j->colour, 4);
            text(j->parent);
            table("weights", &j->weights, [this](void *w, intptr_t index) {
                num(index);
                num(((const JointWeight *)w)->index);
                f(((const JointWeight *)w)->weight);
            });
        });
        table("layers", &m->layers, [this](void *e, intptr_t key) {
            text((const char *)key);
            layer((Layer *)e);
        });
        table("collide", &m->collide, [this](void *e, intptr_t key) {
            const CollideObject *c = (const CollideObject *)e;
            rel(3, key);
            text(c->name);
            rel(3, c->serial);
            num(c->shape);
            fs(c->position, 3);
            fs(c->size, 3);
            fs(c->rotation, 9);
            f(c->a);
            f(c->b);
            f(c->c);
            num(c->d);
            num(c->handle);
        });
        table("children", &m->children, [this](void *e, intptr_t key) {
            ChildLink *c = (ChildLink *)e;
            rel(2, key);
            text(c->name);
            rel(2, c->serial);
            fs(c->translation, 3);
            fs(c->scale, 3);
            fs(c->rotation, 9);
            text(c->attachJoint);
            f(c->attachWeight);
            num(c->drawHandle);
            // Writes -1 when a child lacks its link back to a parent, and 0 otherwise; the pointer
            // itself would not compare.
            num(c->model && c->model->parent == nullptr ? -1 : 0);
        });
        // Children after the tables: each has tables and cursors of its own.
        for (int s = tableNextSlot(&m->children, -1); s >= 0; s = tableNextSlot(&m->children, s))
            model(((ChildLink *)tableAt(&m->children, s, 0))->model);
        // Taken at every level, and each covers the Model with all that hangs below it, so a wrong
        // total can be traced to the child that causes it.
        int triangles, segments, children, vertices;
        modelTriangleStats(m, &triangles, &segments, &children, &vertices);
        tag("stats");
        num(triangles);
        num(segments);
        num(children);
        num(vertices);
        num(modelVertexTotal(m));
    }
};

} // namespace model_dump

// The dump of a load's result and its last error.
inline std::string modelDump(Model *model, const char *lastError)
{
    // A new Dumper for each call, so that the serials start again from 0.
    model_dump::Dumper d;
    d.tag("error");
    d.text(lastError);
    d.model(model);
    return d.out;
}
