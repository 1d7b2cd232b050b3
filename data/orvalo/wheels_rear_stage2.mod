# Orvalo Rear Wheels: the piece wheels_rear_stage2, which actions move on its own
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
# Points 1 to 2 mark action pivots and axes and where the part is held.
version 2
points
1 29.5 -30 11.8
2 35.5 -30 11.8
child wheels_rear_stage3 0 0 0 1 1 1 0 0 0
