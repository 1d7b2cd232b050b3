# Orvalo Front Wheels: in place on the finished rover
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
# Points 1 to 2 mark action pivots and axes and where the part is held.
version 2
points
1 29.5 30 11.8
2 35.5 30 11.8
child wheels_front_stage2 0 0 0 1 1 1 0 0 0
