# Orvalo Front Wheels: loose, beside the build area
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child wheels_front -5.0358 -28.5594 -0.0205 1 1 1 0 0 0
