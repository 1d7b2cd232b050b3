# Orvalo Hatch: in place on the finished rover
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
# Points 1 to 1 mark action pivots and axes and where the part is held.
version 2
points
1 0 -32 37.8
child hatch_lid 0 0 0 1 1 1 0 0 0
