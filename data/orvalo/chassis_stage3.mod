# Orvalo Chassis: the piece chassis_stage3, which actions move on its own
# Orvalo kit model, written by tools/kitgen. Units: the finished rover is
# about 100 long (y, forward), 70 wide (x, right) and 60 high (z, up).
version 2
child frame 0 0 0 1 1 1 0 0 0
child axle_front 0 0 0 1 1 1 0 0 0
child axle_rear 0 0 0 1 1 1 0 0 0
