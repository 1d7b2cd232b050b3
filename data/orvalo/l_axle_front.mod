# Orvalo Front Axle: loose, beside the build area
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child axle_front -70.0931 28.8151 -0.0205 1 1 1 0 0 0
