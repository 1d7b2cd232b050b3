# A pair of wheels: the right wheel is written once and its layer is
# mirrored across x to give the left one. Normals by angle: 0 0 points
# along +x, 180 0 along -x.
version 2
points
# hub centre, then a ring of six points
1 3 0 1
2 3 1 1
3 3 0.5 1.866
4 3 -0.5 1.866
5 3 -1 1
6 3 -0.5 0.134
7 3 0.5 0.134
layer tyre 0.1 0.1 0.1 doublesided mirror x
triangles
2 2 3 1 4 5
2 5 6 1 7 2
normals
1 0 0
2 0 0
3 0 0
4 0 0
5 0 0
6 0 0
7 0 0
