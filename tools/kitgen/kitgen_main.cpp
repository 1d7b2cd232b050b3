// kitgen: writes the Orvalo kit's text data: every part's in-place and
// loose model, "axis.mod" and the three kit scripts.
//   kitgen --out DIR
// The committed files under data/orvalo are this program's output; edit
// them by hand or change the generator and run it again.
#include "tools/kitgen/kitgen_rover.h"
#include "tools/kitgen/kitgen_write.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

struct Box { V3 lo, hi; };

struct Placement {
    V3 translation{0, 0, 0};
    bool flat = false;
};

static Box boxUnion(Box a, Box b)
{
    return {v3(std::min(a.lo.x, b.lo.x), std::min(a.lo.y, b.lo.y), std::min(a.lo.z, b.lo.z)),
            v3(std::max(a.hi.x, b.hi.x), std::max(a.hi.y, b.hi.y), std::max(a.hi.z, b.hi.z))};
}

static Box recordBox(const std::vector<KitRecord> &records, const std::vector<KitModel> &models, int i)
{
    if (records[i].members.empty()) {
        Box b;
        modelBox(models[i], b.lo, b.hi);
        return b;
    }
    Box b = recordBox(records, models, records[i].members[0]);
    for (int m : records[i].members) b = boxUnion(b, recordBox(records, models, m));
    return b;
}

// A loose part lying flat is turned a quarter about y: (x, y, z) -> (z, y, -x).
static Box flatBox(Box b) { return {v3(b.lo.z, b.lo.y, -b.hi.x), v3(b.hi.z, b.hi.y, -b.lo.x)}; }

// Places the members of one group around the group's build area (the spots
// its members take in place), as close as they go without touching those
// spots or each other: each member is pushed out from the group's centre
// along its own bearing, the bearings evenly spaced. The program fits its view to
// about 1.35 times the largest model, so the layout is kept compact; of
// all start bearings the one whose layout fits a 4:3 window best is kept.
static void placeRing(const std::vector<KitRecord> &records, const std::vector<Box> &boxes, int group,
                      std::map<int, Placement> &out)
{
    const float GAP = 5;
    const std::vector<int> &members = records[group].members;
    int n = (int)members.size();
    Box foot = boxes[group];
    V3 origin = (foot.lo + foot.hi) * 0.5f;
    struct Rect { float x0, y0, x1, y1; };
    auto overlaps = [&](const Rect &a, const Rect &b) {
        return a.x0 < b.x1 + GAP && b.x0 < a.x1 + GAP && a.y0 < b.y1 + GAP && b.y0 < a.y1 + GAP;
    };
    std::vector<Box> b;
    for (int m : members) b.push_back(records[m].layFlat ? flatBox(boxes[m]) : boxes[m]);
    float bestNeed = 1e9f;
    std::vector<V3> best;
    for (int start = 0; start < 360; start += 5) {
        std::vector<Rect> placed;
        for (int m : members) placed.push_back({boxes[m].lo.x, boxes[m].lo.y, boxes[m].hi.x, boxes[m].hi.y});
        std::vector<V3> centres;
        for (int i = 0; i < n; i++) {
            float a = (start + 360.0f * i / n) * 3.14159265f / 180;
            float hx = (b[i].hi.x - b[i].lo.x) / 2, hy = (b[i].hi.y - b[i].lo.y) / 2;
            for (float t = 0;; t += 0.5f) {
                V3 c = origin + v3(std::cos(a), std::sin(a), 0) * t;
                Rect r = {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
                bool clear = true;
                for (const Rect &p : placed) clear = clear && !overlaps(r, p);
                if (!clear) continue;
                placed.push_back(r);
                centres.push_back(c);
                break;
            }
        }
        Rect all = placed[0];
        for (const Rect &r : placed)
            all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1), std::max(all.y1, r.y1)};
        float need = std::max((all.y1 - all.y0) / 2, (all.x1 - all.x0) / 2 / 1.3333f);
        if (need < bestNeed - 0.01f) {
            bestNeed = need;
            best = centres;
        }
    }
    for (int i = 0; i < n; i++) {
        V3 centre = (b[i].lo + b[i].hi) * 0.5f;
        Placement p;
        p.flat = records[members[i]].layFlat;
        p.translation = v3(best[i].x - centre.x, best[i].y - centre.y, -b[i].lo.z);
        out[members[i]] = p;
    }
}

static std::string num(float v) { return kitNumber(v); }

static std::string databaseText(const std::vector<KitRecord> &records, const std::vector<Box> &boxes,
                                std::map<int, Placement> &loose)
{
    std::string out = "# Orvalo kit: the parts tree. One record per part or group, depth first:\n"
                      "# { {Display Name} file cx cy cz lx ly lz sx sy sz 0 0 0 members }\n"
                      "# file names the part's models <file>.mod and l_<file>.mod and its icon\n"
                      "# glui/<file>.tga. The twelve numbers (not read by the program) are the\n"
                      "# in-place centre, the loose model's offset, the size and three zeros;\n"
                      "# members is the number of direct members (0 for a single part).\n"
                      "set kit \"Orvalo\"\n";
    std::vector<int> depth(records.size(), 0);
    for (size_t i = 0; i < records.size(); i++)
        for (int m : records[i].members) depth[m] = depth[i] + 1;
    for (size_t i = 0; i < records.size(); i++) {
        const Box &b = boxes[i];
        V3 c = (b.lo + b.hi) * 0.5f, s = b.hi - b.lo, l = loose[(int)i].translation;
        out += std::string(depth[i] * 2, ' ') + "{ {" + records[i].title + "} " + records[i].file + " " + num(c.x) +
               " " + num(c.y) + " " + num(c.z) + " " + num(l.x) + " " + num(l.y) + " " + num(l.z) + " " + num(s.x) +
               " " + num(s.y) + " " + num(s.z) + " 0 0 0 " + std::to_string(records[i].members.size()) + " }\n";
    }
    return out;
}

// The rover drives this far forward; its wheels turn by the matching angle,
// distance / wheel radius, so they roll without slipping.
static const float DRIVE_DISTANCE = 40.0f;
// Survey turns the camera head and dish this far about the mast, toward the
// rover's left, the side the first view looks at.
static const int SURVEY_TURN = 120;
// Roll turns the rover this far to its left on the spot.
static const int ROLL_TURN = 45;

static std::string actionsText()
{
    int wheelTurn = (int)std::lround(DRIVE_DISTANCE / ROVER_WHEEL_RADIUS * 180.0f / 3.14159265f);
    std::string turn = std::to_string(wheelTurn), drive = kitNumber(DRIVE_DISTANCE);
    // Survey turns in two halves one after the other, the camera and then
    // the head and dish on it, so the turn lasts twice a move's run; on the
    // way back the first half waits for the second.
    std::string half = std::to_string(SURVEY_TURN / 2);
    // Turning on the spot, each wheel rolls along its arc about the middle:
    // the right ones forward, the left ones back.
    float arc = ROVER_WHEEL_TRACK * ROLL_TURN * 3.14159265f / 180.0f;
    std::string rollWheel = std::to_string((int)std::lround(arc / ROVER_WHEEL_RADIUS * 180.0f / 3.14159265f));
    return "# Orvalo kit: play-mode actions, one button each (numbered from 1).\n"
           "# { Name number moves } opens an action; each move line is\n"
           "#   { xyz target ax ay az 0 0 0 }           turn about the target's origin\n"
           "#   { txyz target ax ay az 0 0 0 p }        turn about point p of the target\n"
           "#   { axis target ax ay az 0 0 0 p q }      turn (az) about the axis from p to q\n"
           "#   { move target dx dy dz 0 0 0 }          shift\n"
           "#   { also target }                         repeat the move before on target\n"
           "#   { noreverse target }                    the moves after it snap back to rest\n"
           "# { delay forward 0 back 0 } delays the next move, in the units of its largest amount\n"
           "# (a move without amounts, such as also, in whole runs of a move).\n"
           "# Point numbers are the marker points at the top of each model file.\n"
           "# A move sets its target's turn (or shift) rather than adding to it, so no\n"
           "# two actions turn the same piece: Lift turns the upper arm (boom and claw\n"
           "# together), Wave the claw inside it, Roll and Drive the five top groups\n"
           "# (one turns, the other shifts), Drive each wheel pair and Roll each wheel\n"
           "# in it, Survey the camera and dish and then the pieces on them.\n"
           "set actions 6\n"
           "{ Drive 1 7\n"
           "  { move chassis 0 " + drive + " 0 0 0 0 }\n"
           "  { also body }\n"
           "  { also arm }\n"
           "  { also mast }\n"
           "  { also panels }\n"
           "  { axis wheels_front 0 0 " + turn + " 0 0 0 1 2 }\n"
           "  { axis wheels_rear 0 0 " + turn + " 0 0 0 1 2 }\n"
           "}\n"
           "{ Open 2 2\n"
           "  { delay 0 0 100 0 }\n"
           "  { txyz hatch 100 0 0 0 0 0 1 }\n"
           "  { delay 80 0 0 0 }\n"
           "  { txyz dome -80 0 0 0 0 0 1 }\n"
           "}\n"
           "{ Lift 3 1\n"
           "  { axis arm_upper 0 0 -60 0 0 0 1 2 }\n"
           "}\n"
           "{ Survey 4 4\n"
           "  { delay 0 0 " + half + " 0 }\n"
           "  { xyz camera 0 0 " + half + " 0 0 0 }\n"
           "  { delay 0 0 1 0 }\n"
           "  { also dish }\n"
           "  { delay " + half + " 0 0 0 }\n"
           "  { xyz camera_head 0 0 " + half + " 0 0 0 }\n"
           "  { delay " + half + " 0 0 0 }\n"
           "  { xyz dish_bowl 0 0 " + half + " 0 0 0 }\n"
           "}\n"
           "{ Roll 5 9\n"
           "  { xyz chassis 0 0 " + std::to_string(ROLL_TURN) + " 0 0 0 }\n"
           "  { also body }\n"
           "  { also arm }\n"
           "  { also mast }\n"
           "  { also panels }\n"
           "  { axis wheel_front_right 0 0 " + rollWheel + " 0 0 0 1 2 }\n"
           "  { axis wheel_rear_right 0 0 " + rollWheel + " 0 0 0 1 2 }\n"
           "  { axis wheel_front_left 0 0 -" + rollWheel + " 0 0 0 1 2 }\n"
           "  { axis wheel_rear_left 0 0 -" + rollWheel + " 0 0 0 1 2 }\n"
           "}\n"
           "{ Wave 6 2\n"
           "  { noreverse claw }\n"
           "  { txyz claw 60 0 0 0 0 0 1 }\n"
           "}\n";
}

static std::string customText()
{
    return "# Orvalo kit: custom settings. The program reads this file and changes\n"
           "# nothing by it; it is kept for kit authors' own notes.\n"
           "set title \"Orvalo\"\n"
           "set description \"A small planetary rover in 25 parts\"\n"
           "set scale \"100 units long\"\n";
}

int main(int argc, char **argv)
{
    std::string out;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else {
            fprintf(stderr, "usage: kitgen --out DIR\n");
            return 2;
        }
    }
    if (out.empty()) {
        fprintf(stderr, "usage: kitgen --out DIR\n");
        return 2;
    }
    std::vector<KitRecord> records = roverRecords();
    std::vector<KitModel> models(records.size());
    for (size_t i = 0; i < records.size(); i++) {
        models[i].name = records[i].file;
        if (records[i].build) records[i].build(models[i]);
    }
    std::vector<Box> boxes;
    for (size_t i = 0; i < records.size(); i++) boxes.push_back(recordBox(records, models, (int)i));
    std::map<int, Placement> loose;
    for (size_t i = 0; i < records.size(); i++)
        if (!records[i].members.empty()) placeRing(records, boxes, (int)i, loose);
    // The root is never shown loose; its loose model stands beside the rover.
    loose[0].translation = v3(boxes[0].hi.x - boxes[0].lo.x + 10, 0, -boxes[0].lo.z);
    int ok = 1;
    for (size_t i = 0; i < records.size(); i++) {
        KitModel &m = models[i];
        const KitRecord &r = records[i];
        if (!r.members.empty()) {
            m.title = "Orvalo " + r.title + ": the sub-assembly in place, one child per member";
            for (int member : r.members) {
                KitChild c;
                c.name = records[member].file;
                m.children.push_back(c);
            }
        } else {
            m.title = "Orvalo " + r.title + ": in place on the finished rover";
        }
        ok &= kitWriteFile(out + "/" + r.file + ".mod", kitModelText(m));
        for (KitModel &piece : m.pieces) {
            piece.title = "Orvalo " + r.title + ": the piece " + piece.name + ", which actions move on its own";
            ok &= kitWriteFile(out + "/" + piece.name + ".mod", kitModelText(piece));
        }
        KitModel l;
        l.name = "l_" + r.file;
        l.title = "Orvalo " + r.title + ": loose, beside the build area";
        KitChild c;
        c.name = r.file;
        c.translation = loose[(int)i].translation;
        if (loose[(int)i].flat) c.rotation[1] = "90";
        l.children.push_back(c);
        ok &= kitWriteFile(out + "/l_" + r.file + ".mod", kitModelText(l));
    }
    KitModel axis;
    axis.name = "axis";
    axis.title = "Orvalo arrow cross: red x, green y, blue z, centred on the origin";
    buildAxis(axis);
    ok &= kitWriteFile(out + "/axis.mod", kitModelText(axis));
    ok &= kitWriteFile(out + "/database.tcl", databaseText(records, boxes, loose));
    ok &= kitWriteFile(out + "/custom.tcl", customText());
    ok &= kitWriteFile(out + "/actions.tcl", actionsText());
    return ok ? 0 : 1;
}
