// kitgen: the Orvalo rover: its parts tree and the in-place model of every
// part, in finished-rover coordinates.
#pragma once
#include "tools/kitgen/kitgen_mesh.h"
#include <string>
#include <vector>

struct KitRecord {
    std::string title;             // display name
    std::string file;              // file name: models, icon, widget name
    std::vector<int> members;      // indices of direct members; empty for a part
    void (*build)(KitModel &);     // geometry of a part (a group's only markers), or null
    bool layFlat = false;          // its loose model lies on its side
    int stages = 1;                // levels an action moves it by: its model and
                                   // nested pieces <file>_stage2, <file>_stage3 ...
};

// Wraps all the model holds (layers, joints, children, pieces) in a chain of
// pieces named in order, outermost first, each with the model's markers, so
// an action can turn or shift every level on its own and the levels compose.
void nestPieces(KitModel &model, const std::vector<std::string> &names);
// The names of the nested stage pieces of a record or piece with that many
// stages: <name>_stage2 up to <name>_stage<stages>.
std::vector<std::string> stagePieceNames(const std::string &name, int stages);

// Radius of the tyres' tread, which is also the axle height.
extern const float ROVER_WHEEL_RADIUS;
// Distance of each wheel's middle from the rover's middle line.
extern const float ROVER_WHEEL_TRACK;
// Most actions run in this many stages one after the other, each moving
// its own level of the model tree, as a move runs for a fixed time.
extern const int ROVER_STAGES;

// The 25 records in database order (depth first); record 0 is the root.
std::vector<KitRecord> roverRecords();
// The arrow cross "axis.mod", centred on the origin.
void buildAxis(KitModel &model);
