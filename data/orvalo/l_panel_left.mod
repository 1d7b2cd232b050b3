# Orvalo Left Panel: loose, beside the build area
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child panel_left 26.2 0 -36.9 1 1 1 0 0 0
