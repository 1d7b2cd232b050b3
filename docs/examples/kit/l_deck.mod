# The deck, loose: beside the build area, on the ground.
version 2
child deck 80 0 -10 1 1 1 0 0 0
