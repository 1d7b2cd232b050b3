# An arm: marker points for actions, a wire, a joint with weights and the
# crate placed twice by child lines.
version 2
points
# 1 and 2: the shoulder axis, named by number in actions.tcl
1 0 0 2
2 1 0 2
3 0 0 2
4 0 0 6
5 0.5 0 6
layer rod 0.7 0.7 0.7 doublesided
lines
2 3 4 5
joint shoulder 0 0 2 world
joint elbow 0 0 6 shoulder 1 0.5 0
weights
4 1.0
5 0.5
# short form: at (0, 3, 0), unscaled, turned 90 degrees about z
child box 0 3 0 1 1 1 0 0 90
# matrix form: at (0, -3, 0), rotation row by row, half size, on the elbow
child box 0 -3 0 1 0 0 0 1 0 0 0 1 0.5 0.5 0.5 elbow
