// kitgen: ".mod" text. Points come first (markers, then every layer's
// vertices), then each layer with its polygons, lines, normals, colours,
// pictures and uvees, then joints and child lines.
#include "tools/kitgen/kitgen_write.h"
#include <cmath>
#include <cstdio>

// Four decimals are printed, then trailing zeros go, and the point too if nothing is left behind
// it: 2.5 gives "2.5000" and then "2.5", while 10 gives "10.0000", "10." and then "10". The zero
// loop stops at the point, so zeros of the whole part survive.
std::string kitNumber(float value)
{
    char text[64];
    snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // Small negatives such as -0.00001 print as "-0.0000" and strip down to "-0"; they are written
    // as plain zero.
    if (s == "-0" || s.empty()) s = "0";
    return s;
}

// Triangle-strip order of a polygon, turned so that its triangles face the
// way its vertex normals point (front faces are clockwise to the viewer).
static std::vector<int> stripOrder(const KitLayer &layer, const Polygon &poly)
{
    // Turns corners listed round the outline into a strip by taking them from both ends in turn: 0
    // 1 2 3 4 5 becomes 0 1 5 2 4 3. The loop must hold at least one corner, and the strip only
    // covers a convex outline properly.
    auto zigzag = [](const std::vector<int> &loop) {
        std::vector<int> out;
        int lo = 0, hi = (int)loop.size() - 1;
        out.push_back(loop[lo++]);
        bool fromLow = true;
        while (lo <= hi) {
            out.push_back(fromLow ? loop[lo++] : loop[hi--]);
            fromLow = !fromLow;
        }
        return out;
    };
    // Each triangle against its own corners' normals: closed strips (a
    // cylinder's side) have triangle and normal sums near zero.
    auto facing = [&](const std::vector<int> &s) {
        float total = 0;
        for (size_t k = 0; k + 2 < s.size(); k++) {
            int a = s[k], b = s[k + 1], c = s[k + 2];
            // Every second triangle of a strip winds the other way, so two corners are swapped
            // before measuring.
            if (k & 1) std::swap(a, b);
            V3 pa = layer.verts[a].p, pb = layer.verts[b].p, pc = layer.verts[c].p;
            V3 n = layer.verts[a].n + layer.verts[b].n + layer.verts[c].n;
            // The cross product is taken c before b, so a triangle that is clockwise to the viewer
            // gives a vector toward the viewer. Its length grows with the area, so slivers hardly
            // count in the vote.
            total += dot(cross(pc - pa, pb - pa), n);
        }
        return total;
    };
    std::vector<int> order = poly.loop ? zigzag(poly.v) : poly.v;
    if (facing(order) >= 0) return order;
    if (poly.loop) {
        std::vector<int> reversed(poly.v.rbegin(), poly.v.rend());
        return zigzag(reversed);
    }
    // Swapping neighbours, 0 1 2 3 to 1 0 3 2, flips every triangle. Simply reversing the strip
    // would not do: with an even number of vertices the winding stays the same.
    for (size_t k = 0; k + 1 < order.size(); k += 2) std::swap(order[k], order[k + 1]);
    return order;
}

static int colourByte(float v)
{
    int b = (int)std::lround(v * 255.0f);
    return b < 0 ? 0 : b > 255 ? 255 : b;
}

// Writes this model only. Nested pieces appear just as child lines, so the text of each piece
// takes a call of its own.
std::string kitModelText(const KitModel &model)
{
    std::string out;
    auto line = [&out](const std::string &text) { out += text + "\n"; };
    auto p3 = [](V3 p) { return kitNumber(p.x) + " " + kitNumber(p.y) + " " + kitNumber(p.z); };
    line("# " + model.title);
    line("# Orvalo kit model, written by tools/kitgen. Units: the finished rover is");
    line("# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).");
    if (!model.markers.empty())
        line("# Points 1 to " + std::to_string(model.markers.size()) +
             " mark action pivots and axes and where the part is held.");
    line("version 2");
    // Point numbers: markers first, then each layer's vertices in order.
    std::vector<int> base;
    // Numbers count from 1 and run on through markers and all layers without a gap; later sections
    // refer to vertices by them, so every section must use the same order.
    int next = 1;
    if (!model.markers.empty() || !model.layers.empty()) line("points");
    for (const V3 &m : model.markers) line(std::to_string(next++) + " " + p3(m));
    for (const KitLayer &layer : model.layers) {
        // Polygons and lines index vertices from 0 within their layer; base turns that into the
        // file's number. With the boom's three markers, the first layer starts at 4.
        base.push_back(next);
        for (const Vertex &v : layer.verts) line(std::to_string(next++) + " " + p3(v.p));
    }
    for (size_t li = 0; li < model.layers.size(); li++) {
        const KitLayer &layer = model.layers[li];
        int b = base[li];
        std::string head = "layer " + layer.name + " " + kitNumber(layer.colour.r) + " " +
                           kitNumber(layer.colour.g) + " " + kitNumber(layer.colour.b) +
                           (layer.singleSided ? " singlesided" : " doublesided");
        // The std::string has to come first: adding the axis letter to the bare literal would move
        // a pointer instead of appending. Only the keyword is written, the vertices are not
        // doubled here.
        if (layer.mirror) head += std::string(" mirror ") + layer.mirror;
        line(head);
        if (!layer.polys.empty()) {
            line("triangles");
            for (const Polygon &poly : layer.polys) {
                std::vector<int> order = stripOrder(layer, poly);
                // One type 2 line holds at most 255 vertices; longer strips
                // are cut into overlapping pieces of even start.
                for (size_t start = 0; start + 2 < order.size(); start += 200) {
                    // Neighbouring pieces share two vertices, so no triangle is lost at a cut: 402
                    // vertices go out as 0 to 201 and 200 to 401. The even start keeps each
                    // triangle's winding.
                    size_t end = std::min(order.size(), start + 202);
                    std::string text = "2";
                    for (size_t k = start; k < end; k++) text += " " + std::to_string(b + order[k]);
                    line(text);
                    if (end == order.size()) break;
                }
            }
        }
        if (!layer.lines.empty()) {
            line("lines");
            // Polylines are not cut as strips are, so each must fit on one type 2 line; the
            // antenna coil passes 99 points.
            for (const std::vector<int> &l : layer.lines) {
                std::string text = "2";
                for (int i : l) text += " " + std::to_string(b + i);
                line(text);
            }
        }
        if (!layer.polys.empty()) {
            line("normals");
            for (size_t i = 0; i < layer.verts.size(); i++) {
                const V3 &n = layer.verts[i].n;
                line(std::to_string(b + (int)i) + " " + kitNumber(n.x) + " " + kitNumber(n.y) + " " + kitNumber(n.z));
            }
        }
        // One coloured vertex is enough to open the section, but vertices without a colour are
        // left out of it.
        bool coloured = false;
        for (const Vertex &v : layer.verts) coloured |= v.hasColour;
        if (coloured) {
            line("colors");
            for (size_t i = 0; i < layer.verts.size(); i++) {
                const Vertex &v = layer.verts[i];
                if (!v.hasColour) continue;
                int r = colourByte(v.c.r), g = colourByte(v.c.g), bl = colourByte(v.c.b);
                // Byte colours are recognised by a component above 1.
                if (r < 2 && g < 2 && bl < 2) r = 2;
                // Black therefore goes out as 2 0 0, since 0 0 0 would be taken for fractions.
                line(std::to_string(b + (int)i) + " " + std::to_string(r) + " " + std::to_string(g) + " " +
                     std::to_string(bl) + " 255");
            }
        }
        for (const std::string &e : layer.extra) line(e);
        if (layer.uveeSet > 0) {
            // Set 1 is written without its number; a layer with set 0 gets no section, even if its
            // vertices carry uvees.
            line(layer.uveeSet == 1 ? "uvees" : "uvees " + std::to_string(layer.uveeSet));
            for (size_t i = 0; i < layer.verts.size(); i++)
                if (layer.verts[i].hasUv)
                    line(std::to_string(b + (int)i) + " " + kitNumber(layer.verts[i].u) + " " +
                         kitNumber(layer.verts[i].v));
        }
    }
    for (const KitJoint &j : model.joints) {
        line("joint " + j.name + " " + p3(j.position) + " " + j.parent + " " + kitNumber(j.colour.r) + " " +
             kitNumber(j.colour.g) + " " + kitNumber(j.colour.b));
        // Every vertex of each layer with the joint's layer name gets the same weight. A name that
        // matches no layer leaves the joint without weights, and no message is given.
        for (size_t li = 0; li < model.layers.size(); li++) {
            if (model.layers[li].name != j.layer) continue;
            line("weights");
            for (size_t i = 0; i < model.layers[li].verts.size(); i++)
                line(std::to_string(base[li] + (int)i) + " " + kitNumber(j.weight));
        }
    }
    for (const KitChild &c : model.children)
        line("child " + c.name + " " + p3(c.translation) + " 1 1 1 " + c.rotation[0] + " " + c.rotation[1] + " " +
             c.rotation[2]);
    return out;
}

// Returns 1 on success, or 0 after a message on stderr. Opening empties an existing file, so a
// failed write does not leave the old contents in place.
int kitWriteFile(const std::string &path, const std::string &text)
{
    // Binary mode keeps the line ends as written on every platform.
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "kitgen: cannot write %s\n", path.c_str());
        return 0;
    }
    size_t written = fwrite(text.data(), 1, text.size(), f);
    // Closing counts toward success because buffered data may only be written out, and fail, at
    // that point.
    int ok = written == text.size() && fclose(f) == 0;
    if (!ok) fprintf(stderr, "kitgen: cannot write %s\n", path.c_str());
    return ok;
}
