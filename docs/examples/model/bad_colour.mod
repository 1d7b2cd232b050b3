# Fails: the colour line names point 3, which was never defined.
version 2
points
1 0 0 0
2 1 0 0
layer bar 1 1 1 singlesided
colors
3 255 0 0 255
