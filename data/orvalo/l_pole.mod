# Orvalo Pole: loose, beside the build area
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child pole -47.7861 -12.8499 6.5 1 1 1 0 90 0
