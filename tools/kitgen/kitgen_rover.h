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
};

// Radius of the tyres' tread, which is also the axle height.
extern const float ROVER_WHEEL_RADIUS;
// Distance of each wheel's middle from the rover's middle line.
extern const float ROVER_WHEEL_TRACK;

// The 25 records in database order (depth first); record 0 is the root.
std::vector<KitRecord> roverRecords();
// The arrow cross "axis.mod", centred on the origin.
void buildAxis(KitModel &model);
