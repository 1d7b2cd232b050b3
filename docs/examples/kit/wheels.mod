# Two wheels on one axle: the right wheel, mirrored across x. Points 1 and
# 2 mark the axle, which the Roll action turns the wheels about.
version 2
points
1 22 0 8
2 -22 0 8
3 22 0 0
4 22 8 8
5 22 0 16
6 22 -8 8
layer tyre 0.1 0.1 0.1 doublesided mirror x
triangles
1 3 4 6 5
