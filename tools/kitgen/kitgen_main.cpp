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
#include <cstdlib>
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

static const float PI_F = 3.14159265f;

// A number as the kit reader takes it back from the text written for it.
static float readBack(const std::string &text) { return strtof(text.c_str(), nullptr); }

// A whole amount split into ROVER_STAGES whole parts, the larger first.
static std::vector<int> splitWhole(int total)
{
    std::vector<int> parts;
    int sign = total < 0 ? -1 : 1, left = total * sign;
    for (int k = ROVER_STAGES; k > 0; k--) {
        int part = (left + k - 1) / k;
        parts.push_back(sign * part);
        left -= part;
    }
    return parts;
}

// Writes the move lines of staged actions. Every move runs for the same
// fixed time, so an action lasts longer by running stages one after the
// other, each on its own level of the model tree: stage k (from 0) waits k
// runs going forward and (stages - 1 - k) runs going back, so the way back
// undoes the stages in the opposite order. A delay is written in the units
// of the move's largest amount; an "also" has no amounts and takes its delay
// in runs, written as the very number its source's delay becomes when read,
// so the two start and end in the same frame.
struct ActionWriter {
    std::string text;
    int moves = 0;
    float forwardRuns = 0, backRuns = 0; // the last source move's delays in runs, as read

    void delays(int stage, int stages, float largest)
    {
        int forward = stage, back = stages - 1 - stage;
        std::string m = kitNumber(largest);
        float scale = 1.0f / readBack(m);
        std::string f = kitNumber(forward * readBack(m)), b = kitNumber(back * readBack(m));
        forwardRuns = readBack(f) * scale;
        backRuns = readBack(b) * scale;
        if (forward || back) text += "  { delay " + f + " 0 " + b + " 0 }\n";
    }
    void line(const std::string &body)
    {
        text += "  { " + body + " }\n";
        moves++;
    }
    // A move of a kind with three amounts and optional point numbers.
    void move(const char *kind, const std::string &target, float a, float b, float c, int stage, int stages,
              const std::string &points = "")
    {
        delays(stage, stages, std::fmax(std::fabs(a), std::fmax(std::fabs(b), std::fabs(c))));
        line(std::string(kind) + " " + target + " " + kitNumber(a) + " " + kitNumber(b) + " " + kitNumber(c) +
             " 0 0 0" + (points.empty() ? "" : " " + points));
    }
    // The move before, again, on another target, in step with it.
    void also(const std::string &target)
    {
        if (forwardRuns > 0 || backRuns > 0) {
            char f[32], b[32];
            snprintf(f, sizeof f, "%.9g", forwardRuns);
            snprintf(b, sizeof b, "%.9g", backRuns);
            text += std::string("  { delay ") + f + " 0 " + b + " 0 }\n";
        }
        line("also " + target);
    }
};

// The level of a record or piece that stage k moves: itself, then its
// nested stage pieces.
static std::string level(const std::string &name, int stage)
{
    return stage == 0 ? name : name + "_stage" + std::to_string(stage + 1);
}

static std::string action(const char *name, int number, const ActionWriter &w)
{
    return std::string("{ ") + name + " " + std::to_string(number) + " " + std::to_string(w.moves) + "\n" + w.text +
           "}\n";
}

static std::string actionsText()
{
    const int S = ROVER_STAGES;
    const char *groups[] = {"chassis", "body", "arm", "mast", "panels"};
    // Drive: each stage shifts the five top groups (one level of them) as
    // far as the wheels roll in it, the wheel pairs turning a whole number
    // of degrees, so distance and turn agree at each stage's end.
    int wheelTurn = (int)std::lround(DRIVE_DISTANCE / ROVER_WHEEL_RADIUS * 180.0f / PI_F);
    ActionWriter drive;
    std::vector<int> turns = splitWhole(wheelTurn);
    for (int k = 0; k < S; k++) {
        float distance = ROVER_WHEEL_RADIUS * turns[k] * PI_F / 180.0f;
        drive.move("move", level(groups[0], k), 0, distance, 0, k, S);
        for (int g = 1; g < 5; g++) drive.also(level(groups[g], k));
        for (const char *pair : {"wheels_front", "wheels_rear"})
            drive.move("axis", level(pair, k), 0, 0, (float)turns[k], k, S, "1 2");
    }
    // Open: the hatch in two stages, the lid on it second, then the dome.
    ActionWriter open;
    open.move("txyz", "hatch", 50, 0, 0, 0, S, "1");
    open.move("txyz", "hatch_lid", 50, 0, 0, 1, S, "1");
    open.move("txyz", "dome", -80, 0, 0, 2, S, "1");
    // Lift: the upper arm about the shoulder axis, a third at each level.
    ActionWriter lift;
    std::vector<int> lifts = splitWhole(-60);
    for (int k = 0; k < S; k++) lift.move("axis", level("arm_upper", k), 0, 0, (float)lifts[k], k, S, "1 2");
    // Survey: the camera and dish, a swivel in each, then the head and the
    // bowl, a third of the turn each.
    ActionWriter survey;
    const char *heads[] = {"camera", "camera_stage2", "camera_head"}, *dishes[] = {"dish", "dish_stage2", "dish_bowl"};
    std::vector<int> looks = splitWhole(SURVEY_TURN);
    for (int k = 0; k < S; k++) {
        survey.move("xyz", heads[k], 0, 0, (float)looks[k], k, S);
        survey.also(dishes[k]);
    }
    // Roll: each stage turns a level of the five top groups about the
    // middle, and each wheel rolls along its arc on the spot, the right ones
    // forward, the left ones back.
    ActionWriter roll;
    std::vector<int> rolls = splitWhole(ROLL_TURN);
    for (int k = 0; k < S; k++) {
        roll.move("xyz", level(groups[0], k), 0, 0, (float)rolls[k], k, S);
        for (int g = 1; g < 5; g++) roll.also(level(groups[g], k));
        float arc = ROVER_WHEEL_TRACK * rolls[k] * PI_F / 180.0f;
        int wheel = (int)std::lround(arc / ROVER_WHEEL_RADIUS * 180.0f / PI_F);
        for (const char *w : {"wheel_front_right", "wheel_rear_right", "wheel_front_left", "wheel_rear_left"}) {
            bool right = strstr(w, "right") != nullptr;
            roll.move("axis", level(w, k), 0, 0, (float)(right ? wheel : -wheel), k, S, "1 2");
        }
    }
    // Wave: the claw swings forward about its wrist, back past its rest and
    // home, one level each; the hand twists a full turn on its own axis
    // while it swings back, and as a one-shot it springs back to rest (which
    // a full turn hides) and twists again on every click.
    ActionWriter wave;
    wave.move("txyz", "claw", 40, 0, 0, 0, S, "1");
    wave.move("txyz", "claw_stage2", -60, 0, 0, 1, S, "1");
    wave.move("txyz", "claw_stage3", 20, 0, 0, 2, S, "1");
    wave.line("noreverse claw_hand");
    wave.text += "  { delay 360 0 360 0 }\n";
    wave.line("txyz claw_hand 0 0 360 0 0 0 1");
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
           "# A move sets its target's turn (or shift) rather than adding to it, and\n"
           "# every move runs for the same short time. So an action runs in stages\n"
           "# one after the other, each on its own level of the model tree (a part,\n"
           "# then the pieces <name>_stage2, <name>_stage3 nested in it), whose\n"
           "# turns and shifts add up; going back, the stages run in reverse order.\n"
           "# No two actions turn the same level: Roll and Drive move the five top\n"
           "# groups (one turns, the other shifts), Drive each wheel pair and Roll\n"
           "# each wheel in it, Lift the upper arm, Wave the claw inside it.\n"
           "set actions 6\n" +
           action("Drive", 1, drive) + action("Open", 2, open) + action("Lift", 3, lift) +
           action("Survey", 4, survey) + action("Roll", 5, roll) + action("Wave", 6, wave);
}

static std::string customText()
{
    return "# Orvalo kit: custom settings. The program reads this file and changes\n"
           "# nothing by it; it is kept for kit authors' own notes.\n"
           "set title \"Orvalo\"\n"
           "set description \"A small planetary rover in 25 parts\"\n"
           "set scale \"100 units long\"\n";
}

// Every piece of the model, and the pieces nested in those, as files of
// their own; 1 when all were written.
static int writePieces(const std::string &out, const std::string &title, KitModel &m)
{
    int ok = 1;
    for (KitModel &piece : m.pieces) {
        piece.title = "Orvalo " + title + ": the piece " + piece.name + ", which actions move on its own";
        ok &= kitWriteFile(out + "/" + piece.name + ".mod", kitModelText(piece));
        ok &= writePieces(out, title, piece);
    }
    return ok;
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
        if (r.stages > 1) nestPieces(m, stagePieceNames(r.file, r.stages));
        ok &= kitWriteFile(out + "/" + r.file + ".mod", kitModelText(m));
        ok &= writePieces(out, r.title, m);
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
