# Orvalo Body: the piece body_stage2, which actions move on its own
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child body_stage3 0 0 0 1 1 1 0 0 0
