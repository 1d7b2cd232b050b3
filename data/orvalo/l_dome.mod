# Orvalo Glass Dome: loose, beside the build area
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child dome 38.5373 21.7373 -36.7 1 1 1 0 0 0
