# Orvalo Boom: loose, beside the build area
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child boom 13.4564 8 -24 1 1 1 0 0 0
