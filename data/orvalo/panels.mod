# Orvalo Solar Panels: the sub-assembly in place, one child per member
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child panels_stage2 0 0 0 1 1 1 0 0 0
