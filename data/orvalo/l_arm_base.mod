# Orvalo Arm Base: loose, beside the build area
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child arm_base 16.0072 11.8345 -19 1 1 1 0 0 0
